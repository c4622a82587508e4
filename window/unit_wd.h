// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's one window: two number boxes, the direction choice and the
// convert button. The layout is loaded from unit_wd.ui; its components'
// events are bound to the handlers below by the names the layout stores.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "window/exception_handler.h"

class QLabel;

namespace kalvit {

class TAnnouncer;
class TBitBtn;
class TEdit;
class TFlatGroupBox;
class TFlatHint;
class TRadioButton;
class TScrollBox;
class TXPMenu;

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // `application` receives every error a handler lets escape; without one
  // the error is only logged.
  explicit TForm1(TExceptionHandler* application = nullptr, QWidget* parent = nullptr);
  ~TForm1() override;

  // Components, owned by the window.
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TXPMenu* XPMenu1 = nullptr;
  TFlatHint* FlatHint1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  TFlatGroupBox* FlatGroupBox1 = nullptr;
  TRadioButton* RadioButton1 = nullptr;
  TRadioButton* RadioButton2 = nullptr;
  TBitBtn* BitBtn1 = nullptr;

  // Handlers, bound by name from the layout.
  void BitBtn1Click(QObject* Sender);
  // The key filter of both number boxes: digits, '-', '.' and backspace pass.
  void Edit1KeyPress(QObject* Sender, char& Key);
  void RadioButton1Click(QObject* Sender);
  void RadioButton2Click(QObject* Sender);

  // The decimal separator the next conversion reads and writes with.
  char DecimalSeparator() const { return separator_; }
  // The widget that holds the components (the window's client area).
  QWidget* ClientArea() const;
  // How many component events the layout bound to handlers.
  int BoundEventCount() const { return boundEvents_; }
  // Tells a screen reader each conversion's result.
  TAnnouncer* Announcer() const { return announcer_; }

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Anchored {
    QWidget* control;
    int rightGap;
  };

  void LoadLayout();
  void BindEvents();
  void BindEvent(QObject* component, const QByteArray& event, const QString& handler);
  // Tells a screen reader each new direction (after its handler has run).
  void AnnounceDirectionChanges();
  void ApplyTabOrder();
  void ApplyAnchors();
  void ApplyAutoSize();
  void ReadDecimalSeparator();
  void FirstActivation();
  QWidget* AcceleratorTarget(const QKeyEvent* key) const;
  bool SelectNextSibling(QWidget* current, bool forward);
  void StretchAnchored();
  // The one place where an event reaches a handler: an error the handler
  // lets escape is caught here and handed to the application object.
  void Dispatch(QObject* sender, const std::function<void()>& handler) noexcept;

  std::unique_ptr<Ui::TForm1> ui_;
  TExceptionHandler* application_;
  TAnnouncer* announcer_ = nullptr;
  std::vector<Anchored> anchored_;
  char separator_ = '.';
  bool activated_ = false;
  bool autoSized_ = false;
  int boundEvents_ = 0;
};

}  // namespace kalvit

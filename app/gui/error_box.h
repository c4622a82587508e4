// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The modal error box: the stop icon, the message, one OK button and the
// application title as caption, centred over the window it was opened from.
// A message that fits on one line sits in a plain label; a longer one is
// shown whole in a read-only view that wraps anywhere and scrolls, so the box
// always fits on the screen. Either way assistive technology reads the whole
// message as text, and Ctrl+C (the platform's Copy key) puts the message on
// the clipboard.
#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QPushButton;

namespace kalvit {

class TMessageView;

class TErrorBox : public QDialog {
  Q_OBJECT

 public:
  // Widest message, in pixels, still shown on one line in the plain label.
  static constexpr int kMaxLineWidth = 480;

  TErrorBox(const QString& caption, const QString& message, QWidget* parent = nullptr);

  // The message as shown (label or view).
  QString Message() const { return message_; }
  // The label holding a one-line message, or nullptr when the view holds it.
  QLabel* MessageLabel() const { return label_; }
  // The scrolling view, or nullptr when the message sits in the plain label.
  TMessageView* MessageView() const { return view_; }
  // The stop icon beside the message.
  QLabel* IconLabel() const { return icon_; }
  // The box's buttons: OK only.
  QDialogButtonBox* Buttons() const { return buttons_; }
  QPushButton* OkButton() const;

  // Puts the message on the clipboard (what Ctrl+C does in the box).
  void CopyMessage() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* CreateMessageWidget();

  QString message_;
  QLabel* icon_ = nullptr;
  QLabel* label_ = nullptr;
  TMessageView* view_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace kalvit

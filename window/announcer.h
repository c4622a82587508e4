// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tells a screen reader what a conversion wrote, without moving the focus.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace kalvit {

// Screen readers speak changes of the focused object, and the focus stays on
// the convert button while the result appears in another box; Qt 6.4 has no
// call to make an announcement. So Announce() gives the text two ways:
// - The window's focused control takes it as its accessible description
//   until the focus has left it (AT-SPI: object:property-change:accessible-
//   description from the focused object). Qt 6.4 sends that event with the
//   object rather than the new text, which Orca 43 cannot speak.
// - A notification object of the window (TNotice: no size, draws nothing)
//   takes the text as its name and reports itself shown (AT-SPI: role
//   notification, object:state-changed:showing), which Orca speaks whatever
//   has the focus: "notification 华氏 98.6".
// Every call announces, also the same text again.
class TAnnouncer : public QObject {
  Q_OBJECT

 public:
  explicit TAnnouncer(QWidget* window);

  void Announce(const QString& text);
  // Tells `text` with the focused control alone: for a change that has just
  // moved the focus, where a screen reader speaks the newly focused control
  // with its description ("华氏(F): text. 华氏 -> 摄氏."), and a
  // notification as well would be heard a second time, later.
  void AnnounceWithFocus(const QString& text);

  // The notification object (a child of the window).
  QWidget* Notice() const { return notice_; }
  // The control that carries the last announcement as its description, while
  // it keeps the focus; nullptr otherwise.
  QWidget* Described() const { return described_; }

 signals:
  // After each announcement has been handed to assistive technology.
  void Announced(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Describe(QWidget* control, const QString& text);
  void RestoreDescription();

  QPointer<QWidget> window_;
  QWidget* notice_ = nullptr;
  QPointer<QWidget> described_;
  QString savedDescription_;
};

// The notification object behind TAnnouncer: accessible as a notification,
// invisible on the screen.
class TNotice : public QWidget {
  Q_OBJECT

 public:
  explicit TNotice(QWidget* parent);
};

}  // namespace kalvit

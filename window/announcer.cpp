// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QTimer>

#include "window/accessible_factory.h"

namespace kalvit {

TNotice::TNotice(QWidget* parent) : QWidget(parent) {
  InstallAccessibleInterface<TNotice, QAccessibleWidget, QAccessible::Notification>();
  setObjectName(QStringLiteral("ResultNotice"));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(0, 0, 0, 0);
}

TAnnouncer::TAnnouncer(QWidget* window) : QObject(window), window_(window), notice_(new TNotice(window)) {}

void TAnnouncer::Announce(const QString& text) {
  if (window_ != nullptr) {
    QWidget* focused = window_->focusWidget();
    if (focused != nullptr && focused != notice_) Describe(focused, text);
  }
  notice_->setAccessibleName(text);
  // Shown again for every announcement: the event is what is spoken.
  QAccessibleEvent shown(notice_, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
  emit Announced(text);
}

void TAnnouncer::AnnounceWithFocus(const QString& text) {
  QWidget* focused = window_ != nullptr ? window_->focusWidget() : nullptr;
  if (focused != nullptr && focused != notice_) Describe(focused, text);
  emit Announced(text);
}

void TAnnouncer::Describe(QWidget* control, const QString& text) {
  if (control != described_) {
    RestoreDescription();
    described_ = control;
    savedDescription_ = control->accessibleDescription();
    control->installEventFilter(this);
  }
  // Qt reports the change even when the text is the same as before.
  control->setAccessibleDescription(text);
}

void TAnnouncer::RestoreDescription() {
  if (described_ == nullptr) return;
  described_->removeEventFilter(this);
  described_->setAccessibleDescription(savedDescription_);
  described_ = nullptr;
  savedDescription_.clear();
}

bool TAnnouncer::eventFilter(QObject* watched, QEvent* event) {
  // Given back once the focus change is complete, so the change is reported
  // for a control that no longer has the focus and is not spoken.
  if (watched == described_ && event->type() == QEvent::FocusOut) {
    QTimer::singleShot(0, this, [this] {
      if (described_ != nullptr && !described_->hasFocus()) RestoreDescription();
    });
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kalvit

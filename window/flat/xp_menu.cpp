// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/flat/xp_menu.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "window/flat/xp_style.h"

namespace kalvit {

TXPMenu::TXPMenu(QWidget* owner) : QObject(owner), owner_(owner), style_(std::make_unique<TXPStyle>()) {
  if (owner != nullptr) owner->installEventFilter(this);
}

namespace {

// The window itself and plain panels on it (a client area, a scroll area's
// viewport) hold controls to restyle; group boxes and composite widgets do not.
bool IsContainer(const QWidget* widget, const QWidget* owner) {
  return widget == owner || widget->metaObject() == &QWidget::staticMetaObject;
}

// Panels between a container and the window: containers and scroll areas.
bool OnTheWindow(const QWidget* widget, const QWidget* owner) {
  for (; widget != nullptr && widget != owner; widget = widget->parentWidget()) {
    if (!IsContainer(widget, owner) && qobject_cast<const QAbstractScrollArea*>(widget) == nullptr) return false;
  }
  return widget == owner;
}

// The edits and push buttons that sit directly in a container on the window.
QList<QWidget*> ControlsToRestyle(QWidget* owner) {
  QList<QWidget*> controls;
  for (QWidget* widget : owner->findChildren<QWidget*>()) {
    if (qobject_cast<QLineEdit*>(widget) == nullptr && qobject_cast<QPushButton*>(widget) == nullptr) continue;
    QWidget* parent = widget->parentWidget();
    if (IsContainer(parent, owner) && OnTheWindow(parent, owner)) controls.append(widget);
  }
  return controls;
}

}  // namespace

TXPMenu::~TXPMenu() {
  // Controls that outlive us go back to the application's style.
  for (const QPointer<QWidget>& control : restyledControls_) {
    if (control != nullptr && control->style() == style_.get()) control->setStyle(nullptr);
  }
}

bool TXPMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == owner_ && event->type() == QEvent::WindowActivate && !restyled_) Restyle();
  return false;
}

void TXPMenu::Restyle() {
  if (restyled_ || owner_ == nullptr) return;
  restyled_ = true;
  for (QWidget* child : ControlsToRestyle(owner_)) {
    auto* edit = qobject_cast<QLineEdit*>(child);
    child->setStyle(style_.get());
    restyledControls_.append(child);
    child->setAttribute(Qt::WA_Hover);
    if (edit != nullptr) edit->setFixedHeight(edit->height() - kSunkenBorderLoss);
    child->update();
  }
}

}  // namespace kalvit

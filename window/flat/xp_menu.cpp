#include "window/flat/xp_menu.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "window/flat/xp_style.h"

TXPMenu::TXPMenu(QWidget* owner) : QObject(owner), owner_(owner), style_(std::make_unique<TXPStyle>()) {
  if (owner != nullptr) owner->installEventFilter(this);
}

TXPMenu::~TXPMenu() {
  // Controls that outlive us go back to the application's style.
  if (!restyled_ || owner_ == nullptr) return;
  for (QWidget* child : owner_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->style() == style_.get()) child->setStyle(nullptr);
  }
}

bool TXPMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == owner_ && event->type() == QEvent::WindowActivate && !restyled_) Restyle();
  return false;
}

void TXPMenu::Restyle() {
  if (restyled_ || owner_ == nullptr) return;
  restyled_ = true;
  for (QWidget* child : owner_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    auto* edit = qobject_cast<QLineEdit*>(child);
    auto* button = qobject_cast<QPushButton*>(child);
    if (edit == nullptr && button == nullptr) continue;
    child->setStyle(style_.get());
    child->setAttribute(Qt::WA_Hover);
    if (edit != nullptr) edit->setFixedHeight(edit->height() - kSunkenBorderLoss);
    child->update();
  }
}

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/unit_wd.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "core/conversion.h"
#include "window/announcer.h"
#include "window/controls.h"
#include "window/flat/flat_group_box.h"
#include "window/flat/flat_hint.h"
#include "window/flat/flat_look.h"
#include "window/flat/xp_menu.h"
#include "window/scroll_box.h"
#include "window/system_locale.h"
#include "ui_unit_wd.h"

namespace kalvit {
namespace {

using NotifyMethod = void (TForm1::*)(QObject*);
using KeyPressMethod = void (TForm1::*)(QObject*, char&);
using Method = std::variant<NotifyMethod, KeyPressMethod>;

struct PublishedMethod {
  const char* name;
  Method address;
};

// The handlers the layout may name, like a published-method table.
const PublishedMethod kPublishedMethods[] = {
    {"BitBtn1Click", &TForm1::BitBtn1Click},
    {"Edit1KeyPress", &TForm1::Edit1KeyPress},
    {"RadioButton1Click", &TForm1::RadioButton1Click},
    {"RadioButton2Click", &TForm1::RadioButton2Click},
};

std::optional<Method> MethodAddress(const QString& name) {
  for (const auto& method : kPublishedMethods)
    if (name == QLatin1String(method.name)) return method.address;
  return std::nullopt;
}

int TabOrderOf(const QWidget* widget) { return widget->property("TabOrder").toInt(); }

bool HasTabOrder(const QWidget* widget) { return widget->property("TabOrder").isValid(); }

// The windowed controls directly inside `parent`, in tab order.
QList<QWidget*> TabOrderedChildren(const QWidget* parent) {
  QList<QWidget*> children;
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (HasTabOrder(child)) children.append(child);
  std::stable_sort(children.begin(), children.end(),
                   [](QWidget* a, QWidget* b) { return TabOrderOf(a) < TabOrderOf(b); });
  return children;
}

// Depth first: a container's children follow it.
void CollectTabChain(const QWidget* parent, QList<QWidget*>& chain) {
  for (QWidget* child : TabOrderedChildren(parent)) {
    chain.append(child);
    CollectTabChain(child, chain);
  }
}

// The accelerator letter of a caption: "摄氏(&C):" -> 'C'; none -> 0.
char16_t AcceleratorLetter(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return caption[i + 1].toUpper().unicode();
  }
  return 0;
}

}  // namespace

TForm1::TForm1(TExceptionHandler* application, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()), application_(application) {
  ReadDecimalSeparator();
  LoadLayout();
}

TForm1::~TForm1() = default;

QWidget* TForm1::ClientArea() const { return ui_->ClientArea; }

void TForm1::LoadLayout() {
  setFont(FormFont());
  ui_->setupUi(this);
  ui_->ClientArea->setFont(QFont());  // follows the window's font from here on
  Edit1 = ui_->Edit1;
  Edit2 = ui_->Edit2;
  XPMenu1 = new TXPMenu(this);
  FlatHint1 = new TFlatHint(this);
  Label1 = ui_->Label1;
  Label2 = ui_->Label2;
  FlatGroupBox1 = ui_->FlatGroupBox1;
  RadioButton1 = ui_->RadioButton1;
  RadioButton2 = ui_->RadioButton2;
  BitBtn1 = ui_->BitBtn1;
  announcer_ = new TAnnouncer(this);

  setWindowIcon(MainIcon());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  resize(property("ClientWidth").toInt(), property("ClientHeight").toInt());
  move(property("Left").toInt(), property("Top").toInt());
  BitBtn1->setIcon(QIcon(BitBtn1Glyph()));
  ui_->ClientArea->setAutoFillBackground(true);
  ui_->ClientArea->setBackgroundRole(QPalette::Window);

  ApplyTabOrder();
  ApplyAnchors();
  BindEvents();
  AnnounceDirectionChanges();
}

// The direction handlers move the focus into the new source box, and a
// screen reader speaks that box; the new direction is told with it, as the
// box's description while it keeps the focus.
void TForm1::AnnounceDirectionChanges() {
  for (TRadioButton* radio : {RadioButton1, RadioButton2}) {
    connect(radio, &QAbstractButton::toggled, this, [this, radio](bool checked) {
      if (!checked) return;
      if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(radio))
        announcer_->AnnounceWithFocus(accessible->text(QAccessible::Name));
    });
  }
}

void TForm1::ApplyAutoSize() {
  autoSized_ = true;
  for (QLabel* label : ui_->ClientArea->findChildren<QLabel*>())
    if (label->property("AutoSize").toBool()) label->resize(label->sizeHint());
}

void TForm1::ApplyTabOrder() {
  QList<QWidget*> chain;
  CollectTabChain(ui_->ClientArea, chain);
  for (qsizetype i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

void TForm1::ApplyAnchors() {
  // Right anchors keep the distance to the right edge of the designed client area.
  const int designWidth = property("ClientWidth").toInt();
  for (QWidget* child : ui_->ClientArea->findChildren<QWidget*>())
    if (child->property("Anchors").toString().contains(QLatin1String("akRight")))
      anchored_.push_back({child, designWidth - child->geometry().right() - 1});
  ui_->ClientScroll->viewport()->installEventFilter(this);
}

void TForm1::StretchAnchored() {
  const int clientWidth = ui_->ClientScroll->viewport()->width();
  for (const Anchored& anchored : anchored_) {
    QWidget* control = anchored.control;
    const int width = std::max(0, clientWidth - anchored.rightGap - control->x());
    control->resize(width, control->height());
  }
}

void TForm1::BindEvents() {
  for (QObject* component : findChildren<QObject*>()) {
    for (const QByteArray& name : component->dynamicPropertyNames())
      if (name.startsWith("On")) BindEvent(component, name, component->property(name).toString());
  }
}

void TForm1::BindEvent(QObject* component, const QByteArray& event, const QString& handler) {
  const std::optional<Method> method = MethodAddress(handler);
  if (!method) {
    qWarning("%s.%s: no handler named %s", qPrintable(component->objectName()), event.constData(), qPrintable(handler));
    return;
  }
  const auto* notify = std::get_if<NotifyMethod>(&*method);
  const auto* keyPress = std::get_if<KeyPressMethod>(&*method);
  if (event == "OnKeyPress" && keyPress) {
    if (auto* edit = qobject_cast<TEdit*>(component)) {
      edit->OnKeyPress = [this, m = *keyPress](QObject* sender, char& key) {
        Dispatch(sender, [&] { (this->*m)(sender, key); });
      };
      ++boundEvents_;
      return;
    }
  }
  if (event == "OnClick" && notify) {
    auto call = [this, m = *notify](QObject* sender) { Dispatch(sender, [&] { (this->*m)(sender); }); };
    if (auto* radio = qobject_cast<TRadioButton*>(component)) {
      radio->OnClick = call;
      ++boundEvents_;
      return;
    }
    if (auto* button = qobject_cast<TBitBtn*>(component)) {
      button->OnClick = call;
      ++boundEvents_;
      return;
    }
  }
  qWarning("%s.%s cannot take %s", qPrintable(component->objectName()), event.constData(), qPrintable(handler));
}

void TForm1::Dispatch(QObject* sender, const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& error) {
    if (application_)
      application_->HandleException(sender, error);
    else
      qWarning("%s", error.what());
  } catch (...) {
    const std::runtime_error unknown("Unknown error");
    if (application_)
      application_->HandleException(sender, unknown);
    else
      qWarning("%s", unknown.what());
  }
}

// ---------------------------------------------------------------- handlers

void TForm1::BitBtn1Click(QObject*) {
  const bool toFahrenheit = RadioButton1->isChecked();
  TEdit* source = toFahrenheit ? Edit1 : Edit2;
  TEdit* target = toFahrenheit ? Edit2 : Edit1;
  const auto direction = toFahrenheit ? Direction::CelsiusToFahrenheit : Direction::FahrenheitToCelsius;
  const QByteArray text = source->WholeText().toUtf8();
  const std::optional<std::string> result =
      ConvertText(direction, std::string_view(text.constData(), static_cast<size_t>(text.size())), separator_);
  if (!result) return;
  const QString shown = QString::fromStdString(*result);
  target->ShowResult(shown);
  // Heard as well as seen: "华氏 98.6", the target box's name and its text,
  // also when the text was already there (the key did something).
  announcer_->Announce(target->accessibleName() + u' ' + shown);
}

void TForm1::Edit1KeyPress(QObject*, char& Key) {
  const bool allowed = Key == '\b' || Key == '-' || Key == '.' || (Key >= '0' && Key <= '9');
  if (!allowed) Key = '\0';
}

void TForm1::RadioButton1Click(QObject*) {
  Edit1->setFocus();
  Edit1->selectAll();
}

void TForm1::RadioButton2Click(QObject*) {
  Edit2->setFocus();
  Edit2->selectAll();
}

// ---------------------------------------------------------------- keyboard, activation, locale

void TForm1::ReadDecimalSeparator() { separator_ = SeparatorFromDecimalPoint(DecimalPointOf(locale())); }

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) ReadDecimalSeparator();
  QWidget::changeEvent(event);
}

void TForm1::FirstActivation() {
  activated_ = true;
  Edit1->setFocus(Qt::OtherFocusReason);
  Edit1->selectAll();
}

QWidget* TForm1::AcceleratorTarget(const QKeyEvent* key) const {
  const auto modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  const bool withAlt = modifiers == Qt::AltModifier;
  // A plain letter acts as an accelerator only where it cannot be typed.
  const bool plain = modifiers == Qt::NoModifier && qobject_cast<TEdit*>(focusWidget()) == nullptr;
  if (!withAlt && !plain) return nullptr;
  if (key->key() < Qt::Key_A || key->key() > Qt::Key_Z) return nullptr;
  // Labels are asked first, and only they: the button's and the group box's
  // letters are shown but never act.
  for (QLabel* label : ui_->ClientArea->findChildren<QLabel*>()) {
    if (label->buddy() != nullptr && AcceleratorLetter(label->text()) == key->key()) return label->buddy();
  }
  return nullptr;
}

bool TForm1::SelectNextSibling(QWidget* current, bool forward) {
  const QList<QWidget*> siblings = TabOrderedChildren(ui_->ClientArea);
  const auto at = siblings.indexOf(current);
  if (at < 0 || siblings.size() < 2) return false;
  const auto count = siblings.size();
  QWidget* next = siblings[(at + (forward ? 1 : count - 1)) % count];
  // Arrow keys ignore tab stops: even the group box, which never takes the
  // focus otherwise, gets it (and keeps it instead of handing it to a child).
  const Qt::FocusPolicy policy = next->focusPolicy();
  if (policy == Qt::NoFocus) next->setFocusPolicy(Qt::TabFocus);
  next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  next->setFocusPolicy(policy);
  return true;
}

// Windows tells its windows of a change of the regional settings by message.
bool TForm1::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  if (IsSettingsChangeMessage(eventType, message)) ReadDecimalSeparator();
  return QWidget::nativeEvent(eventType, message, result);
}

bool TForm1::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Claim the labels' accelerators before Qt's shortcut map sees them, so
      // that they arrive here as key presses.
      if (AcceleratorTarget(static_cast<QKeyEvent*>(event)) != nullptr) {
        event->accept();
        return true;
      }
      break;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (QWidget* target = AcceleratorTarget(key)) {
        if (focusWidget() != target) target->setFocus(Qt::ShortcutFocusReason);
        return true;
      }
      QWidget* focused = focusWidget();
      if (IsArrowKey(key->key()) && focused != nullptr && qobject_cast<TEdit*>(focused) == nullptr &&
          focused->parentWidget() == ui_->ClientArea && SelectNextSibling(focused, IsForwardArrow(key->key())))
        return true;
      break;
    }
    case QEvent::WindowActivate: {
      const bool handled = QWidget::event(event);
      if (!activated_) FirstActivation();
      return handled;
    }
    // Sizing the labels to their captions loads the Chinese font, a few
    // milliseconds between start and the window appearing. They are sized when
    // the native window is first exposed instead, before any of it is painted
    // (or at the first paint where there is no native window).
    case QEvent::WinIdChange:
      if (!autoSized_ && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
      break;
    case QEvent::Paint:
      if (!autoSized_) ApplyAutoSize();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle()) {
    watched->removeEventFilter(this);
    if (!autoSized_) ApplyAutoSize();
  }
  if (watched == ui_->ClientScroll->viewport() && event->type() == QEvent::Resize) StretchAnchored();
  return QWidget::eventFilter(watched, event);
}

}  // namespace kalvit

#include "window/controls.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <limits>

namespace {

// Windows' substitute for a typed character outside ASCII: no key filter of
// ours lets it through, but a handler that keeps it keeps the original text.
constexpr char kNonAscii = '\x1A';

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

Qt::KeyboardModifiers CommandModifiers(const QKeyEvent* event) {
  return event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

}  // namespace

bool IsArrowKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool IsForwardArrow(int key) { return key == Qt::Key_Right || key == Qt::Key_Down; }

// ---------------------------------------------------------------- TEdit

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(std::numeric_limits<int>::max());
}

void TEdit::SetText(const QString& text) {
  if (this->text() == text) return;
  setText(text);
  setCursorPosition(0);
}

QString TEdit::FilterTyped(const QString& typed) {
  QString accepted;
  for (QChar original : typed) {
    const char16_t code = original.unicode();
    const char before = code < 0x80 ? static_cast<char>(code) : kNonAscii;
    char key = before;
    if (OnKeyPress) OnKeyPress(this, key);
    if (key == '\0') continue;
    accepted += key == before ? original : QChar(static_cast<char16_t>(static_cast<unsigned char>(key)));
  }
  return accepted;
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  // Alt+letter is an accelerator, never a typed character: leave it to the window.
  if ((event->modifiers() & Qt::AltModifier) && !(event->modifiers() & Qt::ControlModifier)) {
    event->ignore();
    return;
  }
  // A single-line box keeps Up and Down to itself, as caret moves.
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    QKeyEvent sideways(event->type(), event->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right,
                       event->modifiers());
    QLineEdit::keyPressEvent(&sideways);
    event->accept();
    return;
  }
  // Ctrl+Backspace types DEL (U+007F) on Windows keyboards; X11 reports "\b".
  const bool ctrlBackspace =
      event->key() == Qt::Key_Backspace && (event->modifiers() & Qt::ControlModifier);
  const QString typed = ctrlBackspace ? QStringLiteral("\x7f") : event->text();
  // Keys that deliver no character (Delete sends U+007F on X11 but is an
  // editing key) keep Qt's editing: caret moves, Delete, Shift+Insert paste.
  if (typed.isEmpty() || event->key() == Qt::Key_Delete) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const QString accepted = FilterTyped(typed);
  if (accepted.isEmpty()) {
    event->accept();
  } else if (accepted == typed) {
    QLineEdit::keyPressEvent(event);
  } else {
    insert(accepted);
    event->accept();
  }
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Characters composed by an input method are typed characters too.
  if (event->commitString().isEmpty()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent filtered(event->preeditString(), event->attributes());
  filtered.setCommitString(FilterTyped(event->commitString()), event->replacementStart(),
                           event->replacementLength());
  QLineEdit::inputMethodEvent(&filtered);
}

void TEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // A mouse click places the caret; a re-activated window or a closed popup
  // gives back the focus with the selection the box had.
  switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
      break;
    default:
      selectAll();
  }
}

// ---------------------------------------------------------------- TRadioButton

TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent) {
  setFocusPolicy(Qt::ClickFocus);
  connect(this, &QAbstractButton::toggled, this, &TRadioButton::CheckedChanged);
}

void TRadioButton::CheckedChanged(bool checked) {
  setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
  if (checked && OnClick) OnClick(this);
}

TRadioButton* TRadioButton::NextInGroup(bool forward) const {
  if (parentWidget() == nullptr) return nullptr;
  const auto group = parentWidget()->findChildren<TRadioButton*>(Qt::FindDirectChildrenOnly);
  const auto count = group.size();
  const auto at = group.indexOf(const_cast<TRadioButton*>(this));
  if (count < 2 || at < 0) return nullptr;
  return group[(at + (forward ? 1 : count - 1)) % count];
}

void TRadioButton::keyPressEvent(QKeyEvent* event) {
  if (IsArrowKey(event->key()) && CommandModifiers(event) == Qt::NoModifier) {
    if (TRadioButton* next = NextInGroup(IsForwardArrow(event->key()))) {
      next->setFocus(Qt::TabFocusReason);
      next->setChecked(true);
    }
    event->accept();
    return;
  }
  QRadioButton::keyPressEvent(event);
}

// ---------------------------------------------------------------- TBitBtn

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  setDefault(false);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (OnClick) OnClick(this);
  });
}

void TBitBtn::keyPressEvent(QKeyEvent* event) {
  if (IsArrowKey(event->key())) {
    event->ignore();
    return;
  }
  if (IsEnterKey(event->key()) && CommandModifiers(event) == Qt::NoModifier) {
    event->accept();
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

#include "window/controls.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>
#include <limits>

namespace {

// Windows' substitute for a typed character outside ASCII: no key filter of
// ours lets it through, but a handler that keeps it keeps the original text.
constexpr char kNonAscii = '\x1A';

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

Qt::KeyboardModifiers CommandModifiers(const QKeyEvent* event) {
  return event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// Moves a slice boundary off the middle of a surrogate pair.
qsizetype OffSurrogate(const QString& whole, qsizetype at) {
  if (at > 0 && at < whole.size() && whole[at].isLowSurrogate()) return at - 1;
  return at;
}

}  // namespace

bool IsArrowKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool IsForwardArrow(int key) { return key == Qt::Key_Right || key == Qt::Key_Down; }

// ---------------------------------------------------------------- TEdit

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(std::numeric_limits<int>::max());
  connect(this, &QLineEdit::textChanged, this, &TEdit::SliceTextChanged);
  connect(this, &QLineEdit::selectionChanged, this, &TEdit::SliceSelectionChanged);
  connect(this, &QLineEdit::cursorPositionChanged, this, &TEdit::SliceCursorMoved);
}

QString TEdit::text() const {
  if (!HoldsSlice()) return QLineEdit::text();
  if (sliceEdited_) {
    const QString shown = QLineEdit::text();
    QString folded;
    folded.reserve(whole_.size() - (sliceEnd_ - sliceStart_) + shown.size());
    folded.append(QStringView(whole_).left(sliceStart_)).append(shown).append(QStringView(whole_).mid(sliceEnd_));
    whole_ = folded;
    sliceEnd_ = sliceStart_ + shown.size();
    sliceEdited_ = false;
  }
  return whole_;
}

void TEdit::setText(const QString& text) { ShowAround(text, text.size()); }

void TEdit::SetText(const QString& text) {
  if (this->text() == text) return;
  ShowAround(text, 0);
}

qsizetype TEdit::AbsoluteCursor() const { return sliceStart_ + cursorPosition(); }

// Example: a text of 10'000'000 characters with the caret at 5'000'000 gives
// Qt the characters 4'997'952 .. 5'002'047 with the caret at 2048.
void TEdit::ShowAround(const QString& whole, qsizetype cursor) {
  qsizetype start = 0;
  qsizetype end = whole.size();
  if (whole.size() > kLongText) {
    start = OffSurrogate(whole, std::clamp<qsizetype>(cursor - kSliceLength / 2, 0,
                                                      whole.size() - kSliceLength));
    end = OffSurrogate(whole, start + kSliceLength);
  }
  const QString shown = whole.mid(start, end - start);
  reslicing_ = true;
  slicing_ = end - start < whole.size();
  whole_ = slicing_ ? whole : QString();
  sliceStart_ = start;
  sliceEnd_ = end;
  sliceEdited_ = false;
  wholeSelected_ = false;
  QLineEdit::setText(shown);
  setCursorPosition(static_cast<int>(std::clamp<qsizetype>(cursor - start, 0, shown.size())));
  reslicing_ = false;
}

void TEdit::SliceTextChanged() {
  if (reslicing_) return;
  if (wholeSelected_) {
    // The whole text was replaced. Showing the result afresh also clears Qt's
    // undo, which could only bring back the old slice, not the old text.
    ShowAround(QLineEdit::text(), cursorPosition());
    return;
  }
  sliceEdited_ = slicing_;
  if (QLineEdit::text().size() > kLongText) ShowAround(text(), AbsoluteCursor());
}

void TEdit::SliceSelectionChanged() {
  if (reslicing_) return;
  const qsizetype shown = QLineEdit::text().size();
  wholeSelected_ =
      HoldsSlice() && shown > 0 && selectionStart() == 0 && selectionLength() == shown;
}

void TEdit::SliceCursorMoved(int, int newPosition) {
  if (reslicing_ || !HoldsSlice() || hasSelectedText()) return;
  const bool atHeadEdge = newPosition == 0 && sliceStart_ > 0;
  const bool atTailEdge = newPosition == QLineEdit::text().size() && sliceEnd_ < whole_.size();
  if (atHeadEdge || atTailEdge) ShowAround(text(), AbsoluteCursor());
}

bool TEdit::PasteLong() {
  const QString pasted = QGuiApplication::clipboard()->text();
  const QString whole = text();
  qsizetype from = AbsoluteCursor();
  qsizetype to = from;
  if (wholeSelected_) {
    from = 0;
    to = whole.size();
  } else if (hasSelectedText()) {
    from = sliceStart_ + selectionStart();
    to = from + selectionLength();
  }
  if (whole.size() - (to - from) + pasted.size() <= kLongText) return false;
  ShowAround(whole.left(from) + pasted + whole.mid(to), from + pasted.size());
  return true;
}

bool TEdit::MoveSliceForKey(const QKeyEvent* event) {
  if (!HoldsSlice()) return false;
  if (event->matches(QKeySequence::MoveToStartOfLine) ||
      event->matches(QKeySequence::MoveToStartOfDocument)) {
    ShowAround(text(), 0);
  } else if (event->matches(QKeySequence::MoveToEndOfLine) ||
             event->matches(QKeySequence::MoveToEndOfDocument)) {
    const QString whole = text();
    ShowAround(whole, whole.size());
  } else if (wholeSelected_ && event->matches(QKeySequence::Copy)) {
    CopyWhole();
    return true;
  } else if (wholeSelected_ && event->matches(QKeySequence::Cut)) {
    CutWhole();
    return true;
  }
  return false;
}

bool TEdit::UndoesWholeSlice(const QKeyEvent* event) const {
  return HoldsSlice() && wholeSelected_ &&
         (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo));
}

void TEdit::CopyWhole() { QGuiApplication::clipboard()->setText(text()); }

void TEdit::CutWhole() {
  CopyWhole();
  if (!isReadOnly()) SetText(QString());
}

// Qt's menu of an editable line edit: Undo, Redo, Cut, Copy, Paste, Delete,
// Select All (and separators). The items are named here after their role.
// While the whole long text is selected, Undo and Redo are off: Qt would take
// their result for a replacement of the whole text.
void TEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QList<QAction*> items;
  for (QAction* item : menu->actions())
    if (!item->isSeparator()) items.append(item);
  if (!isReadOnly() && items.size() >= 5) {
    items[2]->setObjectName(QStringLiteral("edit-cut"));
    items[3]->setObjectName(QStringLiteral("edit-copy"));
    items[4]->setObjectName(QStringLiteral("edit-paste"));
    // Qt's own Copy, Cut and Paste see only the slice; while a long text is
    // held, they act on the whole text.
    const auto reroute = [menu](QAction* item, auto action) {
      QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
      QObject::connect(item, &QAction::triggered, menu, action);
    };
    reroute(items[4], [this] {
      if (!PasteLong()) paste();
    });
    if (HoldsSlice() && wholeSelected_) {
      items[0]->setEnabled(false);
      items[1]->setEnabled(false);
      reroute(items[2], [this] { CutWhole(); });
      reroute(items[3], [this] { CopyWhole(); });
    }
  }
  menu->popup(event->globalPos());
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
  const bool editingKey = typed.isEmpty() || event->key() == Qt::Key_Delete;
  const bool pasteLong = editingKey && event->matches(QKeySequence::Paste) && !isReadOnly();
  if (editingKey && (UndoesWholeSlice(event) || MoveSliceForKey(event) || (pasteLong && PasteLong()))) {
    event->accept();
    return;
  }
  if (editingKey) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const QString accepted = FilterTyped(typed);
  if (accepted.isEmpty()) {
    event->accept();
  } else if (accepted == typed && !UndoesWholeSlice(event)) {
    QLineEdit::keyPressEvent(event);
  } else if (accepted == typed) {
    event->accept();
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

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/controls.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <bit>
#include <limits>
#include <string>
#include <utility>

#include "window/flat/contrast.h"
#include "window/accessible_edit.h"
#include "window/text_columns.h"

namespace kalvit {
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

namespace {

std::u16string ToU16(const QString& text) { return text.toStdU16String(); }

QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The edit actions of Qt's standard context menu, recognised by what they
// are: their label as QLineEdit's menu translates it, or the standard key
// shown after the tab ("&Copy\tCtrl+C"). Qt gives them no names or roles.
enum class EditAction { Other, Undo, Redo, Cut, Copy, Paste, Delete, SelectAll };

struct EditActionKind {
  EditAction action;
  const char* label;  // as QLineEdit's menu has it, untranslated
  QKeySequence::StandardKey key;
  const char* name;  // the name the box gives the menu's action
};

constexpr EditActionKind kEditActions[] = {
    {EditAction::Undo, "&Undo", QKeySequence::Undo, "edit-undo"},
    {EditAction::Redo, "&Redo", QKeySequence::Redo, "edit-redo"},
    {EditAction::Cut, "Cu&t", QKeySequence::Cut, "edit-cut"},
    {EditAction::Copy, "&Copy", QKeySequence::Copy, "edit-copy"},
    {EditAction::Paste, "&Paste", QKeySequence::Paste, "edit-paste"},
    {EditAction::Delete, "Delete", QKeySequence::Delete, "edit-delete"},
    {EditAction::SelectAll, "Select All", QKeySequence::SelectAll, "select-all"},
};

bool IsStandardAction(const QAction* action, const char* label, QKeySequence::StandardKey key) {
  const QString text = action->text();
  const QString shownLabel = text.section(u'\t', 0, 0);
  const QString shownKey = text.section(u'\t', 1);
  if (shownLabel == QCoreApplication::translate("QLineEdit", label)) return true;
  if (shownKey.isEmpty()) return false;
  const QList<QKeySequence> standard = QKeySequence::keyBindings(key);
  return std::any_of(standard.begin(), standard.end(), [&](const QKeySequence& sequence) {
    return sequence.toString(QKeySequence::NativeText) == shownKey;
  });
}

const EditActionKind* EditActionOf(const QAction* action) {
  if (action->isSeparator()) return nullptr;
  for (const EditActionKind& kind : kEditActions)
    if (IsStandardAction(action, kind.label, kind.key)) return &kind;
  return nullptr;
}

// Whether a standard binding is worth showing in the box's menu: a key typed
// with Ctrl (Ctrl+V types U+0016) goes through the key filter, which stops
// it; Alt and a letter is an accelerator of the window; F13 and up are on no
// ordinary keyboard.
bool BoxHonours(const QKeySequence& sequence) {
  if (sequence.count() != 1) return false;
  const QKeyCombination combination = sequence[0];
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) return false;
  const int key = combination.key();
  if (key >= Qt::Key_F13 && key <= Qt::Key_F35) return false;
  const bool typesCharacter = key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde;
  return !(typesCharacter && (modifiers & Qt::ControlModifier));
}

int ModifierCount(const QKeySequence& sequence) {
  return std::popcount(static_cast<unsigned>(sequence[0].keyboardModifiers().toInt()));
}

// "&Paste\tCtrl+V" -> "&Paste\tShift+Ins"; "Select All\tCtrl+A" -> "Select All".
// Of the keys that work, the one with the fewest modifiers (X11's
// Ctrl+Shift+Ins pastes the selection, not the clipboard). A menu that
// shows no keys stays without them.
void ShowOnlyHonouredKey(QAction* action, QKeySequence::StandardKey key) {
  const QString text = action->text();
  if (!text.contains(u'\t')) return;
  QString shown = text.section(u'\t', 0, 0);
  QList<QKeySequence> honoured = QKeySequence::keyBindings(key);
  honoured.removeIf([](const QKeySequence& sequence) { return !BoxHonours(sequence); });
  const auto fewest = std::min_element(honoured.begin(), honoured.end(), [](const auto& a, const auto& b) {
    return ModifierCount(a) < ModifierCount(b);
  });
  if (fewest != honoured.end()) shown += u'\t' + fewest->toString(QKeySequence::NativeText);
  action->setText(shown);
}

}  // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  InstallAccessibleEdit();
  setMaxLength(std::numeric_limits<int>::max());
  // Qt reports an edit (textEdited) before the change itself (textChanged);
  // a change without it came from setText() or clear().
  connect(this, &QLineEdit::textEdited, this, [this] { userEdit_ = true; });
  connect(this, &QLineEdit::textChanged, this, &TEdit::QtTextChanged);
  connect(this, &QLineEdit::selectionChanged, this, &TEdit::SliceSelectionChanged);
  connect(this, &QLineEdit::cursorPositionChanged, this, &TEdit::SliceCursorMoved);
}

QString TEdit::WholeText() const {
  if (!store_.IsSliced()) return QLineEdit::text();
  return QString::fromStdU16String(store_.Whole());
}

void TEdit::ShowResult(const QString& text) {
  if (store_.Whole().size() == static_cast<size_t>(text.size()) && WholeText() == text) return;
  ReplaceWhole(text, 0);
}

// Qt tells the caret position nearest to a point; the smallest x at which
// that is past the first character lies half that character right of where
// the text starts.
int TEdit::TextLeft() const {
  const QString shown = QLineEdit::text();
  const QFontMetrics metrics(font());
  auto* self = const_cast<TEdit*>(this);  // cursorPositionAt() only reads
  const int y = height() / 2;
  int low = -metrics.horizontalAdvance(shown) - width();
  int high = width();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (self->cursorPositionAt(QPoint(middle, y)) >= 1)
      high = middle;
    else
      low = middle + 1;
  }
  return low - ColumnOf(metrics, shown, 0).width / 2;
}

QRect TEdit::CharacterRect(int offset) const {
  const QString shown = QLineEdit::text();
  if (offset < 0 || offset >= shown.size()) return QRect();
  const QFontMetrics metrics(font());
  const Column column = ColumnOf(metrics, shown, offset);
  return QRect(TextLeft() + column.left, (height() - metrics.height()) / 2, column.width, metrics.height());
}

int TEdit::OffsetAt(const QPoint& point) const {
  const QString shown = QLineEdit::text();
  if (shown.isEmpty() || !rect().contains(point)) return -1;
  return static_cast<int>(IndexAt(QFontMetrics(font()), shown, point.x() - TextLeft()));
}

qsizetype TEdit::AbsoluteCursor() const {
  return static_cast<qsizetype>(store_.ToWhole(static_cast<size_t>(cursorPosition())));
}

void TEdit::ReplaceWhole(const QString& whole, qsizetype cursor) {
  store_.Assign(ToU16(whole), static_cast<size_t>(cursor));
  ShowSlice(cursor);
}

void TEdit::MoveSliceTo(qsizetype cursor) {
  store_.CentreOn(static_cast<size_t>(cursor));
  ShowSlice(cursor);
}

// Example: a text of 10'000'000 characters with the caret at 5'000'000 gives
// Qt the characters 4'997'952 .. 5'002'047 with the caret at 2048.
void TEdit::ShowSlice(qsizetype cursor) {
  const QString shown = ToQString(store_.Slice());
  reslicing_ = true;
  wholeSelected_ = false;
  QLineEdit::setText(shown);
  setCursorPosition(static_cast<int>(store_.ToSlice(static_cast<size_t>(std::max<qsizetype>(cursor, 0)))));
  reslicing_ = false;
}

void TEdit::EditWhole(qsizetype from, qsizetype to, const QString& inserted, qsizetype cursor) {
  store_.Splice(static_cast<size_t>(from), static_cast<size_t>(to), ToU16(inserted));
  ShowSlice(cursor);
}

void TEdit::QtTextChanged() {
  const bool edited = std::exchange(userEdit_, false);
  if (reslicing_) return;
  if (!edited) {
    // setText() or clear(): a new text, with nothing to undo, as in Qt.
    ReplaceWhole(QLineEdit::text(), QLineEdit::text().size());
    return;
  }
  if (wholeSelected_) {
    // The whole text replaced by an edit of the whole selected slice. Showing
    // the result afresh clears Qt's undo, which could only bring back the old
    // slice; the store keeps the old text for Undo instead.
    EditWhole(0, static_cast<qsizetype>(store_.Whole().size()), QLineEdit::text(), cursorPosition());
    return;
  }
  store_.SliceEdited(ToU16(QLineEdit::text()));
  if (store_.SliceTooLong()) MoveSliceTo(AbsoluteCursor());
}

void TEdit::SliceSelectionChanged() {
  if (reslicing_) return;
  const qsizetype shown = QLineEdit::text().size();
  wholeSelected_ = store_.IsSliced() && shown > 0 && selectionStart() == 0 && selectionLength() == shown;
}

void TEdit::SliceCursorMoved(int, int newPosition) {
  if (reslicing_ || !store_.IsSliced() || hasSelectedText()) return;
  if (store_.AtInnerEdge(static_cast<size_t>(newPosition))) MoveSliceTo(AbsoluteCursor());
}

bool TEdit::PasteLong() {
  const QString pasted = QGuiApplication::clipboard()->text();
  const auto whole = static_cast<qsizetype>(store_.Whole().size());
  qsizetype from = AbsoluteCursor();
  qsizetype to = from;
  if (wholeSelected_) {
    from = 0;
    to = whole;
  } else if (hasSelectedText()) {
    from = AbsoluteCursor() - cursorPosition() + selectionStart();
    to = from + selectionLength();
  }
  if (whole - (to - from) + pasted.size() <= kLongText) return false;
  EditWhole(from, to, pasted, from + pasted.size());
  return true;
}

bool TEdit::MoveSliceForKey(const QKeyEvent* event) {
  if (!store_.IsSliced()) return false;
  if (event->matches(QKeySequence::MoveToStartOfLine) || event->matches(QKeySequence::MoveToStartOfDocument)) {
    MoveSliceTo(0);
  } else if (event->matches(QKeySequence::MoveToEndOfLine) || event->matches(QKeySequence::MoveToEndOfDocument)) {
    MoveSliceTo(static_cast<qsizetype>(store_.Whole().size()));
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
  return store_.IsSliced() && wholeSelected_ &&
         (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo));
}

bool TEdit::CanUndoWhole() const { return !isReadOnly() && !isUndoAvailable() && store_.CanUndo(); }

bool TEdit::CanRedoWhole() const { return !isReadOnly() && !isRedoAvailable() && store_.CanRedo(); }

// The text comes back as Qt brings back a short one: the replaced part
// selected (the whole text after a Cut of all of it).
void TEdit::UndoWhole() {
  const auto [from, to] = store_.Undo();
  ShowSlice(static_cast<qsizetype>(from));
  const size_t sliceFrom = store_.ToSlice(from);
  const size_t sliceTo = store_.ToSlice(to);
  if (from == 0 && to == store_.Whole().size()) {
    selectAll();
  } else if (sliceTo > sliceFrom) {
    setSelection(static_cast<int>(sliceFrom), static_cast<int>(sliceTo - sliceFrom));
  }
}

void TEdit::RedoWhole() { ShowSlice(static_cast<qsizetype>(store_.Redo())); }

bool TEdit::UndoOrRedoWholeForKey(const QKeyEvent* event) {
  if (event->matches(QKeySequence::Undo) && CanUndoWhole()) {
    UndoWhole();
    return true;
  }
  if (event->matches(QKeySequence::Redo) && CanRedoWhole()) {
    RedoWhole();
    return true;
  }
  return false;
}

void TEdit::CopyWhole() { QGuiApplication::clipboard()->setText(WholeText()); }

void TEdit::CutWhole() {
  CopyWhole();
  if (!isReadOnly()) EditWhole(0, static_cast<qsizetype>(store_.Whole().size()), QString(), 0);
}

// Qt's own menu of the box, with Paste, and Copy and Cut of a whole long
// text, acting on the whole text rather than on Qt's slice. The edit actions
// are named here ("edit-undo", "edit-redo", "edit-cut", "edit-copy",
// "edit-paste", "edit-delete", "select-all") so that they can be found, and
// show only keys that work in the box. While the whole long text is
// selected, Qt's Undo and Redo are off: Qt would take their result for a
// replacement of the whole text. Once Qt has nothing left to undo (or redo),
// Undo (Redo) takes back (redoes) the store's last whole-text edit.
void TEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const auto reroute = [menu](QAction* item, auto action) {
    QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
    QObject::connect(item, &QAction::triggered, menu, action);
  };
  const bool wholeLongText = store_.IsSliced() && wholeSelected_;
  // Undo and Redo: the store's whole-text step when Qt has none, else Qt's
  // own, off while the whole long text is selected.
  const auto wholeTextStep = [&](QAction* item, bool storeHasStep, auto step) {
    if (storeHasStep) {
      item->setEnabled(true);
      reroute(item, step);
    } else if (wholeLongText) {
      item->setEnabled(false);
    }
  };
  for (QAction* item : menu->actions()) {
    const EditActionKind* kind = EditActionOf(item);
    if (kind != nullptr) {
      item->setObjectName(QLatin1String(kind->name));
      ShowOnlyHonouredKey(item, kind->key);
    }
    switch (kind ? kind->action : EditAction::Other) {
      case EditAction::Undo:
        wholeTextStep(item, CanUndoWhole(), [this] { UndoWhole(); });
        break;
      case EditAction::Redo:
        wholeTextStep(item, CanRedoWhole(), [this] { RedoWhole(); });
        break;
      case EditAction::Cut:
        if (wholeLongText && !isReadOnly()) reroute(item, [this] { CutWhole(); });
        break;
      case EditAction::Copy:
        if (wholeLongText) reroute(item, [this] { CopyWhole(); });
        break;
      case EditAction::Paste:
        if (!isReadOnly())
          reroute(item, [this] {
            if (!PasteLong()) paste();
          });
        break;
      case EditAction::Delete:
      case EditAction::SelectAll:
      case EditAction::Other:
        break;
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
    QKeyEvent sideways(event->type(), event->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right, event->modifiers());
    QLineEdit::keyPressEvent(&sideways);
    event->accept();
    return;
  }
  // Ctrl+Backspace types DEL (U+007F) on Windows keyboards; X11 reports "\b".
  const bool ctrlBackspace = event->key() == Qt::Key_Backspace && (event->modifiers() & Qt::ControlModifier);
  const QString typed = ctrlBackspace ? QStringLiteral("\x7f") : event->text();
  // Keys that deliver no character (Delete sends U+007F on X11 but is an
  // editing key) keep Qt's editing: caret moves, Delete, Shift+Insert paste.
  const bool editingKey = typed.isEmpty() || event->key() == Qt::Key_Delete;
  const bool pasteLong = editingKey && event->matches(QKeySequence::Paste) && !isReadOnly();
  if (editingKey && (UndoOrRedoWholeForKey(event) || UndoesWholeSlice(event) || MoveSliceForKey(event) ||
                     (pasteLong && PasteLong()))) {
    event->accept();
    return;
  }
  if (editingKey) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const QString accepted = FilterTyped(typed);
  if (accepted != typed) {
    // The key filter dropped or replaced characters: what it kept goes in.
    if (!accepted.isEmpty()) insert(accepted);
    event->accept();
    return;
  }
  if (UndoOrRedoWholeForKey(event) || UndoesWholeSlice(event)) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Characters composed by an input method are typed characters too.
  if (event->commitString().isEmpty()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent filtered(event->preeditString(), event->attributes());
  filtered.setCommitString(FilterTyped(event->commitString()), event->replacementStart(), event->replacementLength());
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

void TRadioButton::paintEvent(QPaintEvent* event) {
  QStyleOptionButton option;
  initStyleOption(&option);
  if (!IsDarkPalette(option.palette)) {
    QRadioButton::paintEvent(event);
    return;
  }
  // The style outlines the circle in a darker shade of the window colour,
  // which vanishes on a dark window (on black, entirely); a shade of the
  // light caption colour shows.
  option.palette.setColor(QPalette::Window, option.palette.color(QPalette::WindowText));
  QStylePainter painter(this);
  painter.drawControl(QStyle::CE_RadioButton, option);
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

}  // namespace kalvit

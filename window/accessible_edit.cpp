// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/accessible_edit.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "window/accessible_factory.h"
#include "window/controls.h"
#include "window/text_units.h"

namespace kalvit {
namespace {

// Presents a number box to assistive technology through Qt's widget, text and editable-text
// interfaces. Reads come from the text Qt currently holds, and the caret, selection and edits go
// straight to the box, so every offset refers to that same string. Boundary look-ups (character,
// word and the like) are left to units_, and deletions and insertions are both cases of
// replaceText().
class AccessibleEdit : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
 public:
  explicit AccessibleEdit(TEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {
    // Objects connected to these signals are reported as controlled by the box in its accessible
    // relations.
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Each interface is a separate base subobject at its own address. The caller casts the void*
    // straight back to the interface it asked for, so the static_cast must pick that base; a plain
    // `this` would point at the wrong one.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (Edit()->isReadOnly())
      state.readOnly = true;
    else
      state.editable = true;
    state.selectableText = true;
    if (Edit()->hasSelectedText()) state.selected = true;
    const Qt::ContextMenuPolicy menu = Edit()->contextMenuPolicy();
    if (menu != Qt::NoContextMenu && menu != Qt::PreventContextMenu) state.hasPopup = true;
    return state;
  }

  // The widget's texts (name, description, value), beside the text
  // interface's text(start, end).
  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value) return Shown();
    return QAccessibleWidget::text(type);
  }
  void setText(QAccessible::Text type, const QString& text) override {
    // A new value goes in through setText(), which TEdit takes as a fresh text with nothing to
    // undo, unlike replaceText() below.
    if (type == QAccessible::Value)
      Edit()->setText(text);
    else
      QAccessibleWidget::setText(type, text);
  }

  // The text interface, on what Qt holds: the whole text, or the slice of a
  // long one around the caret. Offsets count UTF-16 code units.
  QString text(int startOffset, int endOffset) const override {
    const QString shown = Shown();
    // A negative or too large end means the end of the text: for "98.6", (1, -1) gives "8.6",
    // while (3, 2) gives an empty string.
    if (endOffset < 0 || endOffset > shown.size()) endOffset = static_cast<int>(shown.size());
    if (startOffset < 0 || startOffset > endOffset) return QString();
    return shown.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Shown().size()); }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return units_.TextBefore(Shown(), offset, type, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return units_.TextAt(Shown(), offset, type, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return units_.TextAfter(Shown(), offset, type, start, end);
  }
  // The box draws all its text alike: one run, without attributes of note.
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
  }

  int cursorPosition() const override { return Edit()->cursorPosition(); }
  void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  void selection(int index, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    // The outputs are already zeroed, so an unknown index or an empty selection reads as the range
    // 0 to 0.
    if (index != 0 || !Edit()->hasSelectedText()) return;
    *startOffset = Edit()->selectionStart();
    *endOffset = Edit()->selectionEnd();
  }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int index) override {
    if (index == 0) Edit()->deselect();
  }
  void setSelection(int index, int startOffset, int endOffset) override {
    // Qt takes a start and a length, not an end: offsets 1 to 3 become start 1, length 2.
    if (index == 0) Edit()->setSelection(startOffset, endOffset - startOffset);
  }
  QRect characterRect(int offset) const override {
    // Null for an offset outside the text, including the caret position just after the last
    // character.
    const QRect inBox = Edit()->CharacterRect(offset);
    if (inBox.isNull()) return QRect();
    return QRect(Edit()->mapToGlobal(inBox.topLeft()), inBox.size());
  }
  int offsetAtPoint(const QPoint& point) const override { return Edit()->OffsetAt(Edit()->mapFromGlobal(point)); }
  void scrollToSubstring(int startIndex, int endIndex) override {
    // The end is visited first, so that the second move leaves the caret, and the view, at
    // startIndex.
    Edit()->setCursorPosition(endIndex);
    Edit()->setCursorPosition(startIndex);
  }

  // Editing as the user edits (undoable, the rest of a long text kept):
  // select the range, then insert over it.
  void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    // Checked before the selection is touched, so a refused edit leaves the caret and selection as
    // they were.
    if (Edit()->isReadOnly()) return;
    // An empty range just places the caret, which makes insertText() work; an empty text just
    // removes the range. On "98.6", replacing 1 to 3 with "7" gives "976".
    Edit()->setSelection(startOffset, endOffset - startOffset);
    Edit()->insert(text);
  }

 private:
  // The cast holds because the constructor accepts only a TEdit.
  TEdit* Edit() const { return static_cast<TEdit*>(widget()); }
  // Calls QLineEdit's own text(), the string that cursorPosition() and selectionStart() count in;
  // offsets into the whole of a long text would not match them.
  QString Shown() const { return static_cast<const QLineEdit*>(Edit())->text(); }

  TextUnits units_;
};

}  // namespace

void InstallAccessibleEdit() { InstallAccessibleInterface<TEdit, AccessibleEdit>(); }

}  // namespace kalvit

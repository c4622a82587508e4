// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's controls where Qt's own widgets behave differently from what
// the program needs: an edit whose typed characters pass a key handler, radio
// buttons that report only becoming checked, and a button with the glyph
// button's keyboard rules.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QString>

#include "window/events.h"
#include "window/sliced_text.h"

namespace kalvit {

// A single-line number box.
// - Every character that typing delivers (control characters included: Ctrl+C
//   arrives as U+0003, Enter as U+000D) goes through OnKeyPress first; a null
//   Key drops it. Keys that deliver no character (arrows, Delete, Shift+Insert)
//   and the context menu keep Qt's editing, so paste stays unfiltered.
// - Getting the focus other than by a mouse click or a window re-activation
//   selects the whole text.
// - No length limit. WholeText() is the box's text, of any length.
//
// What Qt holds: a text of up to kLongText characters whole; a longer one (a
// pasted 10 MB line) only as a slice of kSliceLength characters around the
// caret, the whole text being kept in a kalvit::SlicedText (Qt would lay out
// the whole text on every keystroke). So QLineEdit::text() - and everything
// that reads it: the restyling, accessibility (a screen reader reads the
// slice, with the caret in it), input methods - sees the slice of a long text.
// QLineEdit::setText() and clear() replace the whole text, as usual, with the
// caret at the end. The caret reaching an end of the slice, or Home and End,
// move the slice. A selection of the whole slice stands for the whole text,
// so select-all then typing or Delete replaces all of it, and Copy and Cut
// (Ctrl+Insert, Shift+Delete, the context menu) take all of it.
//
// Qt's undo knows only its slice, and replacing the slice clears it. So an
// edit that replaces a whole long text, or makes a text long (Cut, typing or
// Delete over the whole selected text, a long paste), is kept by the store:
// once Qt has nothing left to undo, the menu's Undo brings back the text from
// before that edit and Redo goes forward again, as Qt's undo does for a short
// text.
class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr qsizetype kLongText = SlicedText::kLongText;
  static constexpr qsizetype kSliceLength = SlicedText::kSliceLength;

  explicit TEdit(QWidget* parent = nullptr);

  // The whole text, also while Qt holds only a slice of it.
  QString WholeText() const;

  // Shows a conversion result: sets the text unless it is already the text;
  // a new text leaves the caret at the start with nothing selected.
  //   "0" -> ShowResult("32"): text "32", cursor 0, no selection
  //   "32" selected -> ShowResult("32"): nothing changes, still selected
  void ShowResult(const QString& text);

  TKeyPressEvent OnKeyPress;

  // Where the character at `offset` of Qt's text (the slice of a long text)
  // is drawn, in the box's coordinates; an empty rectangle past the end.
  QRect CharacterRect(int offset) const;
  // The offset of the character drawn at `point` (the box's coordinates), or
  // -1 beside the text. The centre of CharacterRect(k) gives k.
  int OffsetAt(const QPoint& point) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  qsizetype AbsoluteCursor() const;
  // Replaces the whole text and shows the slice around `cursor`.
  void ReplaceWhole(const QString& whole, qsizetype cursor);
  // Gives Qt the current slice with the caret at `cursor` (an index into
  // the whole text).
  void ShowSlice(qsizetype cursor);
  void MoveSliceTo(qsizetype cursor);
  // Qt's text changed: by an edit of the slice (typing, paste, undo), by a
  // replacement of the whole selected text, or by setText()/clear().
  void QtTextChanged();
  void SliceSelectionChanged();
  void SliceCursorMoved(int oldPosition, int newPosition);
  // Shift+Insert with a long result: inserted here, without Qt laying out
  // the whole result once.
  bool PasteLong();
  bool MoveSliceForKey(const QKeyEvent* event);
  // Undo and Redo while the whole long text is selected: Qt knows only its
  // slice, so they are swallowed.
  bool UndoesWholeSlice(const QKeyEvent* event) const;
  // Undo and Redo of the store's last whole-text edit, once Qt has no undo
  // (or redo) of its own left.
  bool CanUndoWhole() const;
  bool CanRedoWhole() const;
  void UndoWhole();
  void RedoWhole();
  bool UndoOrRedoWholeForKey(const QKeyEvent* event);
  // Replaces [from, to) of the whole text by an edit of the user's, one that
  // UndoWhole takes back, and shows the slice with the caret at `cursor`.
  void EditWhole(qsizetype from, qsizetype to, const QString& inserted, qsizetype cursor);
  // Copy and Cut of the whole selected text, which Qt would cut to its slice.
  void CopyWhole();
  void CutWhole();

  // Runs OnKeyPress for one typed character; returns the text to insert
  // (empty when the handler dropped it).
  QString FilterTyped(const QString& typed);
  // Where Qt's text starts across the box (left of it, or negative, when
  // scrolled).
  int TextLeft() const;

  SlicedText store_;
  bool wholeSelected_ = false;  // the whole slice of a long text, and so the whole text, is selected
  bool reslicing_ = false;      // Qt's text is being replaced by ShowSlice
  bool userEdit_ = false;       // Qt reported the coming text change as an edit
};

// A radio button of a group of two inside one parent.
// - OnClick runs only when the button goes from unchecked to checked by the
//   user (mouse release, Space, an arrow key); a click on the checked one only
//   gives it the focus.
// - Arrow keys move to the other button of the group, wrapping, and check it.
// - Only the checked button is a tab stop.
// - Under a dark palette the circle is outlined in a shade of the caption
//   colour, so it shows on the dark window.
class TRadioButton : public QRadioButton {
  Q_OBJECT

 public:
  explicit TRadioButton(QWidget* parent = nullptr);

  TNotifyEvent OnClick;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void CheckedChanged(bool checked);
  TRadioButton* NextInGroup(bool forward) const;
};

// The convert button: never the default button; Enter and Space click it only
// while it has the focus. Arrow keys are left to the window, which moves the
// focus among its direct children.
class TBitBtn : public QPushButton {
  Q_OBJECT

 public:
  explicit TBitBtn(QWidget* parent = nullptr);

  TNotifyEvent OnClick;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// Arrow keys: Left and Up go backwards, Right and Down forwards.
bool IsArrowKey(int key);
bool IsForwardArrow(int key);

}  // namespace kalvit

// The window's controls where Qt's own widgets behave differently from what
// the program needs: an edit whose typed characters pass a key handler, radio
// buttons that report only becoming checked, and a button with the glyph
// button's keyboard rules.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include "window/events.h"

// A single-line number box.
// - Every character that typing delivers (control characters included: Ctrl+C
//   arrives as U+0003, Enter as U+000D) goes through OnKeyPress first; a null
//   Key drops it. Keys that deliver no character (arrows, Delete, Shift+Insert)
//   and the context menu keep Qt's editing, so paste stays unfiltered.
// - Getting the focus other than by a mouse click or a window re-activation
//   selects the whole text.
// - No length limit.
// - A very long text (a pasted 10 MB line) is not handed to Qt whole: Qt lays
//   out and measures its whole text on every edit and every repaint. Qt holds
//   a slice of kSliceLength characters around the caret; the whole text is
//   kept here and text() gives it back (text() and setText() hide
//   QLineEdit's: through a QLineEdit pointer, and to a screen reader, a long
//   text shows as its slice). The caret reaching an end of the slice, or
//   Home and End, move the slice. A selection of the whole slice stands for the
//   whole text, so select-all then typing or Delete replaces all of it, and
//   Copy and Cut (Ctrl+Insert, Shift+Delete, the context menu) take all of it.
class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  // Texts up to kLongText characters are held by Qt whole, as usual.
  static constexpr qsizetype kLongText = 8192;
  static constexpr qsizetype kSliceLength = 4096;

  explicit TEdit(QWidget* parent = nullptr);

  // The whole text, also while Qt holds only a slice of it.
  QString text() const;
  // Replaces the whole text; the caret goes to its end (as QLineEdit does).
  void setText(const QString& text);

  // Sets the text unless it is already the text; a new text leaves the caret
  // at the start with nothing selected.
  //   "0" -> SetText("32"): text "32", cursor 0, no selection
  //   "32" selected -> SetText("32"): nothing changes, still selected
  void SetText(const QString& text);

  TKeyPressEvent OnKeyPress;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool HoldsSlice() const { return slicing_; }
  qsizetype AbsoluteCursor() const;
  // Lets Qt hold the slice of `whole` around `cursor` (an index into
  // `whole`), or all of it when it is short, and puts the caret there.
  void ShowAround(const QString& whole, qsizetype cursor);
  // Qt's text changed by an edit: a replaced whole-text selection drops the
  // rest, and a slice grown long (a paste) is cut down again.
  void SliceTextChanged();
  void SliceSelectionChanged();
  void SliceCursorMoved(int oldPosition, int newPosition);
  // Shift+Insert with a long result: inserted here, without Qt laying out
  // the whole result once.
  bool PasteLong();
  bool MoveSliceForKey(const QKeyEvent* event);
  // Undo and Redo while the whole long text is selected: Qt knows only its
  // slice, so they are swallowed.
  bool UndoesWholeSlice(const QKeyEvent* event) const;
  // Copy and Cut of the whole selected text, which Qt would cut to its slice.
  void CopyWhole();
  void CutWhole();

  // Runs OnKeyPress for one typed character; returns the text to insert
  // (empty when the handler dropped it).
  QString FilterTyped(const QString& typed);

  // While slicing_, the whole text is whole_ with [sliceStart_, sliceEnd_)
  // replaced by Qt's text; sliceEdited_ says whether that differs from
  // whole_'s own piece. text() folds an edited slice back into whole_, so
  // repeated calls and caret moves copy nothing.
  mutable QString whole_;
  qsizetype sliceStart_ = 0;
  mutable qsizetype sliceEnd_ = 0;
  mutable bool sliceEdited_ = false;
  bool slicing_ = false;
  bool wholeSelected_ = false;  // the whole slice, and so the whole text, is selected
  bool reslicing_ = false;      // Qt's text is being replaced by ShowAround
};

// A radio button of a group of two inside one parent.
// - OnClick runs only when the button goes from unchecked to checked by the
//   user (mouse release, Space, an arrow key); a click on the checked one only
//   gives it the focus.
// - Arrow keys move to the other button of the group, wrapping, and check it.
// - Only the checked button is a tab stop.
class TRadioButton : public QRadioButton {
  Q_OBJECT

 public:
  explicit TRadioButton(QWidget* parent = nullptr);

  TNotifyEvent OnClick;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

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

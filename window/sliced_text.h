// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The whole text of a number box and the part of it, the slice, that the text
// widget is given. Qt lays out and measures a line edit's whole text on every
// keystroke and repaint, which takes seconds for a pasted 10 MB line; so a text
// longer than kLongText code units is kept here whole while the widget holds
// only kSliceLength code units around the caret. Shorter texts are one slice.
// The widget's own undo knows only its slice, so an edit made here on the
// whole text (Splice) keeps the text from before it for one Undo and Redo.
// Plain C++ (UTF-16 code units, as Qt's strings), no Qt.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <string_view>

namespace kalvit {

class SlicedText {
 public:
  static constexpr std::size_t kLongText = 8192;
  static constexpr std::size_t kSliceLength = 4096;

  // Replaces the whole text and places the slice around `cursor` (an index
  // into the whole text). Forgets the edit that Undo would take back.
  //   20'000 code units, cursor 10'000 -> slice [7'952, 12'048)
  //   100 code units, any cursor       -> slice [0, 100)
  void Assign(std::u16string whole, std::size_t cursor);
  // Places the slice around `cursor` anew; the whole text stays.
  void CentreOn(std::size_t cursor);
  // The widget's copy of the slice was edited and now reads `shown`. An edit
  // after Undo forgets the Redo.
  void SliceEdited(std::u16string_view shown);
  // Replaces [from, to) of the whole text by `inserted`, as one edit that
  // Undo takes back, and places the slice around the end of the insertion.
  //   20'000 code units, Splice(0, 20'000, u"")  -> ""
  //   then Undo()                                -> the 20'000 again, returns [0, 20'000)
  //   then Redo()                                -> "", returns 0 (the caret)
  void Splice(std::size_t from, std::size_t to, std::u16string_view inserted);

  // Whether the last Splice can be taken back, or taken back was redone.
  bool CanUndo() const { return history_ == History::CanUndo; }
  bool CanRedo() const { return history_ == History::CanRedo; }
  // Brings back the whole text from before the last Splice (whatever was
  // edited in the slice since) and places the slice at the start of the
  // replaced range; returns that range of the restored text.
  std::pair<std::size_t, std::size_t> Undo();
  // Goes back to the whole text as it was before Undo; returns the caret:
  // the end of the Splice's insertion.
  std::size_t Redo();

  const std::u16string& Whole() const { return whole_; }
  std::u16string_view Slice() const { return std::u16string_view(whole_).substr(start_, end_ - start_); }
  std::size_t SliceStart() const { return start_; }
  std::size_t SliceEnd() const { return end_; }
  // Whether the slice is less than the whole text.
  bool IsSliced() const { return end_ - start_ < whole_.size(); }
  // Whether an edit made the slice longer than the widget should hold.
  bool SliceTooLong() const { return end_ - start_ > kLongText; }

  // Position `inSlice` of the slice as an index into the whole text.
  std::size_t ToWhole(std::size_t inSlice) const { return start_ + inSlice; }
  // Index `inWhole` of the whole text as a position in the slice (clamped to it).
  std::size_t ToSlice(std::size_t inWhole) const;
  // Whether a caret at `inSlice` sits on an end of the slice with more text
  // beyond it, so the slice should move on.
  bool AtInnerEdge(std::size_t inSlice) const;

 private:
  void ForgetHistory();

  std::u16string whole_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;

  enum class History { None, CanUndo, CanRedo };
  History history_ = History::None;
  // The whole text on the other side of the last Splice: from before it while
  // it can be undone, from before the Undo while it can be redone.
  std::u16string alternate_;
  std::size_t spliceFrom_ = 0;
  std::size_t spliceRemoved_ = 0;
  std::size_t spliceInserted_ = 0;
};

}  // namespace kalvit

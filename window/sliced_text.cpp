// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/sliced_text.h"

#include <algorithm>
#include <utility>

namespace kalvit {

namespace {

// Keeps a long text whole and a window [start_, end_) of it for a widget to show. Assign, Splice,
// Undo and Redo change the whole text and then let CentreOn place the window anew, while
// SliceEdited writes the widget's text back over the window and moves just its end. Splice leaves
// the earlier text in alternate_, which Undo and Redo swap with whole_, so neither copies the
// text.
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Moves a slice boundary off the middle of a surrogate pair.
std::size_t OffSurrogate(const std::u16string& whole, std::size_t at) {
  if (at > 0 && at < whole.size() && IsLowSurrogate(whole[at])) return at - 1;
  return at;
}

}  // namespace

void SlicedText::Assign(std::u16string whole, std::size_t cursor) {
  whole_ = std::move(whole);
  ForgetHistory();
  CentreOn(cursor);
}

void SlicedText::CentreOn(std::size_t cursor) {
  const std::size_t size = whole_.size();
  if (size <= kLongText) {
    start_ = 0;
    end_ = size;
    return;
  }
  // The sizes are unsigned, so the subtraction is guarded. Near the end of the text the slice
  // stays full: with size 20'000 and cursor 19'000, 16'952 is wanted but the slice starts at
  // 15'904.
  const std::size_t wanted = cursor > kSliceLength / 2 ? cursor - kSliceLength / 2 : 0;
  start_ = OffSurrogate(whole_, std::min(wanted, size - kSliceLength));
  end_ = OffSurrogate(whole_, start_ + kSliceLength);
}

void SlicedText::SliceEdited(std::u16string_view shown) {
  whole_.replace(start_, end_ - start_, shown);
  end_ = start_ + shown.size();
  // alternate_ now holds the text Redo would restore, which this edit makes stale. After a Splice
  // it is kept, as Undo discards later slice edits.
  if (history_ == History::CanRedo) ForgetHistory();
}

void SlicedText::Splice(std::size_t from, std::size_t to, std::u16string_view inserted) {
  from = std::min(from, whole_.size());
  // `from` is limited first: std::clamp needs its lower bound not to exceed the upper one. A
  // reversed range becomes empty at `from`.
  to = std::clamp(to, from, whole_.size());
  // Built anew, so the text before the edit is kept without a copy of it.
  std::u16string edited;
  edited.reserve(whole_.size() - (to - from) + inserted.size());
  edited.append(whole_, 0, from).append(inserted).append(whole_, to);
  alternate_ = std::exchange(whole_, std::move(edited));
  history_ = History::CanUndo;
  spliceFrom_ = from;
  spliceRemoved_ = to - from;
  spliceInserted_ = inserted.size();
  CentreOn(from + inserted.size());
}

std::pair<std::size_t, std::size_t> SlicedText::Undo() {
  if (history_ != History::CanUndo) return {start_, start_};
  whole_.swap(alternate_);
  history_ = History::CanRedo;
  const std::size_t from = std::min(spliceFrom_, whole_.size());
  CentreOn(from);
  return {from, std::min(from + spliceRemoved_, whole_.size())};
}

std::size_t SlicedText::Redo() {
  if (history_ != History::CanRedo) return start_;
  whole_.swap(alternate_);
  history_ = History::CanUndo;
  // Slice edits made between the Splice and the Undo come back with the swap and may have
  // shortened the text, so the remembered caret is limited to its end.
  const std::size_t caret = std::min(spliceFrom_ + spliceInserted_, whole_.size());
  CentreOn(caret);
  return caret;
}

void SlicedText::ForgetHistory() {
  history_ = History::None;
  std::u16string().swap(alternate_);  // gives the memory back
}

std::size_t SlicedText::ToSlice(std::size_t inWhole) const { return std::clamp(inWhole, start_, end_) - start_; }

bool SlicedText::AtInnerEdge(std::size_t inSlice) const {
  return (inSlice == 0 && start_ > 0) || (inSlice == end_ - start_ && end_ < whole_.size());
}

}  // namespace kalvit

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The whole text of a number box and the slice Qt is given: where the slice
// lies, that edits, splices and moves never lose, double or split a
// character, and the caret's way between slice and whole text.
#include "window/sliced_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>

namespace {

using kalvit::SlicedText;

constexpr std::size_t kSlice = SlicedText::kSliceLength;
constexpr std::size_t kLong = SlicedText::kLongText;

// "0123456789" repeated, with a surrogate pair (U+1F600) every 997 code
// units, so a slice boundary can fall inside one.
std::u16string Pattern(std::size_t length) {
  std::u16string text;
  for (std::size_t i = 0; text.size() < length; ++i) {
    if (i % 997 == 996)
      text += u"\U0001F600";
    else
      text += static_cast<char16_t>(u'0' + i % 10);
  }
  text.resize(length);
  return text;
}

std::u16string Digits(std::size_t length) {
  std::u16string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char16_t>(u'0' + i % 10);
  return text;
}

bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

struct PlaceCase {
  const char* name;
  std::size_t length;
  std::size_t cursor;
  std::size_t start;
  std::size_t end;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class SliceIsPlaced : public testing::TestWithParam<PlaceCase> {};

TEST_P(SliceIsPlaced, AroundTheCursor) {
  const PlaceCase& c = GetParam();
  SlicedText text;
  text.Assign(Digits(c.length), c.cursor);
  EXPECT_EQ(text.SliceStart(), c.start);
  EXPECT_EQ(text.SliceEnd(), c.end);
  EXPECT_EQ(text.IsSliced(), c.end - c.start < c.length);
  EXPECT_EQ(text.Slice(), std::u16string_view(text.Whole()).substr(c.start, c.end - c.start));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SliceIsPlaced,
    testing::Values(PlaceCase{"empty", 0, 0, 0, 0}, PlaceCase{"short text is one slice", 100, 50, 0, 100},
                    PlaceCase{"exactly the long limit is one slice", kLong, kLong, 0, kLong},
                    PlaceCase{"one past the limit is sliced", kLong + 1, 0, 0, kSlice},
                    PlaceCase{"caret in the middle", 20000, 10000, 10000 - kSlice / 2, 10000 + kSlice / 2},
                    PlaceCase{"caret near the start", 20000, 100, 0, kSlice},
                    PlaceCase{"caret at the end", 20000, 20000, 20000 - kSlice, 20000},
                    PlaceCase{"caret beyond the end", 20000, 99999, 20000 - kSlice, 20000},
                    PlaceCase{"10 MB, caret in the middle", 10'000'000, 5'000'000, 4'997'952, 5'002'048}),
    [](const testing::TestParamInfo<PlaceCase>& param) {
      std::string name = param.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(SlicedText, BoundariesNeverSplitASurrogatePair) {
  const std::u16string whole = Pattern(50000);
  SlicedText text;
  for (std::size_t cursor = 0; cursor <= whole.size(); cursor += 97) {
    text.Assign(whole, cursor);
    ASSERT_FALSE(text.SliceStart() > 0 && IsLow(whole[text.SliceStart()])) << cursor;
    ASSERT_FALSE(text.SliceEnd() < whole.size() && IsLow(whole[text.SliceEnd()])) << cursor;
    ASSERT_LE(text.SliceEnd() - text.SliceStart(), kSlice);
    ASSERT_GE(text.SliceEnd() - text.SliceStart(), kSlice - 1);
  }
}

TEST(SlicedText, MovingTheSliceKeepsTheWholeText) {
  const std::u16string whole = Pattern(50000);
  SlicedText text;
  text.Assign(whole, 0);
  for (std::size_t cursor : {4096u, 30000u, 50000u, 0u, 25000u}) {
    text.CentreOn(cursor);
    EXPECT_EQ(text.Whole(), whole);
    EXPECT_LE(text.SliceStart(), cursor);
    EXPECT_GE(text.SliceEnd(), std::min<std::size_t>(cursor, whole.size() - 1));
  }
}

struct EditCase {
  const char* name;
  std::size_t at;  // position in the slice
  std::size_t removed;
  std::u16string inserted;
};

TEST(SlicedText, AnEditOfTheSliceIsAnEditOfTheWholeText) {
  const std::u16string whole = Digits(20000);
  const EditCase cases[] = {
      {"type at the slice start", 0, 0, u"5"},    {"type at the slice end", kSlice, 0, u"7"},
      {"backspace in the middle", 100, 1, u""},   {"replace a selection", 10, 50, u"-.-"},
      {"delete the whole slice", 0, kSlice, u""},
  };
  for (const EditCase& c : cases) {
    SlicedText text;
    text.Assign(whole, 10000);
    const std::size_t start = text.SliceStart();
    std::u16string shown(text.Slice());
    shown.replace(c.at, c.removed, c.inserted);
    text.SliceEdited(shown);
    std::u16string expected = whole;
    expected.replace(start + c.at, c.removed, c.inserted);
    EXPECT_EQ(text.Whole(), expected) << c.name;
    EXPECT_EQ(text.Slice(), shown) << c.name;
    EXPECT_FALSE(text.SliceTooLong()) << c.name;
  }
}

TEST(SlicedText, AShortTextGrowsLongByAnEdit) {
  SlicedText text;
  text.Assign(u"12345", 2);
  const std::u16string pasted = Digits(kLong);
  text.SliceEdited(u"12" + pasted + u"345");
  EXPECT_TRUE(text.SliceTooLong());
  text.CentreOn(2 + pasted.size());
  EXPECT_EQ(text.Whole(), u"12" + pasted + u"345");
  EXPECT_TRUE(text.IsSliced());
  EXPECT_FALSE(text.SliceTooLong());
}

TEST(SlicedText, SpliceReplacesARangeAndShowsItsEnd) {
  SlicedText text;
  text.Assign(u"12345", 0);
  const std::u16string pasted = Digits(10000);
  text.Splice(2, 3, pasted);
  EXPECT_EQ(text.Whole(), u"12" + pasted + u"45");
  EXPECT_LE(text.SliceStart(), 2 + pasted.size());
  EXPECT_GE(text.SliceEnd(), 2 + pasted.size());
  // A range reaching past the end is cut to it.
  text.Assign(u"abc", 0);
  text.Splice(1, 99, u"x");
  EXPECT_EQ(text.Whole(), u"ax");
}

// One edit of the whole text can be taken back and redone: an edit of the
// slice after Undo ends Redo, a new text (Assign) ends both.
TEST(SlicedText, SpliceIsUndoneAndRedone) {
  const std::u16string whole = Pattern(30000);
  SlicedText text;
  text.Assign(whole, 0);
  EXPECT_FALSE(text.CanUndo());
  text.Splice(0, whole.size(), u"");
  EXPECT_EQ(text.Whole(), u"");
  ASSERT_TRUE(text.CanUndo());
  EXPECT_EQ(text.Undo(), std::make_pair(std::size_t{0}, whole.size()));
  EXPECT_EQ(text.Whole(), whole);
  EXPECT_EQ(text.SliceStart(), 0u);
  EXPECT_FALSE(text.CanUndo());
  ASSERT_TRUE(text.CanRedo());
  EXPECT_EQ(text.Redo(), 0u);
  EXPECT_EQ(text.Whole(), u"");

  // A paste in the middle: Undo gives the replaced range, Redo the caret.
  text.Assign(u"12345", 0);
  const std::u16string pasted = Digits(10000);
  text.Splice(1, 3, pasted);
  EXPECT_EQ(text.Undo(), std::make_pair(std::size_t{1}, std::size_t{3}));
  EXPECT_EQ(text.Whole(), u"12345");
  EXPECT_EQ(text.Redo(), 1 + pasted.size());
  EXPECT_EQ(text.Whole(), u"1" + pasted + u"45");
  EXPECT_GE(text.SliceEnd(), 1 + pasted.size());

  // Edits of the slice after the Splice are gone with its Undo; Redo brings
  // them back; an edit after Undo ends Redo.
  text.Assign(whole, 0);
  text.Splice(0, 10, u"x");
  text.SliceEdited(std::u16string(text.Slice()) + u"y");
  EXPECT_TRUE(text.CanUndo());
  const std::u16string edited = text.Whole();
  text.Undo();
  EXPECT_EQ(text.Whole(), whole);
  text.Redo();
  EXPECT_EQ(text.Whole(), edited);
  text.Undo();
  text.SliceEdited(u"z" + std::u16string(text.Slice()));
  EXPECT_FALSE(text.CanRedo());
  EXPECT_FALSE(text.CanUndo());
  EXPECT_EQ(text.Whole(), u"z" + whole);
  text.Splice(0, 1, u"");
  text.Assign(u"0", 0);
  EXPECT_FALSE(text.CanUndo());
  EXPECT_FALSE(text.CanRedo());
}

TEST(SlicedText, CaretBetweenSliceAndWholeText) {
  SlicedText text;
  text.Assign(Digits(20000), 10000);
  const std::size_t start = text.SliceStart();
  EXPECT_EQ(text.ToWhole(0), start);
  EXPECT_EQ(text.ToWhole(5), start + 5);
  EXPECT_EQ(text.ToSlice(start + 5), 5u);
  EXPECT_EQ(text.ToSlice(0), 0u);                       // before the slice: its start
  EXPECT_EQ(text.ToSlice(20000), text.Slice().size());  // after it: its end
  EXPECT_TRUE(text.AtInnerEdge(0));                     // more text before
  EXPECT_TRUE(text.AtInnerEdge(text.Slice().size()));   // more text after
  EXPECT_FALSE(text.AtInnerEdge(1));
  text.CentreOn(0);
  EXPECT_FALSE(text.AtInnerEdge(0));  // the real start
  text.CentreOn(20000);
  EXPECT_FALSE(text.AtInnerEdge(text.Slice().size()));  // the real end
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Quoting untrusted text into terminal messages: which characters become
// escapes, in which form, and that everything else passes unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "message_escape.h"

namespace {

using kalvit::AppendEscaped;
using kalvit::Charset;

struct EscapeCase {
  const char* name;
  std::string_view text;
  std::string_view utf8;        // expected in a UTF-8 locale
  std::string_view singleByte;  // expected in any other locale
};

std::string AppendedEscaped(std::string_view text, Charset charset) {
  std::string out = "kept:";  // appends, never replaces
  AppendEscaped(text, charset, out);
  return out.substr(5);
}

using namespace std::string_view_literals;

const EscapeCase kCases[] = {
    {"plain digits", "36.6", "36.6", "36.6"},
    {"empty", "", "", ""},
    {"printable ASCII passes", " !\"#'~", " !\"#'~", " !\"#'~"},
    {"backslash doubled", "a\\b", "a\\\\b", "a\\\\b"},
    {"backslash before x stays unambiguous", "\\x1B", "\\\\x1B", "\\\\x1B"},
    {"escape sequence", "\x1B[31mred", "\\x1B[31mred", "\\x1B[31mred"},
    {"carriage return", "12\r34", "12\\x0D34", "12\\x0D34"},
    {"line feed", "12\n34", "12\\x0A34", "12\\x0A34"},
    {"tab", "\t5", "\\x095", "\\x095"},
    {"NUL",
     "\0"
     "5"sv,
     "\\x005", "\\x005"},
    {"unit separator 0x1F", "\x1F", "\\x1F", "\\x1F"},
    {"DEL", "\x7F", "\\x7F", "\\x7F"},
    {"right-to-left override U+202E",
     "\xE2\x80\xAE"
     "12",
     "\\u202E12", "\\xE2\\x80\\xAE12"},
    {"embeddings and overrides U+202A-U+202D", "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD",
     "\\u202A\\u202B\\u202C\\u202D", "\\xE2\\x80\\xAA\\xE2\\x80\\xAB\\xE2\\x80\\xAC\\xE2\\x80\\xAD"},
    {"isolates U+2066-U+2069", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066\\u2067\\u2068\\u2069",
     "\\xE2\\x81\\xA6\\xE2\\x81\\xA7\\xE2\\x81\\xA8\\xE2\\x81\\xA9"},
    {"marks U+200E U+200F", "\xE2\x80\x8E\xE2\x80\x8F", "\\u200E\\u200F", "\\xE2\\x80\\x8E\\xE2\\x80\\x8F"},
    {"Arabic letter mark U+061C", "\xD8\x9C", "\\u061C", "\\xD8\\x9C"},
    {"C1 control U+009B (CSI) in UTF-8",
     "\xC2\x9B"
     "1m",
     "\\u009B1m", "\\xC2\\x9B1m"},
    {"C1 first and last U+0080 U+009F", "\xC2\x80\xC2\x9F", "\\u0080\\u009F", "\\xC2\\x80\\xC2\\x9F"},
    {"lone byte 0x9B",
     "\x9B"
     "1m",
     "\\x9B1m", "\\x9B1m"},
    {"neighbours of the bidi ranges pass", "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
     "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
     "\\xE2\\x80\\xA9\\xE2\\x80\\xAF\\xE2\\x81\\xA5\\xE2\\x81\\xAA"},
    {"U+00A0 after the C1 range passes", "\xC2\xA0", "\xC2\xA0", "\\xC2\\xA0"},
    {"letters and full-width digits pass", "\xC3\xA9\xEF\xBC\x91\xE5\x8D\x8E", "\xC3\xA9\xEF\xBC\x91\xE5\x8D\x8E",
     "\\xC3\\xA9\\xEF\\xBC\\x91\\xE5\\x8D\\x8E"},
    {"four-byte character passes", "\xF0\x9F\x8C\xA1", "\xF0\x9F\x8C\xA1", "\\xF0\\x9F\\x8C\\xA1"},
    {"Latin-1 byte is not UTF-8", "36\xE9", "36\\xE9", "36\\xE9"},
    {"cut character at the end", "5\xE2\x80", "5\\xE2\\x80", "5\\xE2\\x80"},
    {"cut character before ASCII", "\xE2\x80'", "\\xE2\\x80'", "\\xE2\\x80'"},
    {"overlong slash", "\xC0\xAF", "\\xC0\\xAF", "\\xC0\\xAF"},
    {"overlong three-byte form", "\xE0\x80\xAE", "\\xE0\\x80\\xAE", "\\xE0\\x80\\xAE"},
    {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\xF4\\x90\\x80\\x80"},
    {"invalid lead then RLO still caught", "\xFF\xE2\x80\xAE", "\\xFF\\u202E", "\\xFF\\xE2\\x80\\xAE"},
};

TEST(MessageEscape, EveryCaseInBothCharsets) {
  for (const EscapeCase& c : kCases) {
    EXPECT_EQ(AppendedEscaped(c.text, Charset::Utf8), c.utf8) << c.name;
    EXPECT_EQ(AppendedEscaped(c.text, Charset::SingleByte), c.singleByte) << c.name;
  }
}

// Every byte value on its own: ASCII printables other than the backslash
// pass; every other single byte becomes one \xHH escape (a lone byte above
// 0x7F is never a whole UTF-8 character).
TEST(MessageEscape, EverySingleByte) {
  for (int value = 0; value < 256; ++value) {
    const std::string text(1, static_cast<char>(value));
    char expected[8];
    std::snprintf(expected, sizeof expected, "\\x%02X", value);
    const bool plain = value >= 0x20 && value < 0x7F && value != '\\';
    for (const Charset charset : {Charset::Utf8, Charset::SingleByte}) {
      const std::string got = AppendedEscaped(text, charset);
      if (plain) {
        EXPECT_EQ(got, text) << value;
      } else if (value == '\\') {
        EXPECT_EQ(got, "\\\\");
      } else {
        EXPECT_EQ(got, expected) << value;
      }
    }
  }
}

// Every escape the result holds can be read back to exactly one text: a
// backslash always starts an escape, and the escapes decode to the input.
std::string Unescape(std::string_view escaped) {
  std::string text;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '\\') {
      text += escaped[i];
      continue;
    }
    const char kind = escaped.at(i + 1);
    if (kind == '\\') {
      text += '\\';
      i += 1;
    } else if (kind == 'x') {
      text += static_cast<char>(std::stoi(std::string(escaped.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else {
      EXPECT_EQ(kind, 'u');
      const auto code = static_cast<unsigned>(std::stoi(std::string(escaped.substr(i + 2, 4)), nullptr, 16));
      if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
      } else {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      }
      text += static_cast<char>(0x80 | (code & 0x3F));
      i += 5;
    }
  }
  return text;
}

TEST(MessageEscape, ReadsBackToTheText) {
  for (const EscapeCase& c : kCases) {
    for (const Charset charset : {Charset::Utf8, Charset::SingleByte}) {
      const std::string escaped = AppendedEscaped(c.text, charset);
      EXPECT_EQ(Unescape(escaped), c.text) << c.name;
      for (const char byte : escaped) {  // and nothing below 0x20 or DEL is left
        const auto value = static_cast<unsigned char>(byte);
        EXPECT_TRUE(value >= 0x20 && value != 0x7F) << c.name;
      }
    }
  }
}

TEST(MessageEscape, LongTextScannedWhole) {
  std::string text(1 << 20, '7');
  text[123456] = '\x1B';
  text.back() = '\r';
  std::string expected(1 << 20, '7');
  expected.replace(123456, 1, "\\x1B");
  expected.replace(expected.size() - 1, 1, "\\x0D");
  EXPECT_EQ(AppendedEscaped(text, Charset::Utf8), expected);
}

// Escaping piece by piece into a small fixed room (as the converter's
// output buffer does with a long message) gives the same bytes as escaping
// the whole text, for every case and every room from the smallest (6, one
// \uHHHH) up: no character is cut, none is left out, and a piece never
// overruns its room.
TEST(MessageEscape, PiecesIntoAFixedRoomGiveTheWhole) {
  for (const EscapeCase& c : kCases) {
    for (const Charset charset : {Charset::Utf8, Charset::SingleByte}) {
      const std::string whole = AppendedEscaped(c.text, charset);
      for (std::size_t room = 6; room <= 12; ++room) {
        std::string pieced;
        std::string_view rest = c.text;
        while (!rest.empty()) {
          char part[16];
          std::fill(std::begin(part), std::end(part), '#');
          const kalvit::EscapedPart done = kalvit::EscapeInto(rest, charset, part, room);
          ASSERT_GT(done.taken, 0u) << c.name << ", room " << room;
          ASSERT_LE(done.written, room) << c.name;
          EXPECT_EQ(part[room], '#') << c.name << ": written past the room";
          pieced.append(part, done.written);
          rest.remove_prefix(done.taken);
        }
        EXPECT_EQ(pieced, whole) << c.name << ", room " << room;
      }
    }
  }
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Quoting untrusted text into messages for a terminal: no byte of the text
// may move the cursor, change colours, hide or reorder what follows. Every
// program of Kalvit writes what it did not write itself (input, a path, a
// name from the environment or the command line) to standard error this way:
// kalvit-convert, the window program and the kalvit command (which links the
// C library only, so message_escape.cpp uses nothing of the C++ library).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kalvit {

// How the bytes of a text are taken: as UTF-8 characters (a UTF-8 locale) or
// as single bytes (any other locale, where a byte 0x80-0x9F may be a control
// to an 8-bit terminal).
enum class Charset { Utf8, SingleByte };

// Whether `codePoint` is one of the bidirectional controls escaped below
// (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069): characters that
// reorder or isolate the text around them without being seen.
bool IsBidirectionalControl(std::uint32_t codePoint);

// What EscapeInto did: bytes of the text it took, bytes it wrote.
struct EscapedPart {
  std::size_t taken;
  std::size_t written;
};

// Writes the start of `text` into `out`, which has room for `room` bytes,
// with these characters as visible escapes:
//   a backslash                                    -> \\ (so each "\" starts an escape)
//   C0 controls 0x00-0x1F and DEL 0x7F             -> \xHH      ESC -> \x1B, LF -> \x0A
//   Utf8: the C1 controls U+0080-U+009F and the bidirectional controls
//         U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069
//                                                   -> \uHHHH    RLO -> \u202E
//   Utf8: each byte that is not part of a well-formed UTF-8 character
//                                                   -> \xHH      a lone 0x9B -> \x9B
//   SingleByte: every byte 0x80-0xFF               -> \xHH
// Every other character is copied unchanged. Hex digits are upper case.
// Whole characters from the start of `text` are taken, up to the first whose
// form would not fit: a room of 6 or more always takes at least one, so a
// long text can be escaped piece by piece into a fixed buffer.
EscapedPart EscapeInto(std::string_view text, Charset charset, char* out, std::size_t room);

// Appends `text` to `out` with the escapes of EscapeInto.
inline void AppendEscaped(std::string_view text, Charset charset, std::string& out) {
  char part[256];
  while (!text.empty()) {
    const EscapedPart done = EscapeInto(text, charset, part, sizeof part);
    out.append(part, done.written);
    text.remove_prefix(done.taken);
  }
}

// `text` with the escapes of EscapeInto.
inline std::string Escaped(std::string_view text, Charset charset) {
  std::string shown;
  AppendEscaped(text, charset, shown);
  return shown;
}

// kalvit-convert names them from its own namespace.
namespace convert {
using kalvit::AppendEscaped;
using kalvit::Charset;
using kalvit::EscapedPart;
using kalvit::EscapeInto;
}  // namespace convert

}  // namespace kalvit

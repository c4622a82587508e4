// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Quoting untrusted text into messages for a terminal: no byte of the text
// may move the cursor, change colours, hide or reorder what follows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kalvit::convert {

// How the bytes of a text are taken: as UTF-8 characters (a UTF-8 locale) or
// as single bytes (any other locale, where a byte 0x80-0x9F may be a control
// to an 8-bit terminal).
enum class Charset { Utf8, SingleByte };

// Appends `text` to `out`, writing as visible escapes:
//   a backslash                                    -> \\ (so each "\" starts an escape)
//   C0 controls 0x00-0x1F and DEL 0x7F             -> \xHH      ESC -> \x1B, LF -> \x0A
//   Utf8: the C1 controls U+0080-U+009F and the bidirectional controls
//         U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069
//                                                   -> \uHHHH    RLO -> \u202E
//   Utf8: each byte that is not part of a well-formed UTF-8 character
//                                                   -> \xHH      a lone 0x9B -> \x9B
//   SingleByte: every byte 0x80-0xFF               -> \xHH
// Every other character is copied unchanged. Hex digits are upper case.
void AppendEscaped(std::string_view text, Charset charset, std::string& out);

// What EscapeInto did: bytes of the text it took, bytes it wrote.
struct EscapedPart {
  std::size_t taken;
  std::size_t written;
};

// The same escapes into `out`, which has room for `room` bytes: whole
// characters from the start of `text`, up to the first whose form would not
// fit. A room of 6 or more always takes at least one character, so a long
// text can be escaped piece by piece into a fixed buffer.
EscapedPart EscapeInto(std::string_view text, Charset charset, char* out, std::size_t room);

}  // namespace kalvit::convert

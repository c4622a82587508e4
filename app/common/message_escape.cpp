// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "message_escape.h"

#include <cstdint>
#include <cstring>

namespace kalvit {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// One character's form in a message: at most six bytes (\uHHHH).
struct Piece {
  char bytes[6];
  std::size_t length;
  std::size_t taken;  // bytes of the text it stands for
};

Piece ByteEscape(unsigned char byte) { return {{'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]}, 4, 1}; }

Piece CodePointEscape(std::uint32_t codePoint, std::size_t taken) {
  return {{'\\', 'u', kHex[(codePoint >> 12) & 0xF], kHex[(codePoint >> 8) & 0xF], kHex[(codePoint >> 4) & 0xF],
           kHex[codePoint & 0xF]},
          6,
          taken};
}

bool IsPlainAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F && byte != '\\'; }

bool IsHiddenCodePoint(std::uint32_t c) { return (c >= 0x80 && c <= 0x9F) || IsBidirectionalControl(c); }

// The length of the well-formed UTF-8 character at the start of `text`
// (2 to 4, lead byte at least 0xC2) and its code point; 0 when the bytes
// there do not form one (overlong forms, surrogates and values beyond
// U+10FFFF are not well formed).
std::size_t DecodeUtf8(std::string_view text, std::uint32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;  // allowed range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  return length;
}

// The form of the non-ASCII character or byte at the start of `text`.
Piece NonAscii(std::string_view text, Charset charset) {
  const auto lead = static_cast<unsigned char>(text.front());
  if (charset == Charset::SingleByte) return ByteEscape(lead);
  std::uint32_t codePoint = 0;
  const std::size_t length = DecodeUtf8(text, codePoint);
  if (length == 0) return ByteEscape(lead);
  if (IsHiddenCodePoint(codePoint)) return CodePointEscape(codePoint, length);
  Piece copied{{}, length, length};
  std::memcpy(copied.bytes, text.data(), length);
  return copied;
}

// The form of the character at the start of `text`, which is not plain ASCII.
Piece Escape(std::string_view text, Charset charset) {
  const auto byte = static_cast<unsigned char>(text.front());
  if (byte == '\\') return {{'\\', '\\'}, 2, 1};
  if (byte < 0x80) return ByteEscape(byte);
  return NonAscii(text, charset);
}

}  // namespace

bool IsBidirectionalControl(std::uint32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

EscapedPart EscapeInto(std::string_view text, Charset charset, char* out, std::size_t room) {
  std::size_t written = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    if (IsPlainAscii(static_cast<unsigned char>(rest.front()))) {
      if (written == room) break;
      out[written++] = rest.front();
      rest.remove_prefix(1);
      continue;
    }
    const Piece piece = Escape(rest, charset);
    if (room - written < piece.length) break;
    std::memcpy(out + written, piece.bytes, piece.length);
    written += piece.length;
    rest.remove_prefix(piece.taken);
  }
  return {text.size() - rest.size(), written};
}

}  // namespace kalvit

#include "message_escape.h"

#include <cstdint>
#include <cstring>

#include <langinfo.h>

namespace kalvit::convert {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendByteEscape(unsigned char byte, std::string& out) {
  const char escape[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
  out.append(escape, sizeof escape);
}

void AppendCodePointEscape(std::uint32_t codePoint, std::string& out) {
  const char escape[] = {'\\', 'u', kHex[(codePoint >> 12) & 0xF], kHex[(codePoint >> 8) & 0xF],
                         kHex[(codePoint >> 4) & 0xF], kHex[codePoint & 0xF]};
  out.append(escape, sizeof escape);
}

bool IsPlainAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F && byte != '\\'; }

bool IsHiddenCodePoint(std::uint32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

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

// Handles the non-ASCII character or byte at the start of `text`; returns
// how many bytes it took.
std::size_t AppendNonAscii(std::string_view text, Charset charset, std::string& out) {
  const auto lead = static_cast<unsigned char>(text.front());
  if (charset == Charset::SingleByte) {
    AppendByteEscape(lead, out);
    return 1;
  }
  std::uint32_t codePoint = 0;
  const std::size_t length = DecodeUtf8(text, codePoint);
  if (length == 0) {
    AppendByteEscape(lead, out);
    return 1;
  }
  if (IsHiddenCodePoint(codePoint)) {
    AppendCodePointEscape(codePoint, out);
  } else {
    out.append(text.substr(0, length));
  }
  return length;
}

}  // namespace

void AppendEscaped(std::string_view text, Charset charset, std::string& out) {
  out.reserve(out.size() + text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t plain = i;  // copy runs of plain ASCII in one piece
    while (plain < text.size() && IsPlainAscii(static_cast<unsigned char>(text[plain]))) ++plain;
    out.append(text.substr(i, plain - i));
    i = plain;
    if (i == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\\') {
      out.append("\\\\");
      ++i;
    } else if (byte < 0x80) {
      AppendByteEscape(byte, out);
      ++i;
    } else {
      i += AppendNonAscii(text.substr(i), charset, out);
    }
  }
}

Charset LocaleCharset() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0 ? Charset::Utf8
                                                                   : Charset::SingleByte;
}

}  // namespace kalvit::convert

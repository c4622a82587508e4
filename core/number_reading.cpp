// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading number text: NumberFromText.
//
// Every step rounds through the Fpu, one operation at a time, because each
// rounding decides a last digit somewhere: a correctly rounded one-step
// conversion would give different digits.
#include "core/number_reading.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/decimal_scaling.h"
#include "core/errors.h"
#include "core/platform.h"

namespace kalvit {
namespace {

constexpr int kExponentStop = 500;  // exponent digits stop once the value reaches this

constexpr std::array<Extended, 10> kDigitValues = {ExactInteger(0), ExactInteger(1), ExactInteger(2), ExactInteger(3),
                                                   ExactInteger(4), ExactInteger(5), ExactInteger(6), ExactInteger(7),
                                                   ExactInteger(8), ExactInteger(9)};

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsPositiveZero(Extended a) { return a.significand == 0 && a.signExponent == 0; }

// Loads the reading control word for the lifetime of a read and puts the
// caller's word back afterwards, leaving no exception flag pending, also
// when the read ends by throwing.
class ReadingScope {
 public:
  explicit ReadingScope(Fpu& fpu) : fpu_(fpu), saved_(fpu.ControlWord()) {
    fpu_.ClearFlags();
    fpu_.SetControlWord(kReadingControlWord);
  }
  ~ReadingScope() {
    fpu_.ClearFlags();
    fpu_.SetControlWord(saved_);
  }
  ReadingScope(const ReadingScope&) = delete;
  ReadingScope& operator=(const ReadingScope&) = delete;

 private:
  Fpu& fpu_;
  std::uint16_t saved_;
};

// A cursor over the readable part of a text; '\0' stands for its end.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void Step() { ++pos_; }
  void Skip(std::size_t count) { pos_ += count; }
  std::string_view Rest() const { return text_.substr(pos_); }
  bool AtEnd() const { return pos_ >= text_.size(); }
  std::size_t Position() const { return pos_; }
  void SkipBlanks() {
    while (Peek() == ' ') Step();
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The value of eight ASCII digits at `text`, all read at once as one
// little-endian word (on any CPU); false if any of them is not a digit.
//   "12345678" -> 12345678;  "1234567." -> false
bool EightDigits(const char* text, std::uint32_t& value) {
  std::uint64_t word = platform::LoadLittleEndian64(text);
  // Each byte in '0'..'9': high nibble 3, and adding 6 leaves it there.
  const std::uint64_t high = word & 0xF0F0F0F0F0F0F0F0ull;
  const std::uint64_t carried = (word + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull;
  if ((high | (carried >> 4)) != 0x3333333333333333ull) return false;
  word -= 0x3030303030303030ull;
  word = word * 10 + (word >> 8);  // pairs of digits in every other byte
  const std::uint64_t pairs = word & 0x000000FF000000FFull;
  const std::uint64_t nextPairs = (word >> 16) & 0x000000FF000000FFull;
  value = static_cast<std::uint32_t>((pairs * (100 + (1000000ull << 32)) + nextPairs * (1 + (10000ull << 32))) >> 32);
  return true;
}

// The digit accumulator A of the reading: A := A x 10, then A := A + digit,
// each rounded to 64 bits. Three shortcuts give the same result and flags as
// the full steps: while A x 10 + digit stays below 2^64 both steps are exact
// and raise nothing, so A is kept as a plain integer (the first 19 digits at
// least); while A is +0 a "0" leaves it +0 exactly; and once A has
// overflowed the text is rejected whatever follows, so further digits only
// need counting. They keep long digit texts linear and typical ones cheap.
class Accumulator {
 public:
  explicit Accumulator(Fpu& fpu) : fpu_(fpu) {}

  // Takes the digits at the cursor; returns how many there were.
  std::int64_t TakeDigits(Cursor& cursor) {
    std::int64_t count = exact_ ? TakeExactDigits(cursor) : 0;
    for (char c = cursor.Peek(); IsDigit(c); c = cursor.Peek()) {
      if (overflowed_) return count + SkipDigits(cursor);
      Append(static_cast<unsigned>(c - '0'));
      cursor.Step();
      ++count;
    }
    return count;
  }

  bool Overflowed() const { return overflowed_; }
  Extended Value() const { return exact_ ? ExactInteger(integer_) : value_; }

 private:
  // Below this A, A x 10 + 9 < 2^64; at it, A x 10 + digit < 2^64 for digits up to 5.
  static constexpr std::uint64_t kExactBelow = ~std::uint64_t{0} / 10;  // 1844674407370955161

  static constexpr bool StaysExact(std::uint64_t a, unsigned digit) {
    return a < kExactBelow || (a == kExactBelow && digit <= 5);
  }

  // Below this A, A x 10^8 + 99999999 < 2^64.
  static constexpr std::uint64_t kExactBelowForEight = 184467440737;

  // The leading digits while A stays an exact integer, eight at a time
  // where it can, then one by one.
  std::int64_t TakeExactDigits(Cursor& cursor) {
    const std::string_view rest = cursor.Rest();
    std::uint64_t a = integer_;
    std::size_t taken = 0;
    std::uint32_t eight = 0;
    while (taken + 8 <= rest.size() && a < kExactBelowForEight && EightDigits(rest.data() + taken, eight)) {
      a = a * 100000000 + eight;
      taken += 8;
    }
    for (; taken < rest.size(); ++taken) {
      const unsigned digit = static_cast<unsigned char>(rest[taken]) - unsigned{'0'};
      if (digit > 9 || !StaysExact(a, digit)) break;
      a = a * 10 + digit;
    }
    integer_ = a;
    cursor.Skip(taken);
    return static_cast<std::int64_t>(taken);
  }

  // The digits after an overflow change nothing: count them in one scan.
  static std::int64_t SkipDigits(Cursor& cursor) {
    const std::string_view rest = cursor.Rest();
    const auto end = std::find_if(rest.begin(), rest.end(), [](char c) { return !IsDigit(c); });
    const auto taken = static_cast<std::size_t>(end - rest.begin());
    cursor.Skip(taken);
    return static_cast<std::int64_t>(taken);
  }

  void Append(unsigned digit) {
    if (exact_) {
      if (StaysExact(integer_, digit)) {
        integer_ = integer_ * 10 + digit;
        return;
      }
      value_ = ExactInteger(integer_);
      exact_ = false;
    }
    if (overflowed_ || (digit == 0 && IsPositiveZero(value_))) return;
    value_ = fpu_.Add(fpu_.Mul(value_, kTen), kDigitValues[digit]);
    overflowed_ = (fpu_.Flags() & kFlagOverflow) != 0;
  }

  Fpu& fpu_;
  std::uint64_t integer_ = 0;
  bool exact_ = true;  // A is integer_ exactly
  Extended value_{};
  bool overflowed_ = false;
};

// An optional "+" or "-" at the cursor, stepped over; true for "-".
bool TakeSign(Cursor& cursor) {
  const char c = cursor.Peek();
  if (c != '+' && c != '-') return false;
  cursor.Step();
  return c == '-';
}

// The exponent part after "E"/"e": an optional sign, then digits until a
// non-digit or until the value reaches 500 (the digit that reaches it is
// the last one taken). Returns the signed exponent, 0 without digits.
//   "e5" -> 5   "e-12" -> -12   "e0500" -> 500   "e5000" -> 500, one "0" left
int TakeExponent(Cursor& cursor) {
  const bool negative = TakeSign(cursor);
  int value = 0;
  while (IsDigit(cursor.Peek()) && value < kExponentStop) {
    value = value * 10 + (cursor.Peek() - '0');
    cursor.Step();
  }
  return negative ? -value : value;
}

[[noreturn]] void RejectText(std::string_view text) {
  static constexpr std::string_view kBefore = "'";
  static constexpr std::string_view kAfter = "' is not a valid floating point value";
  std::string message;
  message.reserve(kBefore.size() + text.size() + kAfter.size());
  message.append(kBefore).append(text).append(kAfter);
  throw EConvertError(std::move(message));
}

// The outcome of reading, before the flags are checked.
struct ReadResult {
  bool wellFormed = false;
  Extended value{};
};

ReadResult ReadNumber(Fpu& fpu, std::string_view readable, char separator) {
  Cursor cursor(readable);
  cursor.SkipBlanks();
  const bool negative = TakeSign(cursor);
  const std::size_t start = cursor.Position();
  Accumulator digits(fpu);
  digits.TakeDigits(cursor);
  std::int64_t scale = 0;
  if (cursor.Peek() == separator && !cursor.AtEnd()) {
    cursor.Step();
    scale = -digits.TakeDigits(cursor);
  }
  if (cursor.Position() == start) return {};
  if (cursor.Peek() == 'E' || cursor.Peek() == 'e') {
    cursor.Step();
    scale += TakeExponent(cursor);
  }
  cursor.SkipBlanks();
  if (!cursor.AtEnd()) return {};
  if (digits.Overflowed()) return {true, digits.Value()};  // rejected by the flags anyway
  // Fraction lengths beyond the table all scale to zero alike.
  const int n = static_cast<int>(std::max<std::int64_t>(scale, -kPow10Limit));
  Extended value = ScaleByPowerOfTen(fpu, digits.Value(), n);
  return {true, negative ? Negate(value) : value};
}

}  // namespace

Extended NumberFromText(Fpu& fpu, std::string_view text, char separator) {
  const std::string_view readable = text.substr(0, std::min(text.find('\0'), text.size()));
  bool accepted = false;
  Extended value{};
  {
    ReadingScope scope(fpu);
    const ReadResult read = ReadNumber(fpu, readable, separator);
    accepted = read.wellFormed && (fpu.Flags() & (kFlagOverflow | kFlagInvalid)) == 0;
    value = read.value;
  }
  if (!accepted) RejectText(text);
  return value;
}

}  // namespace kalvit

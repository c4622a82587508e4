// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writing number text: the decimal decomposition and NumberToText.
//
// Every step rounds through the Fpu, one operation at a time, because each
// rounding decides a last digit somewhere: a correctly rounded one-step
// conversion would give different digits.
#include "core/number_writing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/decimal_scaling.h"

namespace kalvit {
namespace {

constexpr int kFormDigits = 18;  // the decomposition's integer has 18 digits
static_assert(kSignificantDigits < kFormDigits, "rounding looks at the digit after the last one kept");
constexpr std::int64_t kPow10Of18 = 1000000000000000000;
constexpr Extended kPow10Of18Extended = ExactInteger(static_cast<std::uint64_t>(kPow10Of18));

// The 18-digit integer of the decomposition and its decimal exponent.
struct ScaledDigits {
  std::int64_t integer = 0;
  int exponent = 0;
};

// Decimal exponent estimate from the binary exponent e2:
// floor(e2 x 19728 / 2^16) + 1, the division an arithmetic shift.
//   e2 = 0 (1 <= v < 2) -> 1;  e2 = 9 (512 <= v < 1024) -> 3;  e2 = -4 -> -1
constexpr int EstimateExponent(int e2) { return ((e2 * 19728) >> 16) + 1; }

// The value of `a` when it is a normal whole number below 10^18; there
// comparing with 10^18, rounding to an integer again and storing as a 64-bit
// integer are all exact and raise nothing, so the integer can be read off.
//   98600000000000000 (exactly) -> true;  10^18 -> false;  2.5 -> false
bool WholeBelowPow10Of18(Extended a, std::uint64_t& integer) {
  const int unbiased = a.BiasedExponent() - kExtendedBias;
  if (unbiased < 0 || unbiased > 62 || (a.significand & kIntegerBit) == 0 || a.IsNegative()) return false;
  const int fractionBits = 63 - unbiased;
  if ((a.significand & ((std::uint64_t{1} << fractionBits) - 1)) != 0) return false;
  integer = a.significand >> fractionBits;
  return integer < static_cast<std::uint64_t>(kPow10Of18);
}

ScaledDigits ScaleToEighteenDigits(Fpu& fpu, Extended magnitude) {
  int exponent = EstimateExponent(magnitude.BiasedExponent() - kExtendedBias);
  Extended n = fpu.RoundToInteger(ScaleByPowerOfTen(fpu, magnitude, kFormDigits - exponent));
  if (std::uint64_t integer = 0; WholeBelowPow10Of18(n, integer)) {
    return {static_cast<std::int64_t>(integer), exponent};
  }
  if (fpu.Compare(n, kPow10Of18Extended) >= 0) {
    n = fpu.Div(n, kTen);
    ++exponent;
  }
  return {fpu.ToInt64(fpu.RoundToInteger(n)), exponent};
}

// "00", "01", ... "99": two digits per step halve the divisions.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes `part` (< 10^9) as exactly 9 digits into `out`.
//   1234 -> "000001234"
void WriteNineDigits(std::uint32_t part, char* out) {
  for (int i = 7; i >= 1; i -= 2) {
    const std::uint32_t pair = part % 100;
    part /= 100;
    std::memcpy(out + i, &kDigitPairs[std::size_t{2} * pair], 2);
  }
  out[0] = static_cast<char>('0' + part);
}

// Writes `integer` (< 10^18) as exactly 18 digits, leading zeros included.
// Two independent 9-digit halves keep the chain of divisions short.
void WriteEighteenDigits(std::int64_t integer, char* digits) {
  constexpr std::uint64_t kBillion = 1000000000;
  const auto value = static_cast<std::uint64_t>(integer);
  WriteNineDigits(static_cast<std::uint32_t>(value / kBillion), digits);
  WriteNineDigits(static_cast<std::uint32_t>(value % kBillion), digits + 9);
}

// Rounds the 18 digits in `form` to kSignificantDigits digits (half-up at
// the next digit), drops trailing zeros and NUL-fills the rest, in place.
//   "123456789012345|499" -> "123456789012345";  "999999999999999|5.." -> "1", exponent + 1
std::size_t RoundDigitsInPlace(DecimalForm& form) {
  int length = kSignificantDigits;
  if (form.Digits[kSignificantDigits] >= '5') {
    // Add one at the last kept digit; a digit passing "9" is dropped.
    while (length > 0 && form.Digits[length - 1] == '9') --length;
    if (length == 0) {
      form.Digits[0] = '1';
      length = 1;
      ++form.Exponent;
    } else {
      ++form.Digits[length - 1];
    }
  } else {
    while (length > 0 && form.Digits[length - 1] == '0') --length;
  }
  std::memset(form.Digits + length, 0, sizeof form.Digits - static_cast<std::size_t>(length));
  return static_cast<std::size_t>(length);
}

// A text written character by character at `text`, which has room for the
// longest one.
class TextWriter {
 public:
  explicit TextWriter(char* text) : text_(text) {}
  void Put(char c) { text_[length_++] = c; }
  void Put(const char* digits, std::size_t count) {
    std::memcpy(text_ + length_, digits, count);
    length_ += count;
  }
  void PutZeros(std::size_t count) {
    std::memset(text_ + length_, '0', count);
    length_ += count;
  }
  std::size_t Length() const { return length_; }

 private:
  char* text_;
  std::size_t length_ = 0;
};

// "E15", "E-5": the exponent of the first digit, no "+" and no leading zeros.
void PutScientificExponent(TextWriter& text, int exponent) {
  text.Put('E');
  if (exponent < 0) text.Put('-');
  char reversed[8];
  int length = 0;
  auto rest = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  do {
    reversed[length++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  while (length > 0) text.Put(reversed[--length]);
}

// General format of the `count` digits (0 to 15) of `form`: positional from
// 0.0001 up to 15 digits before the separator, scientific outside.
//   "986", exponent 2 -> "98.6";  "1", exponent 16 -> "1E15";  "25", -6 -> "2.5E-7"
void PutFormatted(TextWriter& text, const DecimalForm& form, std::size_t count, char separator) {
  const int exponent = form.Exponent;
  if (form.Negative) text.Put('-');
  if (exponent > kSignificantDigits || exponent < -3) {
    text.Put(form.Digits[0]);
    if (count > 1) {
      text.Put(separator);
      text.Put(form.Digits + 1, count - 1);
    }
    PutScientificExponent(text, exponent - 1);
  } else if (exponent <= 0) {
    text.Put('0');
    if (count == 0) return;
    text.Put(separator);
    text.PutZeros(static_cast<std::size_t>(-exponent));
    text.Put(form.Digits, count);
  } else {
    const auto whole = static_cast<std::size_t>(exponent);
    text.Put(form.Digits, std::min(whole, count));
    if (count < whole) text.PutZeros(whole - count);
    if (count > whole) {
      text.Put(separator);
      text.Put(form.Digits + whole, count - whole);
    }
  }
}

// DecimalFormOf that also gives the number of digits.
DecimalForm DecimalFormWithLength(Fpu& fpu, Extended value, std::size_t& length) {
  DecimalForm form;
  const int biased = value.BiasedExponent();
  if (biased == 0) return form;  // zero or a subnormal: no digits, no sign
  if (biased == kExponentMask) {
    // Integer bit and more: NaN; the integer bit alone or clear: infinity.
    const bool nan = value.significand != kIntegerBit && (value.significand & kIntegerBit) != 0;
    form.Exponent = nan ? DecimalForm::kNaN : DecimalForm::kInfinity;
    form.Negative = !nan && value.IsNegative();
    return form;
  }
  const ScaledDigits scaled = ScaleToEighteenDigits(fpu, Abs(value));
  WriteEighteenDigits(scaled.integer, form.Digits);
  form.Exponent = static_cast<std::int16_t>(scaled.exponent);
  length = RoundDigitsInPlace(form);
  if (form.Digits[0] == '\0') {
    form.Exponent = 0;  // only if the scaling lost every digit
    return form;
  }
  form.Negative = value.IsNegative();
  return form;
}

}  // namespace

DecimalForm DecimalFormOf(Fpu& fpu, Extended value) {
  std::size_t length = 0;
  return DecimalFormWithLength(fpu, value, length);
}

std::string NumberToText(Fpu& fpu, Extended value, char separator) {
  std::string text;
  AppendNumberText(fpu, value, separator, text);
  return text;
}

std::size_t WriteNumberText(Fpu& fpu, Extended value, char separator, char* out) {
  std::size_t length = 0;
  const DecimalForm form = DecimalFormWithLength(fpu, value, length);
  TextWriter text(out);
  if (form.Exponent == DecimalForm::kInfinity) {
    if (form.Negative) text.Put('-');
    text.Put("INF", 3);
  } else if (form.Exponent == DecimalForm::kNaN) {
    text.Put("NAN", 3);
  } else {
    PutFormatted(text, form, length, separator);
  }
  return text.Length();
}

void AppendNumberText(Fpu& fpu, Extended value, char separator, std::string& out) {
  if (const std::size_t start = out.size(); out.capacity() - start >= kNumberTextCapacity) {
    // Written in place: growing within the capacity allocates nothing, and
    // no copy of a just-written buffer follows.
    out.resize(start + kNumberTextCapacity);
    out.resize(start + WriteNumberText(fpu, value, separator, out.data() + start));
  } else {
    char buffer[kNumberTextCapacity];
    out.append(buffer, WriteNumberText(fpu, value, separator, buffer));
  }
}

}  // namespace kalvit

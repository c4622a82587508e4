// Number text: reading and writing decimal numbers in the extended format.
//
// Every step rounds through the Fpu, one operation at a time, because each
// rounding decides a last digit somewhere: a correctly rounded one-step
// conversion would give different digits.
#include "core/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "core/errors.h"
#include "core/pow10_table.h"

namespace kalvit {
namespace {

constexpr int kPow10Limit = 5120;   // 10^n for 0 <= n < 5120 comes from the table
constexpr int kExponentStop = 500;  // exponent digits stop once the value reaches this
constexpr int kFormDigits = 18;     // the decomposition's integer has 18 digits
constexpr std::int64_t kPow10Of18 = 1000000000000000000;

// The exact extended value of a small non-negative integer, built from bits.
//   ExactSmall(0) -> +0,  ExactSmall(10) -> 0x4002:A000000000000000
constexpr Extended ExactSmall(std::uint64_t v) {
  if (v == 0) return Extended{};
  const int shift = std::countl_zero(v);
  return Extended::FromBits(static_cast<std::uint16_t>(kExtendedBias + 63 - shift), v << shift);
}

constexpr std::array<Extended, 10> kDigitValues = {
    ExactSmall(0), ExactSmall(1), ExactSmall(2), ExactSmall(3), ExactSmall(4),
    ExactSmall(5), ExactSmall(6), ExactSmall(7), ExactSmall(8), ExactSmall(9)};
constexpr Extended kTen = ExactSmall(10);
constexpr Extended kPow10Of18Extended = ExactSmall(static_cast<std::uint64_t>(kPow10Of18));

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsPositiveZero(Extended a) { return a.significand == 0 && a.signExponent == 0; }

// ---------------------------------------------------------------- reading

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
  value = static_cast<std::uint32_t>(
      (pairs * (100 + (1000000ull << 32)) + nextPairs * (1 + (10000ull << 32))) >> 32);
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
  Extended Value() const { return exact_ ? ExactSmall(integer_) : value_; }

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
      value_ = ExactSmall(integer_);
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

// The exponent part after "E"/"e": an optional sign, then digits until a
// non-digit or until the value reaches 500 (the digit that reaches it is
// the last one taken). Returns the signed exponent, 0 without digits.
//   "e5" -> 5   "e-12" -> -12   "e0500" -> 500   "e5000" -> 500, one "0" left
int TakeExponent(Cursor& cursor) {
  bool negative = false;
  if (cursor.Peek() == '+' || cursor.Peek() == '-') {
    negative = cursor.Peek() == '-';
    cursor.Step();
  }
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
  bool negative = false;
  if (cursor.Peek() == '+' || cursor.Peek() == '-') {
    negative = cursor.Peek() == '-';
    cursor.Step();
  }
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

// ---------------------------------------------------------------- writing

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
  if (unbiased < 0 || unbiased > 62 || (a.significand >> 63) == 0 || a.IsNegative()) return false;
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
    std::memcpy(out + i, &kDigitPairs[2 * pair], 2);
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

// Rounds the 18 digits in `form` to `precision` digits (half-up at the next
// digit), drops trailing zeros and NUL-fills the rest, in place.
//   "123456789012345|499" -> "123456789012345";  "999999999999999|5.." -> "1", exponent + 1
std::size_t RoundDigitsInPlace(int precision, DecimalForm& form) {
  const int keep = std::clamp(precision, 1, kFormDigits);
  int length = keep;
  if (keep < kFormDigits && form.Digits[keep] >= '5') {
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

// The longest text: "-" and 15 digits with a separator, or "0.000" before
// 15 digits, or a first digit, separator, 14 digits and "E-4951".
constexpr std::size_t kTextCapacity = 32;

// A text built on the stack and appended to its string in one piece.
class TextBuffer {
 public:
  void Put(char c) { text_[length_++] = c; }
  void Put(const char* digits, std::size_t count) {
    std::memcpy(text_ + length_, digits, count);
    length_ += count;
  }
  void PutZeros(std::size_t count) {
    std::memset(text_ + length_, '0', count);
    length_ += count;
  }
  void AppendTo(std::string& out) const { out.append(text_, length_); }

 private:
  char text_[kTextCapacity];
  std::size_t length_ = 0;
};

// "E15", "E-5": the exponent of the first digit, no "+" and no leading zeros.
void PutScientificExponent(TextBuffer& text, int exponent) {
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

// General format of the `count` digits (0 to 15) of `form`: positional from 0.0001 up to 15 digits
// before the separator, scientific outside.
//   "986", exponent 2 -> "98.6";  "1", exponent 16 -> "1E15";  "25", -6 -> "2.5E-7"
void PutFormatted(TextBuffer& text, const DecimalForm& form, std::size_t count, char separator) {
  const int exponent = form.Exponent;
  if (form.Negative) text.Put('-');
  if (exponent > 15 || exponent < -3) {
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
DecimalForm DecimalFormWithLength(Fpu& fpu, Extended value, int precision, std::size_t& length) {
  DecimalForm form;
  const int biased = value.BiasedExponent();
  if (biased == 0) return form;  // zero or a subnormal: no digits, no sign
  if (biased == 0x7FFF) {
    const bool nan = value.significand != (std::uint64_t{1} << 63) &&
                     (value.significand >> 63) != 0;
    form.Exponent = nan ? DecimalForm::kNaN : DecimalForm::kInfinity;
    form.Negative = !nan && value.IsNegative();
    return form;
  }
  const ScaledDigits scaled = ScaleToEighteenDigits(fpu, Abs(value));
  WriteEighteenDigits(scaled.integer, form.Digits);
  form.Exponent = static_cast<std::int16_t>(scaled.exponent);
  length = RoundDigitsInPlace(precision, form);
  if (form.Digits[0] == '\0') {
    form.Exponent = 0;  // only if the scaling lost every digit
    return form;
  }
  form.Negative = value.IsNegative();
  return form;
}

}  // namespace

Extended ScaleByPowerOfTen(Fpu& fpu, Extended a, int n) {
  if (n == 0) return a;
  if (n <= -kPow10Limit) return Extended{0, static_cast<std::uint16_t>(a.signExponent & 0x8000u)};
  const bool up = n > 0;
  auto apply = [&](Extended factor) { a = up ? fpu.Mul(a, factor) : fpu.Div(a, factor); };
  int m = up ? n : -n;
  // Not reached by reading or writing; keeps larger powers from indexing
  // past the table.
  while (m >= kPow10Limit) {
    apply(kPow10Steps512.back());
    m -= 512 * static_cast<int>(kPow10Steps512.size());
  }
  apply(kPow10Units[static_cast<std::size_t>(m % 32)]);
  if (const int k = (m / 32) % 16; k != 0) apply(kPow10Steps32[static_cast<std::size_t>(k - 1)]);
  if (const int k = m / 512; k != 0) apply(kPow10Steps512[static_cast<std::size_t>(k - 1)]);
  return a;
}

DecimalForm DecimalFormOf(Fpu& fpu, Extended value, int precision) {
  std::size_t length = 0;
  return DecimalFormWithLength(fpu, value, precision, length);
}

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

std::string NumberToText(Fpu& fpu, Extended value, char separator) {
  std::string text;
  AppendNumberText(fpu, value, separator, text);
  return text;
}

void AppendNumberText(Fpu& fpu, Extended value, char separator, std::string& out) {
  std::size_t length = 0;
  const DecimalForm form = DecimalFormWithLength(fpu, value, 15, length);
  if (form.Exponent == DecimalForm::kInfinity) {
    out.append(form.Negative ? "-INF" : "INF");
  } else if (form.Exponent == DecimalForm::kNaN) {
    out.append("NAN");
  } else {
    TextBuffer text;
    PutFormatted(text, form, length, separator);
    text.AppendTo(out);
  }
}

}  // namespace kalvit

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The conversion road on the x87 unit. Every arithmetic step is a long double
// operation (x87 registers, 64-bit significand under both control words used
// here). Status reads take the value just computed as an input operand, so the
// compiler cannot move the computation past the read.
#include "tests/support/x87_road.h"

#include <array>
#include <cstring>
#include <vector>

namespace kalvit::hwref {
namespace {

// Converts a temperature text to the other scale by parsing it to an extended value, narrowing
// that to a double, applying the formula, narrowing again and formatting the result. Parsing runs
// with every exception masked and judges failure from the sticky flags; narrowing needs the
// default word, whose unmasked overflow turns an oversized double into an error class. The x87
// control word and flags are therefore shared state, saved, cleared and restored around each
// phase. Parsing and formatting both scale through one lazily built table of powers of ten.
// ConvertText brackets a single conversion with EnterDefaultUnit and LeaveDefaultUnit; callers of
// ConvertTextInDefaultUnit must do that themselves.
constexpr std::uint16_t kDefaultWord = 0x1332;
constexpr std::uint16_t kReadingWord = 0x133F;

// Status word bits.
constexpr std::uint16_t kInvalid = 0x0001;
constexpr std::uint16_t kZeroDivide = 0x0004;
constexpr std::uint16_t kOverflow = 0x0008;
constexpr std::uint16_t kUnderflow = 0x0010;
constexpr std::uint16_t kErrorSummary = 0x0080;

// ---- unit access --------------------------------------------------------

std::uint16_t ControlWord() {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word) : : "memory");
  return word;
}

void LoadControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word) : "memory"); }

void ClearFlags() { asm volatile("fnclex" : : : "memory"); }

// FNINIT, then the given control word.
void Reinitialise(std::uint16_t word) { asm volatile("fninit\n\tfldcw %0" : : "m"(word) : "memory"); }

// The status word once `value` has been computed.
std::uint16_t StatusAfter(long double value) {
  std::uint16_t status = 0;
  asm volatile("fnstsw %0" : "=am"(status) : "f"(value) : "memory");
  return status;
}

// FRNDINT: round to an integral value under the rounding control.
long double RoundToInteger(long double value) {
  asm volatile("frndint" : "+t"(value));
  return value;
}

// FISTP m64 of an integral value below 2^63.
std::uint64_t ToUnsigned(long double integral) {
  std::int64_t result = 0;
  // FISTP pops the register stack, so the clobber of "st" tells the compiler that the input
  // register is gone.
  asm volatile("fistpll %0" : "=m"(result) : "t"(integral) : "st");
  return static_cast<std::uint64_t>(result);
}

// Which class an unmasked hardware exception raises; the order follows the
// unit's priority (invalid before zero-divide before overflow/underflow).
ErrorClass ClassOfStatus(std::uint16_t status) {
  // Looks at the flags alone, not at which are masked, so it is meaningful only once the error
  // summary bit is known to be set.
  if (status & kInvalid) return ErrorClass::kInvalidOp;
  if (status & kZeroDivide) return ErrorClass::kZeroDivide;
  if (status & kOverflow) return ErrorClass::kOverflow;
  if (status & kUnderflow) return ErrorClass::kUnderflow;
  return ErrorClass::kInvalidOp;  // stack fault, inexact
}

// ---- power-of-ten table -------------------------------------------------

// Little-endian base-2^32 integer, just enough for exact powers of ten.
using BigInt = std::vector<std::uint32_t>;

// A zero carry is not appended, so starting from 1 the top limb stays nonzero, which BitLength
// relies on.
void MultiplyBy10(BigInt& n) {
  std::uint64_t carry = 0;
  for (auto& limb : n) {
    const std::uint64_t product = std::uint64_t{limb} * 10u + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) n.push_back(static_cast<std::uint32_t>(carry));
}

// There is no bounds check; `bit` must lie below 32 times the limb count.
bool BitAt(const BigInt& n, std::size_t bit) { return (n[bit / 32] >> (bit % 32)) & 1u; }

// Counts the full lower limbs, then the used bits of the top one: 10^10 is 0x2540BE400, two limbs,
// so 32 + 2 = 34. An empty number is not allowed.
std::size_t BitLength(const BigInt& n) {
  std::size_t bits = (n.size() - 1) * 32;
  for (std::uint32_t top = n.back(); top != 0; top >>= 1) ++bits;
  return bits;
}

// The extended value nearest to the integer n (ties to even).
long double NearestExtended(const BigInt& n) {
  const std::size_t length = BitLength(n);
  // Up to 64 bits fit the significand, so the conversion is exact; this covers the powers through
  // 10^19.
  if (length <= 64) {
    std::uint64_t exact = n[0];
    if (n.size() > 1) exact |= std::uint64_t{n[1]} << 32;
    return static_cast<long double>(exact);
  }
  const std::size_t dropped = length - 64;
  std::uint64_t significand = 0;
  for (std::size_t i = 0; i < 64; ++i) significand |= std::uint64_t{BitAt(n, dropped + i)} << i;
  // `half` is the highest dropped bit and `below` tells whether a lower one is set. Together they
  // separate less than half, an exact tie and more than half.
  const bool half = BitAt(n, dropped - 1);
  bool below = false;
  for (std::size_t i = 0; i + 1 < dropped && !below; ++i) below = BitAt(n, i);
  int exponent = static_cast<int>(length) - 1;
  // Rounds up above the tie, and on the tie only when the significand is odd, which makes it even.
  if (half && (below || (significand & 1u))) {
    if (++significand == 0) {  // carried out of the top: 2^64
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  // The exponent field is biased by 16383, and the significand carries its leading 1 explicitly in
  // bit 63.
  return FromBits({significand, static_cast<std::uint16_t>(exponent + 16383)});
}

// Splits a power m below 5120 into three factors: 10^(m % 32), 10^(32k) with k up to 15, and
// 10^(512k) with k up to 9. For 4999 these are 10^7, 10^384 and 10^4608.
struct PowerTable {
  std::array<long double, 32> units{};
  std::array<long double, 16> steps32{};
  std::array<long double, 10> steps512{};
};

PowerTable BuildPowerTable() {
  PowerTable table;
  BigInt power{1};
  // Each entry is rounded once from the exact integer, so no error accumulates from one power to
  // the next.
  for (int p = 0; p <= 9 * 512; ++p) {
    if (p < 32) table.units[static_cast<std::size_t>(p)] = NearestExtended(power);
    if (p % 32 == 0 && p / 32 < 16) table.steps32[static_cast<std::size_t>(p / 32)] = NearestExtended(power);
    if (p % 512 == 0) table.steps512[static_cast<std::size_t>(p / 512)] = NearestExtended(power);
    MultiplyBy10(power);
  }
  return table;
}

const PowerTable& Table() {
  static const PowerTable table = BuildPowerTable();
  return table;
}

// ---- reading helpers ----------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Quotes the whole source, including anything after a NUL at which the cursor stopped.
std::string RejectionMessage(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 40);
  message += '\'';
  message += text;
  message += "' is not a valid floating point value";
  return message;
}

// A cursor over the text up to its end or first NUL.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  bool PeekIs(char c) const { return !AtEnd() && text_[pos_] == c; }
  bool PeekDigit() const { return !AtEnd() && IsDigit(text_[pos_]); }
  void Step() { ++pos_; }
  std::size_t Position() const { return pos_; }
  void SkipBlanks() {
    while (PeekIs(' ')) ++pos_;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// A := A x 10 + digit, each step rounded; returns the number of digits taken.
long double TakeDigits(Cursor& cursor, long double a, std::int64_t& count) {
  // The new value is returned while the digits are added to `count`, which the caller starts at
  // zero. Continuing with the same `a` after the separator reads "12.5" as 125 with one fraction
  // digit.
  while (cursor.PeekDigit()) {
    a = a * 10.0L;
    a = a + static_cast<long double>(cursor.Peek() - '0');
    cursor.Step();
    ++count;
  }
  return a;
}

// Exponent digits after "E": X := X x 10 + digit, stopping at the first
// non-digit or right after the digit that brings X to 500 or more.
int TakeExponent(Cursor& cursor) {
  int x = 0;
  while (cursor.PeekDigit()) {
    x = x * 10 + (cursor.Peek() - '0');
    cursor.Step();
    // Stopping here bounds X at 4999, reached from 499 and a final 9. In "1E5000" the last 0 stays
    // unread, and the caller then rejects the text.
    if (x >= 500) break;
  }
  return x;
}

// ---- writing helpers ----------------------------------------------------

// Rounds 18 digits to 15: half-up at the 16th, carries, no trailing zeros.
void RoundTo15(std::string& digits, int& exponent) {
  // Only the 16th digit decides; the 17th and 18th are ignored.
  const bool up = digits[15] >= '5';
  digits.resize(15);
  if (up) {
    while (!digits.empty() && digits.back() == '9') digits.pop_back();
    // All fifteen digits were 9, so the value becomes the next power of ten: digits "1" with the
    // exponent one higher.
    if (digits.empty()) {
      digits = "1";
      ++exponent;
    } else {
      ++digits.back();
    }
  } else {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
  }
}

}  // namespace

const char* ClassName(ErrorClass error) {
  switch (error) {
    case ErrorClass::kNone:
      return "";
    case ErrorClass::kConvertError:
      return "EConvertError";
    case ErrorClass::kInvalidOp:
      return "EInvalidOp";
    case ErrorClass::kZeroDivide:
      return "EZeroDivide";
    case ErrorClass::kOverflow:
      return "EOverflow";
    case ErrorClass::kUnderflow:
      return "EUnderflow";
  }
  return "?";
}

// A conversion error yields an empty string here because its message quotes the source and comes
// from NumberFromText.
const char* MessageOf(ErrorClass error) {
  switch (error) {
    case ErrorClass::kInvalidOp:
      return "Invalid floating point operation";
    case ErrorClass::kZeroDivide:
      return "Floating point division by zero";
    case ErrorClass::kOverflow:
      return "Floating point overflow";
    case ErrorClass::kUnderflow:
      return "Floating point underflow";
    case ErrorClass::kNone:
    case ErrorClass::kConvertError:
      break;
  }
  return "";
}

// A long double occupies more than ten bytes in memory; the first ten hold the value and the
// padding is ignored.
ExtendedBits BitsOf(long double value) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &value, sizeof value);
  ExtendedBits bits;
  std::memcpy(&bits.significand, bytes, 8);
  std::memcpy(&bits.signExponent, bytes + 8, 2);
  return bits;
}

long double FromBits(ExtendedBits bits) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &bits.significand, 8);
  std::memcpy(bytes + 8, &bits.signExponent, 2);
  long double value = 0.0L;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// These accessors do not check k: it must be 0 to 31 here, 0 to 15 for Step32 and 0 to 9 for
// Step512.
long double Units(int k) { return Table().units[static_cast<std::size_t>(k)]; }
long double Step32(int k) { return Table().steps32[static_cast<std::size_t>(k)]; }
long double Step512(int k) { return Table().steps512[static_cast<std::size_t>(k)]; }

long double ScaleByPowerOfTen(long double a, int n) {
  if (n == 0) return a;
  // The table ends at 10^5119, so anything lower gives zero whatever `a` is. There is no matching
  // check above: n must stay below 5120.
  if (n <= -5120) return 0.0L;
  const bool divide = n < 0;
  const int m = divide ? -n : n;
  const PowerTable& table = Table();
  const long double unit = table.units[static_cast<std::size_t>(m % 32)];
  // Negative powers divide by the exact or nearest 10^k, since 10^-k has no finite binary form.
  // Each of the up to three steps rounds, so their order affects the last bits.
  a = divide ? a / unit : a * unit;
  if ((m / 32) % 16 != 0) {
    const long double step = table.steps32[static_cast<std::size_t>((m / 32) % 16)];
    a = divide ? a / step : a * step;
  }
  if (m / 512 != 0) {
    const long double step = table.steps512[static_cast<std::size_t>(m / 512)];
    a = divide ? a / step : a * step;
  }
  return a;
}

ReadOutcome NumberFromText(std::string_view text, char separator) {
  Table();  // built before the flags are watched
  const std::uint16_t saved = ControlWord();
  ClearFlags();
  LoadControlWord(kReadingWord);

  Cursor cursor(text);
  long double a = 0.0L;
  bool ok = true;
  cursor.SkipBlanks();
  bool negative = false;
  if (cursor.PeekIs('+') || cursor.PeekIs('-')) {
    negative = cursor.PeekIs('-');
    cursor.Step();
  }
  const std::size_t start = cursor.Position();
  std::int64_t integerDigits = 0;
  a = TakeDigits(cursor, a, integerDigits);
  std::int64_t scale = 0;
  if (cursor.PeekIs(separator)) {
    cursor.Step();
    std::int64_t fractionDigits = 0;
    a = TakeDigits(cursor, a, fractionDigits);
    scale = -fractionDigits;
  }
  // Neither a digit nor a separator followed the sign. A lone separator passes and reads as zero;
  // "- 5" fails because blanks after the sign are not skipped.
  if (cursor.Position() == start) ok = false;
  if (ok && (cursor.PeekIs('E') || cursor.PeekIs('e'))) {
    cursor.Step();
    bool minus = false;
    if (cursor.PeekIs('+') || cursor.PeekIs('-')) {
      minus = cursor.PeekIs('-');
      cursor.Step();
    }
    // With no digits after the E the exponent is 0, so "1E" reads as 1.
    const int x = TakeExponent(cursor);
    scale += minus ? -x : x;
  }
  if (ok) {
    cursor.SkipBlanks();
    if (!cursor.AtEnd()) ok = false;
  }
  if (ok) {
    // Clamping before the cast keeps a very long fraction within int, and -5120 already gives
    // zero.
    const int n = scale <= -5120 ? -5120 : static_cast<int>(scale);
    a = ScaleByPowerOfTen(a, n);
    if (negative) a = -a;
  }
  const std::uint16_t status = StatusAfter(a);
  // "1E4999" overflows even the extended range and is rejected as text; underflow and inexact
  // results are accepted.
  if (status & (kOverflow | kInvalid)) ok = false;

  // Flags must go first: a sticky overflow would become a pending exception as soon as the saved
  // word unmasks it.
  ClearFlags();
  LoadControlWord(saved);
  ReadOutcome outcome;
  outcome.accepted = ok;
  if (ok) {
    outcome.value = a;
  } else {
    outcome.message = RejectionMessage(text);
  }
  return outcome;
}

Decimal DecimalFormOf(long double value) {
  Decimal form;
  const ExtendedBits bits = BitsOf(value);
  const int field = bits.signExponent & 0x7FFF;
  const bool sign = (bits.signExponent & 0x8000) != 0;
  if (field == 0) return form;  // zero or extended subnormal; sign dropped
  if (field == 0x7FFF) {
    // The extreme exponents -0x8000 and 0x7FFF mark NaN and infinity for NumberToText.
    const bool nan = (bits.significand & (std::uint64_t{1} << 63)) != 0 && (bits.significand << 1) != 0;
    form.exponent = nan ? static_cast<std::int16_t>(-0x8000) : std::int16_t{0x7FFF};
    form.negative = nan ? false : sign;
    return form;
  }
  const int e2 = field - 16383;
  // 19728 / 65536 approximates log10(2), so this estimates the decimal exponent from the binary
  // one. For 212, e2 is 7 and the estimate 3; scaling by 10^15 gives the 18-digit
  // 212000000000000000.
  int exponent = ((e2 * 19728) >> 16) + 1;
  const long double magnitude = value < 0 ? -value : value;
  long double n = RoundToInteger(ScaleByPowerOfTen(magnitude, 18 - exponent));
  // The estimate can be one too low. For 1000 it is 3, scaling gives 10^18, and dividing by ten
  // restores 18 digits with exponent 4.
  if (n >= 1e18L) {
    n = n / 10.0L;
    ++exponent;
  }
  // The division by ten may have left a fraction.
  n = RoundToInteger(n);
  std::uint64_t integer = ToUnsigned(n);
  std::string digits(18, '0');
  for (int i = 17; i >= 0; --i) {
    digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + integer % 10);
    integer /= 10;
  }
  RoundTo15(digits, exponent);
  form.exponent = static_cast<std::int16_t>(exponent);
  form.negative = sign;
  form.digits = digits;
  return form;
}

std::string NumberToText(long double value, char separator) {
  const Decimal form = DecimalFormOf(value);
  if (form.exponent == 0x7FFF) return form.negative ? "-INF" : "INF";
  if (form.exponent == -0x8000) return "NAN";
  std::string text;
  if (form.negative) text += '-';
  const int e = form.exponent;
  const std::string& d = form.digits;
  // The value is 0.d1d2... x 10^e, so scientific form prints e - 1: 10^15 has e = 16 and gives
  // "1E15", while 0.0001 has e = -3 and stays plain.
  if (e > 15 || e < -3) {
    text += d.empty() ? '0' : d[0];
    if (d.size() > 1) {
      text += separator;
      text.append(d, 1);
    }
    text += 'E';
    if (e - 1 < 0) text += '-';
    text += std::to_string(e - 1 < 0 ? 1 - e : e - 1);
  } else if (e <= 0) {
    text += '0';
    if (d.empty()) return text;
    text += separator;
    text.append(static_cast<std::size_t>(-e), '0');
    text += d;
  } else {
    const auto whole = static_cast<std::size_t>(e);
    // Pads with zeros when there are fewer digits than whole places: "1" with e = 4 becomes
    // "1000".
    for (std::size_t i = 0; i < whole; ++i) text += i < d.size() ? d[i] : '0';
    if (d.size() > whole) {
      text += separator;
      text.append(d, whole);
    }
  }
  return text;
}

DoubleOutcome Narrow(long double value) {
  DoubleOutcome outcome;
  std::uint16_t status = 0;
  // An unmasked exception leaves the destination and the stack untouched and
  // pending; FNINIT then clears it, as the run time does before raising.
  asm volatile(
      "fldt %[src]\n\t"
      "fstpl %[dst]\n\t"
      "fnstsw %%ax\n\t"
      "testb $0x80, %%al\n\t"
      "jz 1f\n\t"
      "fninit\n\t"
      "fldcw %[word]\n"
      "1:"
      : [dst] "=m"(outcome.value), "=a"(status)
      : [src] "m"(value), [word] "m"(kDefaultWord)
      : "memory", "cc");
  // The summary bit is set only by an unmasked exception, so `value` is meaningful only when no
  // error is reported. Callers must have the default word loaded, or an overflow would pass as
  // infinity.
  if (status & kErrorSummary) outcome.error = ClassOfStatus(status);
  return outcome;
}

DoubleOutcome ToFahrenheit(double celsius) {
  // The steps stay within extended range for any finite double, so an overflow shows up in Narrow.
  // 100 goes through 900 and 180 to 212.
  long double x = celsius;
  x = x * 9.0L;
  x = x / 5.0L;
  x = x + 32.0L;
  return Narrow(x);
}

DoubleOutcome ToCelsius(double fahrenheit) {
  long double x = fahrenheit;
  x = x - 32.0L;
  x = x * 5.0L;
  x = x / 9.0L;
  return Narrow(x);
}

RoadOutcome ConvertText(Direction direction, std::string_view source, char separator) {
  if (source.empty()) return RoadOutcome{};
  const std::uint16_t callerWord = EnterDefaultUnit();
  RoadOutcome outcome = ConvertTextInDefaultUnit(direction, source, separator);
  LeaveDefaultUnit(callerWord);
  return outcome;
}

std::uint16_t EnterDefaultUnit() {
  // The word must be read before FNINIT resets it. FNINIT also empties the register stack, so the
  // caller cannot keep x87 values across this call.
  const std::uint16_t callerWord = ControlWord();
  Reinitialise(kDefaultWord);
  return callerWord;
}

void LeaveDefaultUnit(std::uint16_t callerWord) { Reinitialise(callerWord); }

RoadOutcome ConvertTextInDefaultUnit(Direction direction, std::string_view source, char separator) {
  RoadOutcome outcome;
  if (source.empty()) return outcome;
  const ReadOutcome read = NumberFromText(source, separator);
  if (!read.accepted) {
    outcome.error = ErrorClass::kConvertError;
    outcome.text = read.message;
    return outcome;
  }
  // "1E400" parses as an extended value but overflows here, giving an overflow error rather than a
  // conversion error.
  DoubleOutcome result = Narrow(read.value);
  if (result.error == ErrorClass::kNone) {
    result = direction == Direction::CelsiusToFahrenheit ? ToFahrenheit(result.value) : ToCelsius(result.value);
  }
  if (result.error != ErrorClass::kNone) {
    outcome.error = result.error;
    outcome.text = MessageOf(result.error);
  } else {
    outcome.converted = true;
    outcome.text = NumberToText(result.value, separator);
  }
  return outcome;
}

}  // namespace kalvit::hwref

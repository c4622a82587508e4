// Software model of the x87 80-bit extended format and of the unit's control
// word and sticky exception flags.
//
// Every digit this program shows depends on how each step rounds, so the
// arithmetic is done here in integers, the same on every CPU and compiler:
// no long double, no host floating-point environment.
#pragma once

#include <cstdint>

namespace kalvit {

// An extended value as its bit pattern: sign bit 15 and biased exponent
// (bias 16383) bits 0..14 of `signExponent`, 64-bit significand with an
// explicit integer bit (bit 63).
struct Extended {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;

  static constexpr Extended FromBits(std::uint16_t signExp, std::uint64_t sig) {
    return Extended{sig, signExp};
  }
  constexpr bool IsNegative() const { return (signExponent & 0x8000u) != 0; }
  constexpr int BiasedExponent() const { return signExponent & 0x7FFF; }

  friend constexpr bool operator==(const Extended&, const Extended&) = default;
};

// Sticky exception flags, laid out as in the x87 status word (bits 0..5);
// the same bits in the control word are the masks.
enum FpuFlag : std::uint8_t {
  kFlagInvalid = 0x01,
  kFlagDenormal = 0x02,
  kFlagZeroDivide = 0x04,
  kFlagOverflow = 0x08,
  kFlagUnderflow = 0x10,
  kFlagInexact = 0x20,
};
inline constexpr std::uint8_t kAllFlags = 0x3F;

// 64-bit precision, round to nearest; invalid, zero-divide and overflow raise.
inline constexpr std::uint16_t kDefaultControlWord = 0x1332;
// Everything masked: number reading inspects the flags instead.
inline constexpr std::uint16_t kReadingControlWord = 0x133F;

// The floating-point unit: control word, sticky flags and the operations.
// Each operation rounds once, under the control word in force, and ORs the
// exceptions it meets into the flags. An exception whose mask bit is clear
// delivers no result: the unit is reinitialised (flags cleared, default
// control word) and the matching error is thrown (EInvalidOp, EZeroDivide,
// EOverflow, EUnderflow from core/errors.h).
class Fpu {
 public:
  Fpu() = default;

  std::uint16_t ControlWord() const { return controlWord_; }
  void SetControlWord(std::uint16_t word) { controlWord_ = word; }
  std::uint8_t Flags() const { return flags_; }
  void ClearFlags() { flags_ = 0; }
  // FNINIT followed by loading the default control word.
  void Reinitialise() {
    flags_ = 0;
    controlWord_ = kDefaultControlWord;
  }

  inline Extended Add(Extended a, Extended b);
  inline Extended Sub(Extended a, Extended b);
  inline Extended Mul(Extended a, Extended b);
  inline Extended Div(Extended a, Extended b);
  // Round to an integral value under the rounding control (FRNDINT).
  Extended RoundToInteger(Extended a);

  Extended FromInt64(std::int64_t v);  // exact (FILD)
  inline Extended FromDouble(double v);  // exact widening (FLD m64)
  // Narrowing to a double under the control word (FST m64).
  inline double ToDouble(Extended a);
  // Round to a 64-bit integer under the rounding control (FISTP m64);
  // out of range or NaN gives the integer indefinite 0x8000000000000000.
  std::int64_t ToInt64(Extended a);
  // -1, 0, +1 for less, equal, greater; 2 for unordered (FCOM semantics for flags).
  int Compare(Extended a, Extended b);

 private:
  // ORs `raised` into the sticky flags; throws for any unmasked one.
  void Signal(std::uint8_t raised) {
    flags_ = static_cast<std::uint8_t>(flags_ | raised);
    const unsigned unmasked = raised & ~controlWord_ & kAllFlags;
    if (unmasked != 0) [[unlikely]]
      ThrowUnmasked(unmasked);
  }
  // Reinitialises the unit and throws the error of the highest-priority
  // unmasked exception.
  [[noreturn]] void ThrowUnmasked(unsigned unmasked);

  // Every case of the operations; the inline ones above take the common one
  // (normal operands and result, 64 bits, to nearest) themselves.
  Extended AddGeneral(Extended a, Extended b);
  Extended SubGeneral(Extended a, Extended b);
  Extended MulGeneral(Extended a, Extended b);
  Extended DivGeneral(Extended a, Extended b);
  double ToDoubleGeneral(Extended a);
  Extended FromDoubleGeneral(double v);

  std::uint16_t controlWord_ = kDefaultControlWord;
  std::uint8_t flags_ = 0;
};

// Sign operations are exact and raise nothing (FCHS, FABS).
constexpr Extended Negate(Extended a) {
  return Extended{a.significand, static_cast<std::uint16_t>(a.signExponent ^ 0x8000u)};
}
constexpr Extended Abs(Extended a) {
  return Extended{a.significand, static_cast<std::uint16_t>(a.signExponent & 0x7FFFu)};
}

namespace fast {

__extension__ typedef unsigned __int128 U128;

// 64-bit precision, round to nearest: the control word of the common case.
constexpr bool NearestFull(std::uint16_t controlWord) { return (controlWord & 0x0F00u) == 0x0300u; }

// Normal: exponent field 1..0x7FFE and the integer bit set.
constexpr bool IsPlainNormal(Extended a) {
  const unsigned exp = a.signExponent & 0x7FFFu;
  return exp - 1u < 0x7FFEu && (a.significand >> 63) != 0;
}

// Rounds m (bit 127 set) x 2^(exp - 16383 - 127) to 64 bits, to nearest
// even, when the result is normal: false when exp lies outside 1..0x7FFD and
// the general path must decide.
inline bool RoundNormal(bool negative, int exp, U128 m, Extended& result, std::uint8_t& flags) {
  if (exp < 1 || exp >= 0x7FFE) return false;
  auto keep = static_cast<std::uint64_t>(m >> 64);
  const auto tail = static_cast<std::uint64_t>(m);
  const std::uint64_t half = 1ull << 63;
  keep += (tail > half || (tail == half && (keep & 1u) != 0)) ? 1u : 0u;
  if (keep == 0) {  // 0xFFFF...F rounded up: the next binade
    keep = half;
    ++exp;
  }
  flags = tail != 0 ? kFlagInexact : 0;
  result = Extended::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exp), keep);
  return true;
}

// (sa x 2^64) / sb for significands with bit 63 set: the quotient (64 or 65
// bits) and the remainder. On x86-64 one DIVQ after taking out the 65th bit,
// as the generic 128-bit division would need a library call.
inline U128 DivideSignificands(std::uint64_t sa, std::uint64_t sb, std::uint64_t& remainder) {
#if defined(__x86_64__)
  const bool high = sa >= sb;                       // the 65th quotient bit
  const std::uint64_t upper = high ? sa - sb : sa;  // < sb, so DIVQ cannot fault
  std::uint64_t quotient;
  std::uint64_t rest;
  __asm__("divq %4" : "=a"(quotient), "=d"(rest) : "a"(std::uint64_t{0}), "d"(upper), "rm"(sb) : "cc");
  remainder = rest;
  return (U128{high} << 64) | quotient;
#else
  const U128 dividend = U128{sa} << 64;
  const U128 quotient = dividend / sb;
  remainder = static_cast<std::uint64_t>(dividend - quotient * sb);
  return quotient;
#endif
}

// The exact quotient with one more bit and a sticky bit, normalised to bit
// 127; `shift` receives the normalising shift.
inline U128 QuotientBits(std::uint64_t sa, std::uint64_t sb, int& shift) {
  std::uint64_t remainder = 0;
  const U128 quotient = DivideSignificands(sa, sb, remainder);  // 64 or 65 bits
  const bool extraBit = remainder >= sb - remainder;            // 2r >= sb without overflow
  if (extraBit) remainder = remainder - (sb - remainder);
  const U128 q = (quotient << 2) | (U128{extraBit} << 1) | (remainder != 0 ? 1u : 0u);
  const auto high = static_cast<std::uint64_t>(q >> 64);  // q >= 2^64: never 0
  shift = __builtin_clzll(high);
  return q << shift;
}

// The exact signed sum of two significands, a the larger magnitude, aligned
// at a's exponent with bit 126 for a's integer bit (room for a carry); what
// b loses to the alignment survives as a sticky bit 0. The result's sign is a's.
inline U128 AlignedSum(int ea, std::uint64_t sa, bool aNegative, int eb, std::uint64_t sb, bool bNegative) {
  const int distance = ea - eb;
  const U128 wideA = U128{sa} << 63;  // top bit at 126: room for a carry
  U128 wideB = U128{sb} << 63;
  if (distance >= 127) {
    wideB = 1;  // only a sticky bit is left
  } else if (distance > 0) {
    const bool lost = (wideB & ((U128{1} << distance) - 1)) != 0;
    wideB = (wideB >> distance) | (lost ? 1u : 0u);
  }
  const U128 sum = aNegative == bNegative ? wideA + wideB : wideA - wideB;
  return sum;
}

// The rounded sum of two normal values, `bNegative` the sign b takes in it;
// false when the sum is zero or not normal and the general path must decide.
inline bool AddNormal(Extended a, Extended b, bool bNegative, Extended& result, std::uint8_t& flags) {
  int ea = a.BiasedExponent();
  int eb = b.BiasedExponent();
  std::uint64_t sa = a.significand;
  std::uint64_t sb = b.significand;
  bool aNegative = a.IsNegative();
  if (eb > ea || (eb == ea && sb > sa)) {  // a is the larger magnitude
    const int e = ea;
    ea = eb;
    eb = e;
    const std::uint64_t sig = sa;
    sa = sb;
    sb = sig;
    const bool sign = aNegative;
    aNegative = bNegative;
    bNegative = sign;
  }
  const U128 sum = AlignedSum(ea, sa, aNegative, eb, sb, bNegative);
  if (sum == 0) return false;
  const auto high = static_cast<std::uint64_t>(sum >> 64);
  const int shift = high != 0 ? __builtin_clzll(high) : 64 + __builtin_clzll(static_cast<std::uint64_t>(sum));
  return RoundNormal(aNegative, ea + 1 - shift, sum << shift, result, flags);
}

}  // namespace fast

inline Extended Fpu::Add(Extended a, Extended b) {
  if (fast::NearestFull(controlWord_) && fast::IsPlainNormal(a) && fast::IsPlainNormal(b)) [[likely]] {
    Extended result;
    std::uint8_t flags = 0;
    if (fast::AddNormal(a, b, b.IsNegative(), result, flags)) {
      Signal(flags);
      return result;
    }
  }
  return AddGeneral(a, b);
}

inline Extended Fpu::Sub(Extended a, Extended b) {
  if (fast::NearestFull(controlWord_) && fast::IsPlainNormal(a) && fast::IsPlainNormal(b)) [[likely]] {
    Extended result;
    std::uint8_t flags = 0;
    if (fast::AddNormal(a, b, !b.IsNegative(), result, flags)) {
      Signal(flags);
      return result;
    }
  }
  return SubGeneral(a, b);
}

inline Extended Fpu::Mul(Extended a, Extended b) {
  if (fast::NearestFull(controlWord_) && fast::IsPlainNormal(a) && fast::IsPlainNormal(b)) [[likely]] {
    const fast::U128 product = fast::U128{a.significand} * b.significand;  // in [2^126, 2^128)
    const int top = static_cast<int>(product >> 127);
    const int exp = a.BiasedExponent() + b.BiasedExponent() - 16383 + top;
    Extended result;
    std::uint8_t flags = 0;
    if (fast::RoundNormal(a.IsNegative() != b.IsNegative(), exp, product << (1 - top), result, flags)) {
      Signal(flags);
      return result;
    }
  }
  return MulGeneral(a, b);
}

inline Extended Fpu::Div(Extended a, Extended b) {
  if (fast::NearestFull(controlWord_) && fast::IsPlainNormal(a) && fast::IsPlainNormal(b)) [[likely]] {
    int shift = 0;
    const fast::U128 m = fast::QuotientBits(a.significand, b.significand, shift);
    const int exp = a.BiasedExponent() - b.BiasedExponent() + 16383 + 61 - shift;
    Extended result;
    std::uint8_t flags = 0;
    if (fast::RoundNormal(a.IsNegative() != b.IsNegative(), exp, m, result, flags)) {
      Signal(flags);
      return result;
    }
  }
  return DivGeneral(a, b);
}

// A normal double widens by moving its fields: nothing to round or raise.
inline Extended Fpu::FromDouble(double v) {
  const auto bits = __builtin_bit_cast(std::uint64_t, v);
  const auto exp = static_cast<unsigned>((bits >> 52) & 0x7FF);
  if (exp - 1u < 0x7FEu) [[likely]] {
    const auto sign = static_cast<unsigned>((bits >> 63) << 15);
    return Extended::FromBits(static_cast<std::uint16_t>(sign | (exp - 1023u + 16383u)),
                              (1ull << 63) | (bits << 11));
  }
  return FromDoubleGeneral(v);
}

// Narrowing of a normal value that stays a normal double, to nearest: the
// low 11 significand bits are rounded off; a carry out of 53 bits raises
// the exponent field by itself.
//   1 + 2^-53 (tie, even below) -> 1;  1 + 3 x 2^-54 -> 1 + 2^-52
inline double Fpu::ToDouble(Extended a) {
  constexpr int kMinExp = 16383 - 1022;
  constexpr int kMaxExp = 16383 + 1023;
  const int exp = a.BiasedExponent();
  if (((controlWord_ >> 10) & 3u) == 0 && exp >= kMinExp && exp < kMaxExp && (a.significand >> 63) != 0)
      [[likely]] {
    const std::uint64_t tail = a.significand & 0x7FF;
    std::uint64_t keep = a.significand >> 11;  // 53 bits, integer bit included
    keep += (tail > 0x400 || (tail == 0x400 && (keep & 1u) != 0)) ? 1u : 0u;
    const auto biased = static_cast<std::uint64_t>(exp - kMinExp);
    const std::uint64_t bits = (a.IsNegative() ? 1ull << 63 : 0) + (biased << 52) + keep;
    Signal(tail != 0 ? kFlagInexact : 0);
    return __builtin_bit_cast(double, bits);
  }
  return ToDoubleGeneral(a);
}

}  // namespace kalvit

// Software model of the x87 80-bit extended format and of the unit's control
// word and sticky exception flags.
//
// Every digit this program shows depends on how each step rounds, so the
// arithmetic is done here in integers, the same on every CPU and compiler:
// no long double, no host floating-point environment.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "core/platform.h"

namespace kalvit {

// Exponent field of the extended format: bias, all-ones (infinity and NaN)
// and the sign bit above it in `signExponent`.
inline constexpr int kExtendedBias = 16383;
inline constexpr std::uint16_t kExponentMask = 0x7FFF;
inline constexpr std::uint16_t kSignBit = 0x8000;

// An extended value as its bit pattern: sign bit 15 and biased exponent
// (bias kExtendedBias) bits 0..14 of `signExponent`, 64-bit significand with
// an explicit integer bit (bit 63).
struct Extended {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;

  static constexpr Extended FromBits(std::uint16_t signExp, std::uint64_t sig) {
    return Extended{sig, signExp};
  }
  constexpr bool IsNegative() const { return (signExponent & kSignBit) != 0; }
  constexpr int BiasedExponent() const { return signExponent & kExponentMask; }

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

// The control word's fields besides the masks (bits 0..5).
namespace control {

// Rounding control, bits 10..11.
enum Rounding : unsigned { kNearest = 0, kDown = 1, kUp = 2, kTowardZero = 3 };
constexpr unsigned RoundingOf(std::uint16_t controlWord) { return (controlWord >> 10) & 3u; }

// Significand bits kept by add, sub, mul and div: precision control, bits
// 8..9 (0: 24, 2: 53, 3: 64; the reserved 1 behaves as 64).
constexpr int PrecisionOf(std::uint16_t controlWord) {
  const unsigned field = (controlWord >> 8) & 3u;
  return field == 0 ? 24 : field == 2 ? 53 : 64;
}

// 64-bit precision and rounding to nearest: the common case, taken inline.
// (One comparison: rounding field kNearest, precision field 3.)
constexpr bool IsNearestFull(std::uint16_t controlWord) { return (controlWord & 0x0F00u) == 0x0300u; }

}  // namespace control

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
  // Addition and subtraction: `negateB` gives b the other sign.
  Extended AddGeneral(Extended a, Extended b, bool negateB);
  Extended MulGeneral(Extended a, Extended b);
  Extended DivGeneral(Extended a, Extended b);
  double ToDoubleGeneral(Extended a);
  Extended FromDoubleGeneral(double v);

  std::uint16_t controlWord_ = kDefaultControlWord;
  std::uint8_t flags_ = 0;
};

// Sign operations are exact and raise nothing (FCHS, FABS).
constexpr Extended Negate(Extended a) {
  return Extended{a.significand, static_cast<std::uint16_t>(a.signExponent ^ kSignBit)};
}
constexpr Extended Abs(Extended a) {
  return Extended{a.significand, static_cast<std::uint16_t>(a.signExponent & kExponentMask)};
}

// The pieces every operation is built from, shared by the inline common case
// below and the general routines in extended.cpp.
namespace detail {

using platform::U128;

inline constexpr std::uint64_t kIntegerBit = 1ull << 63;

// Normal: exponent field 1..0x7FFE and the integer bit set.
constexpr bool IsPlainNormal(Extended a) {
  const unsigned exp = a.signExponent & kExponentMask;
  return exp - 1u < kExponentMask - 1u && (a.significand & kIntegerBit) != 0;
}

// The one rounding decision: whether the kept bits go up by one unit, from
// the bit below them (`roundBit`), whether anything below that is set
// (`sticky`) and whether the kept bits are odd. Every rounding of the
// model, to any precision or to an integer, asks here.
//   nearest: ...0|1000 stays (tie, even); ...1|1000 goes up; ...0|1001 goes up
constexpr bool RoundsUp(unsigned rounding, bool negative, bool odd, bool roundBit, bool sticky) {
  switch (rounding) {
    case control::kNearest:
      return roundBit && (sticky || odd);
    case control::kDown:
      return negative && (roundBit || sticky);
    case control::kUp:
      return !negative && (roundBit || sticky);
    default:
      return false;
  }
}

// Rounds m (bit 127 set) x 2^(exp - kExtendedBias - 127) to 64 bits, to
// nearest, when the result is normal; false when exp lies outside 1..0x7FFD
// and the general rounding must decide. Used by the inline operations and
// by the general rounding for its common case alike.
inline bool RoundNormal(bool negative, int exp, U128 m, Extended& result, std::uint8_t& flags) {
  if (exp < 1 || exp >= kExponentMask - 1) return false;
  std::uint64_t keep = platform::High(m);
  const std::uint64_t tail = platform::Low(m);
  if (RoundsUp(control::kNearest, negative, (keep & 1u) != 0, (tail >> 63) != 0, (tail << 1) != 0)) ++keep;
  if (keep == 0) {  // 0xFFFF...F rounded up: the next binade
    keep = kIntegerBit;
    ++exp;
  }
  flags = tail != 0 ? kFlagInexact : 0;
  result = Extended::FromBits(static_cast<std::uint16_t>((negative ? kSignBit : 0) | exp), keep);
  return true;
}

// The exact product of two significands with bit 63 set, normalised to bit
// 127 (lossless: the product has 127 or 128 bits); `carry` is 1 when it had
// 128 bits, i.e. the exponent goes one up.
inline U128 ProductBits(std::uint64_t sa, std::uint64_t sb, int& carry) {
  const U128 product = platform::MultiplyWide(sa, sb);  // in [2^126, 2^128)
  carry = static_cast<int>(platform::High(product) >> 63);
  return product << (1 - carry);
}
// Biased exponent of a product whose ProductBits carried `carry`.
constexpr int ProductExponent(int ea, int eb, int carry) { return ea + eb - kExtendedBias + carry; }

// The exact quotient of two significands with bit 63 set (sa x 2^64 / sb),
// with one more bit and a sticky bit, normalised to bit 127; `shift`
// receives the normalising shift.
inline U128 QuotientBits(std::uint64_t sa, std::uint64_t sb, int& shift) {
  const bool high = sa >= sb;                       // the 65th quotient bit
  const std::uint64_t upper = high ? sa - sb : sa;  // < sb: the rest fits 64 bits
  std::uint64_t remainder = 0;
  const std::uint64_t low = platform::DivideWide(upper, 0, sb, remainder);
  const U128 quotient = (U128{high ? 1u : 0u} << 64) | low;
  const bool extraBit = remainder >= sb - remainder;  // 2r >= sb without overflow
  if (extraBit) remainder = remainder - (sb - remainder);
  const U128 q = (quotient << 2) | (U128{extraBit ? 1u : 0u} << 1) | U128{remainder != 0 ? 1u : 0u};
  shift = std::countl_zero(platform::High(q));  // q >= 2^64: never 64
  return q << shift;
}
// Biased exponent of a quotient whose QuotientBits shifted by `shift`.
constexpr int QuotientExponent(int ea, int eb, int shift) { return ea - eb + kExtendedBias + 61 - shift; }

// A sum's larger operand decides its exponent and sign.
struct SumBits {
  U128 sum;       // exact, top bit of the larger operand at 126; 0 for a zero sum
  int exp;        // the larger operand's biased exponent
  bool negative;  // the larger operand's sign
};

// The exact signed sum of two significands: the larger magnitude is aligned
// with bit 126 for its integer bit (room for a carry); what the smaller one
// loses to the alignment survives as a sticky bit 0.
inline SumBits AlignedSum(int ea, std::uint64_t sa, bool aNegative, int eb, std::uint64_t sb, bool bNegative) {
  if (eb > ea || (eb == ea && sb > sa)) {  // a becomes the larger magnitude
    std::swap(ea, eb);
    std::swap(sa, sb);
    std::swap(aNegative, bNegative);
  }
  const int distance = ea - eb;
  const U128 wideA = U128{sa} << 63;
  U128 wideB = U128{sb} << 63;
  if (distance >= 127) {
    wideB = 1;  // only a sticky bit is left
  } else if (distance > 0) {
    const bool lost = (wideB & ((U128{1} << distance) - 1)) != 0;
    wideB = (wideB >> distance) | U128{lost ? 1u : 0u};
  }
  return {aNegative == bNegative ? wideA + wideB : wideA - wideB, ea, aNegative};
}

// The rounded sum of two normal values, `bNegative` the sign b takes in it;
// false when the sum is zero or not normal and the general path must decide.
inline bool AddNormal(Extended a, Extended b, bool bNegative, Extended& result, std::uint8_t& flags) {
  const SumBits s =
      AlignedSum(a.BiasedExponent(), a.significand, a.IsNegative(), b.BiasedExponent(), b.significand, bNegative);
  if (s.sum == 0) return false;
  const int shift = platform::CountLeadingZeros(s.sum);
  return RoundNormal(s.negative, s.exp + 1 - shift, s.sum << shift, result, flags);
}

}  // namespace detail

inline Extended Fpu::Add(Extended a, Extended b) {
  if (control::IsNearestFull(controlWord_) && detail::IsPlainNormal(a) && detail::IsPlainNormal(b)) [[likely]] {
    Extended result;
    std::uint8_t flags = 0;
    if (detail::AddNormal(a, b, b.IsNegative(), result, flags)) {
      Signal(flags);
      return result;
    }
  }
  return AddGeneral(a, b, false);
}

inline Extended Fpu::Sub(Extended a, Extended b) {
  if (control::IsNearestFull(controlWord_) && detail::IsPlainNormal(a) && detail::IsPlainNormal(b)) [[likely]] {
    Extended result;
    std::uint8_t flags = 0;
    if (detail::AddNormal(a, b, !b.IsNegative(), result, flags)) {
      Signal(flags);
      return result;
    }
  }
  return AddGeneral(a, b, true);
}

inline Extended Fpu::Mul(Extended a, Extended b) {
  if (control::IsNearestFull(controlWord_) && detail::IsPlainNormal(a) && detail::IsPlainNormal(b)) [[likely]] {
    int carry = 0;
    const detail::U128 m = detail::ProductBits(a.significand, b.significand, carry);
    const int exp = detail::ProductExponent(a.BiasedExponent(), b.BiasedExponent(), carry);
    Extended result;
    std::uint8_t flags = 0;
    if (detail::RoundNormal(a.IsNegative() != b.IsNegative(), exp, m, result, flags)) {
      Signal(flags);
      return result;
    }
  }
  return MulGeneral(a, b);
}

inline Extended Fpu::Div(Extended a, Extended b) {
  if (control::IsNearestFull(controlWord_) && detail::IsPlainNormal(a) && detail::IsPlainNormal(b)) [[likely]] {
    int shift = 0;
    const detail::U128 m = detail::QuotientBits(a.significand, b.significand, shift);
    const int exp = detail::QuotientExponent(a.BiasedExponent(), b.BiasedExponent(), shift);
    Extended result;
    std::uint8_t flags = 0;
    if (detail::RoundNormal(a.IsNegative() != b.IsNegative(), exp, m, result, flags)) {
      Signal(flags);
      return result;
    }
  }
  return DivGeneral(a, b);
}

// The double format's exponent bias, in extended biased exponents: a double
// with exponent field f (1..0x7FE) has extended exponent f + kDoubleToExtendedBias.
inline constexpr int kDoubleBias = 1023;
inline constexpr int kDoubleToExtendedBias = kExtendedBias - kDoubleBias;

// A normal double widens by moving its fields: nothing to round or raise.
inline Extended Fpu::FromDouble(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const auto exp = static_cast<unsigned>((bits >> 52) & 0x7FF);
  if (exp - 1u < 0x7FEu) [[likely]] {
    const auto sign = static_cast<unsigned>((bits >> 63) << 15);
    return Extended::FromBits(static_cast<std::uint16_t>(sign | (exp + kDoubleToExtendedBias)),
                              detail::kIntegerBit | (bits << 11));
  }
  return FromDoubleGeneral(v);
}

// Narrowing of a normal value that stays a normal double, to nearest: the
// low 11 significand bits are rounded off; a carry out of 53 bits raises
// the exponent field by itself.
//   1 + 2^-53 (tie, even below) -> 1;  1 + 3 x 2^-54 -> 1 + 2^-52
inline double Fpu::ToDouble(Extended a) {
  constexpr int kMinExp = kDoubleToExtendedBias + 1;
  constexpr int kMaxExp = kDoubleToExtendedBias + 0x7FE;
  const int exp = a.BiasedExponent();
  if (control::RoundingOf(controlWord_) == control::kNearest && exp >= kMinExp && exp < kMaxExp &&
      (a.significand & detail::kIntegerBit) != 0) [[likely]] {
    const std::uint64_t tail = a.significand & 0x7FF;
    std::uint64_t keep = a.significand >> 11;  // 53 bits, integer bit included
    if (detail::RoundsUp(control::kNearest, a.IsNegative(), (keep & 1u) != 0, (tail >> 10) != 0, (tail & 0x3FF) != 0))
      ++keep;
    const auto biased = static_cast<std::uint64_t>(exp - kMinExp);
    const std::uint64_t bits = (a.IsNegative() ? 1ull << 63 : 0) + (biased << 52) + keep;
    Signal(tail != 0 ? kFlagInexact : 0);
    return std::bit_cast<double>(bits);
  }
  return ToDoubleGeneral(a);
}

}  // namespace kalvit

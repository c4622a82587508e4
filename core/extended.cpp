// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Software model of the x87 unit: integer arithmetic only, so the same bits
// and flags come out on every CPU and compiler.
//
// Shape of every operation: classify the operands; handle NaN, infinity,
// zero and unsupported encodings; otherwise compute the exact result (or
// enough of it, with a sticky bit) as a 128-bit significand and pass it to
// RoundSignificand, which applies the precision and rounding control, the
// exponent range of the destination and the underflow/overflow/inexact rules.
// The inline operations of extended_detail.h call its common case,
// RoundNormal, directly. Every rounding, there and here, splits the exact
// significand with detail::SplitForRounding and asks detail::RoundsUp whether
// the kept bits go up; so does the choice between infinity and the largest
// finite value on overflow. Flags go through Fpu::Signal, which throws for
// unmasked ones.
//
// Unsupported encodings (unnormals, pseudo-infinities, pseudo-NaNs) are
// invalid operands as on the 387 and later: IE, and the default NaN or the
// integer indefinite. Pseudo-denormals (exponent field 0, integer bit set)
// are read as the value they encode and raise DE, as denormals do.
#include "core/extended.h"

#include <bit>
#include <utility>

#include "core/errors.h"
#include "core/platform.h"

namespace kalvit {
namespace {

using detail::IsPlainNormal;
using detail::kIntegerBit;
using detail::RoundsUp;
using detail::SplitForRounding;
using detail::U128;
using namespace control;

constexpr int kBias = kExtendedBias;
constexpr std::uint16_t kExpMask = kExponentMask;
constexpr std::uint64_t kQuietBit = 0x4000000000000000ull;
// The default NaN ("real indefinite") an invalid operation delivers.
constexpr Extended kDefaultNaN = Extended::FromBits(0xFFFF, 0xC000000000000000ull);
constexpr std::int64_t kIntegerIndefinite = INT64_MIN;
constexpr std::uint64_t kDoubleDefaultNaN = 0xFFF8000000000000ull;

// A destination format, in extended biased exponents: normal results have
// `precision` significand bits and an exponent in [minExp, maxExp]; below
// minExp the quantum stays that of minExp, so a denormal keeps
// precision - (minExp - exp) bits.
struct Format {
  int precision;
  int minExp;
  int maxExp;
};
constexpr int kDoubleMinExp = kDoubleToExtendedBias + 1;
constexpr int kDoubleMaxExp = kDoubleToExtendedBias + 0x7FE;
constexpr Format kDoubleFormat{53, kDoubleMinExp, kDoubleMaxExp};

// Results of add, sub, mul and div: the precision control limits the
// significand, also of denormals (under 53 bits the denormal quantum is
// 2^-16434, not 2^-16445), while the exponent range stays extended.
Format ExtendedFormat(std::uint16_t controlWord) { return {PrecisionOf(controlWord), 1, kExpMask - 1}; }

// A rounded finite result before packing. `exp` is biased; when the
// integer bit of `sig` is clear the value is denormal: sig x 2^(minExp-kBias-63).
// exp == maxExp + 1 means infinity.
struct Rounded {
  std::uint64_t sig;
  int exp;
  std::uint8_t flags;
};

// Would m (bit 127 set), rounded to `precision` bits with no exponent limit,
// carry into the next power of two? Decides tininess after rounding when the
// exact value lies just below the smallest normal.
bool CarriesOut(U128 m, int precision, unsigned rounding, bool negative) {
  const detail::Split<U128> split = SplitForRounding(m, 128 - precision);
  if (split.keep != (U128{1} << precision) - 1) return false;
  return RoundsUp(rounding, negative, true, split.RoundBit(), split.Sticky());
}

// The rounding of every case but the common one (see RoundSignificand).
// The exact value is m x 2^(exp - kBias - 127),
// m normalised (bit 127 set); bits of a lost tail must be ORed into bit 0.
// Example (64 bits, nearest): m = 0xAAAA...AAAA|8000...0 (a tie) rounds to the
// even 0xAAAA...AAAA; 0xAAAA...AAAB|8000...0 rounds up to 0xAAAA...AAAC.
KALVIT_NOINLINE Rounded RoundGeneral(bool negative, int exp, U128 m, Format format, std::uint16_t controlWord) {
  const unsigned rounding = RoundingOf(controlWord);
  const int below = format.minExp - exp;  // > 0: tiny before rounding
  const int denormalShift = below > 0 ? below : 0;
  const int drop = 128 - format.precision + denormalShift;  // low bits of m rounded off

  const detail::Split<U128> split = SplitForRounding(m, drop);
  U128 keep = split.keep;
  const bool inexact = split.Inexact();
  if (RoundsUp(rounding, negative, (keep & 1u) != 0, split.RoundBit(), split.Sticky())) ++keep;

  U128 sig = keep << (drop - 64 - denormalShift);
  int resultExp = denormalShift > 0 ? format.minExp : exp;
  if ((sig >> 64) != 0) {  // carried into the next binade
    sig >>= 1;
    ++resultExp;
  }

  std::uint8_t flags = inexact ? kFlagInexact : 0;
  if (below > 0) {
    const bool tiny = !(below == 1 && CarriesOut(m, format.precision, rounding, negative));
    const bool underflowMasked = (controlWord & kFlagUnderflow) != 0;
    if (tiny && (inexact || !underflowMasked)) flags |= kFlagUnderflow;
  }
  if (resultExp > format.maxExp) {
    flags = kFlagOverflow | kFlagInexact;
    // Past the largest finite value, as if by more than half a unit: to
    // nearest and away from zero go on to infinity, toward zero stays.
    if (RoundsUp(rounding, negative, true, true, true)) return {kIntegerBit, format.maxExp + 1, flags};
    return {~std::uint64_t{0} << (64 - format.precision), format.maxExp, flags};
  }
  return {static_cast<std::uint64_t>(sig), resultExp, flags};
}

// The rounding every out-of-line operation ends in: the common case (64 bits
// kept, to nearest, a normal extended result) by the same RoundNormal the
// inline operations use, everything else by RoundGeneral.
inline Rounded RoundSignificand(bool negative, int exp, U128 m, Format format, std::uint16_t controlWord) {
  if (format.precision == 64 && RoundingOf(controlWord) == kNearest && format.maxExp == kExpMask - 1) [[likely]] {
    Extended result;
    std::uint8_t flags = 0;
    if (detail::RoundNormal(negative, exp, m, result, flags))
      return {result.significand, result.BiasedExponent(), flags};
  }
  return RoundGeneral(negative, exp, m, format, controlWord);
}

// An overflowed result (exp == 0x7FFF, integer bit only) packs as infinity.
Extended PackExtended(bool negative, const Rounded& r) {
  int exp = r.exp;
  if ((r.sig & kIntegerBit) == 0) exp = 0;  // denormal or zero
  return Extended::FromBits(static_cast<std::uint16_t>((negative ? kSignBit : 0) | exp), r.sig);
}

std::uint64_t PackDouble(bool negative, const Rounded& r) {
  const std::uint64_t sign = negative ? 1ull << 63 : 0;
  if (r.exp > kDoubleMaxExp) return sign | 0x7FF0000000000000ull;
  const std::uint64_t fraction = (r.sig >> 11) & 0x000FFFFFFFFFFFFFull;
  const std::uint64_t exp = (r.sig & kIntegerBit) != 0 ? static_cast<std::uint64_t>(r.exp - kDoubleMinExp + 1) : 0;
  return sign | (exp << 52) | fraction;
}

// Operand classes.
enum class Kind : std::uint8_t { kZero, kFinite, kInfinity, kQuietNaN, kSignalingNaN, kUnsupported };

// A classified operand. Finite values are normalised: sig has its integer
// bit set and the value is sig x 2^(exp - kBias - 63); exp may be below 1
// for denormals.
struct Operand {
  Kind kind;
  bool negative;
  bool denormal;
  int exp;
  std::uint64_t sig;
};

Operand Classify(Extended a) {
  const bool negative = a.IsNegative();
  const int exp = a.BiasedExponent();
  const std::uint64_t sig = a.significand;
  const bool integerBit = (sig & kIntegerBit) != 0;
  if (exp == kExpMask) {
    if (!integerBit) return {Kind::kUnsupported, negative, false, exp, sig};
    if ((sig << 1) == 0) return {Kind::kInfinity, negative, false, exp, sig};
    const Kind nan = (sig & kQuietBit) != 0 ? Kind::kQuietNaN : Kind::kSignalingNaN;
    return {nan, negative, false, exp, sig};
  }
  if (exp == 0) {
    if (sig == 0) return {Kind::kZero, negative, false, 0, 0};
    const int shift = std::countl_zero(sig);
    return {Kind::kFinite, negative, true, 1 - shift, sig << shift};
  }
  if (!integerBit) return {Kind::kUnsupported, negative, false, exp, sig};
  return {Kind::kFinite, negative, false, exp, sig};
}

bool IsNaN(const Operand& o) { return o.kind == Kind::kQuietNaN || o.kind == Kind::kSignalingNaN; }

Extended Quiet(Extended nan) { return Extended::FromBits(nan.signExponent, nan.significand | kQuietBit); }

Extended Infinity(bool negative) {
  return Extended::FromBits(static_cast<std::uint16_t>(negative ? 0xFFFF : 0x7FFF), kIntegerBit);
}

Extended Zero(bool negative) { return Extended::FromBits(negative ? kSignBit : 0, 0); }

// Result and flags of an operation that did not reach the rounding.
struct Outcome {
  Extended value;
  std::uint8_t flags;
};

// NaN operands of a two-operand operation, at least one of them a NaN:
// a signalling NaN raises IE; the result is the NaN with the larger
// significand as it stands (so a quiet NaN beats a signalling one),
// quietened; on equal significands the positive one.
Outcome PropagateNaN(Extended a, const Operand& oa, Extended b, const Operand& ob) {
  const std::uint8_t flags = (oa.kind == Kind::kSignalingNaN || ob.kind == Kind::kSignalingNaN) ? kFlagInvalid : 0;
  if (!IsNaN(ob)) return {Quiet(a), flags};
  if (!IsNaN(oa)) return {Quiet(b), flags};
  const std::uint64_t sa = a.significand;
  const std::uint64_t sb = b.significand;
  if (sa > sb) return {Quiet(a), flags};
  if (sb > sa) return {Quiet(b), flags};
  return {Quiet(a.IsNegative() ? b : a), flags};
}

std::uint8_t DenormalFlag(const Operand& a, const Operand& b) { return (a.denormal || b.denormal) ? kFlagDenormal : 0; }

// Exact sum of two finite nonzero operands, rounded. `bNegative` is the
// sign b takes in the sum (flipped for subtraction).
inline Rounded AddFinite(bool& negative, int ea, std::uint64_t sa, bool aNegative, int eb, std::uint64_t sb,
                         bool bNegative, std::uint16_t controlWord) {
  const detail::SumBits s = detail::AlignedSum(ea, sa, aNegative, eb, sb, bNegative);
  negative = s.negative;
  if (s.sum == 0) {
    negative = RoundingOf(controlWord) == kDown;
    return {0, 0, 0};
  }
  const int shift = platform::CountLeadingZeros(s.sum);
  return RoundSignificand(negative, s.exp + 1 - shift, s.sum << shift, ExtendedFormat(controlWord), controlWord);
}

inline Rounded MulFinite(bool negative, int ea, std::uint64_t sa, int eb, std::uint64_t sb, std::uint16_t controlWord) {
  int carry = 0;
  const U128 m = detail::ProductBits(sa, sb, carry);
  return RoundSignificand(negative, detail::ProductExponent(ea, eb, carry), m, ExtendedFormat(controlWord),
                          controlWord);
}

inline Rounded DivFinite(bool negative, int ea, std::uint64_t sa, int eb, std::uint64_t sb, std::uint16_t controlWord) {
  int shift = 0;
  const U128 m = detail::QuotientBits(sa, sb, shift);
  return RoundSignificand(negative, detail::QuotientExponent(ea, eb, shift), m, ExtendedFormat(controlWord),
                          controlWord);
}

// Integral rounding of a finite operand (FRNDINT, FIST): the magnitude as
// an integer when it fits 64 bits, with the inexact flag.
struct IntegralPart {
  std::uint64_t magnitude;
  bool fits;  // false when |a| >= 2^64
  bool inexact;
};

inline IntegralPart RoundToIntegral(const Operand& a, unsigned rounding) {
  const int unbiased = a.exp - kBias;
  if (unbiased >= 64) return {0, false, false};
  if (unbiased >= 63) return {a.sig, true, false};
  const int fractionBits = 63 - unbiased;  // >= 1
  const detail::Split<std::uint64_t> split = SplitForRounding(a.sig, fractionBits);
  std::uint64_t keep = split.keep;
  const bool inexact = split.Inexact();
  if (RoundsUp(rounding, a.negative, (keep & 1u) != 0, split.RoundBit(), split.Sticky())) ++keep;
  return {keep, true, inexact};
}

// Addition and subtraction with a zero, infinity, NaN, denormal or
// unsupported operand. `negateB` gives b the other sign (not a NaN's).
KALVIT_NOINLINE Outcome AddSpecial(Extended a, Extended b, bool negateB, std::uint16_t controlWord) {
  const Operand oa = Classify(a);
  const Operand ob = Classify(b);
  if (oa.kind == Kind::kUnsupported || ob.kind == Kind::kUnsupported) return {kDefaultNaN, kFlagInvalid};
  if (IsNaN(oa) || IsNaN(ob)) return PropagateNaN(a, oa, b, ob);
  const bool bNegative = ob.negative != negateB;
  const std::uint8_t denormal = DenormalFlag(oa, ob);
  if (oa.kind == Kind::kInfinity || ob.kind == Kind::kInfinity) {
    if (oa.kind == Kind::kInfinity && ob.kind == Kind::kInfinity && oa.negative != bNegative)
      return {kDefaultNaN, kFlagInvalid};
    return {Infinity(oa.kind == Kind::kInfinity ? oa.negative : bNegative), denormal};
  }
  if (oa.kind == Kind::kZero && ob.kind == Kind::kZero) {
    const bool negative = oa.negative == bNegative ? oa.negative : RoundingOf(controlWord) == kDown;
    return {Zero(negative), denormal};
  }
  const Format format = ExtendedFormat(controlWord);
  if (ob.kind == Kind::kZero || oa.kind == Kind::kZero) {  // the other operand, rounded
    const Operand& o = ob.kind == Kind::kZero ? oa : ob;
    const bool negative = ob.kind == Kind::kZero ? oa.negative : bNegative;
    const Rounded r = RoundSignificand(negative, o.exp, U128{o.sig} << 64, format, controlWord);
    return {PackExtended(negative, r), static_cast<std::uint8_t>(denormal | r.flags)};
  }
  bool negative = false;
  const Rounded r = AddFinite(negative, oa.exp, oa.sig, oa.negative, ob.exp, ob.sig, bNegative, controlWord);
  return {PackExtended(negative, r), static_cast<std::uint8_t>(denormal | r.flags)};
}

// A sum or difference: two normal operands go straight to the exact sum and
// its rounding; anything else to the special-operand rules.
Outcome AddOrSub(Extended a, Extended b, bool negateB, std::uint16_t controlWord) {
  if (IsPlainNormal(a) && IsPlainNormal(b)) [[likely]] {
    bool negative = false;
    const Rounded r = AddFinite(negative, a.BiasedExponent(), a.significand, a.IsNegative(), b.BiasedExponent(),
                                b.significand, b.IsNegative() != negateB, controlWord);
    return {PackExtended(negative, r), r.flags};
  }
  return AddSpecial(a, b, negateB, controlWord);
}

// Multiplication with a zero, infinity, NaN, denormal or unsupported operand.
KALVIT_NOINLINE Outcome MulSpecial(Extended a, Extended b, std::uint16_t controlWord) {
  const bool negative = a.IsNegative() != b.IsNegative();
  const Operand oa = Classify(a);
  const Operand ob = Classify(b);
  if (oa.kind == Kind::kUnsupported || ob.kind == Kind::kUnsupported) return {kDefaultNaN, kFlagInvalid};
  if (IsNaN(oa) || IsNaN(ob)) return PropagateNaN(a, oa, b, ob);
  const std::uint8_t denormal = DenormalFlag(oa, ob);
  const bool aZero = oa.kind == Kind::kZero;
  const bool bZero = ob.kind == Kind::kZero;
  if (oa.kind == Kind::kInfinity || ob.kind == Kind::kInfinity) {
    if (aZero || bZero) return {kDefaultNaN, kFlagInvalid};
    return {Infinity(negative), denormal};
  }
  if (aZero || bZero) return {Zero(negative), denormal};
  const Rounded r = MulFinite(negative, oa.exp, oa.sig, ob.exp, ob.sig, controlWord);
  return {PackExtended(negative, r), static_cast<std::uint8_t>(denormal | r.flags)};
}

// Division with a zero, infinity, NaN, denormal or unsupported operand.
KALVIT_NOINLINE Outcome DivSpecial(Extended a, Extended b, std::uint16_t controlWord) {
  const bool negative = a.IsNegative() != b.IsNegative();
  const Operand oa = Classify(a);
  const Operand ob = Classify(b);
  if (oa.kind == Kind::kUnsupported || ob.kind == Kind::kUnsupported) return {kDefaultNaN, kFlagInvalid};
  if (IsNaN(oa) || IsNaN(ob)) return PropagateNaN(a, oa, b, ob);
  const std::uint8_t denormal = DenormalFlag(oa, ob);
  const bool aInf = oa.kind == Kind::kInfinity;
  const bool bInf = ob.kind == Kind::kInfinity;
  const bool aZero = oa.kind == Kind::kZero;
  const bool bZero = ob.kind == Kind::kZero;
  if ((aInf && bInf) || (aZero && bZero)) return {kDefaultNaN, kFlagInvalid};
  if (aInf) return {Infinity(negative), denormal};
  if (bInf || aZero) return {Zero(negative), denormal};
  if (bZero) return {Infinity(negative), kFlagZeroDivide};  // the zero-divide check comes first: no DE
  const Rounded r = DivFinite(negative, oa.exp, oa.sig, ob.exp, ob.sig, controlWord);
  return {PackExtended(negative, r), static_cast<std::uint8_t>(denormal | r.flags)};
}

// A product or quotient: two normal operands go straight to the exact
// operation and its rounding; anything else to the special-operand rules.
template <Rounded (*Finite)(bool, int, std::uint64_t, int, std::uint64_t, std::uint16_t),
          Outcome (*Special)(Extended, Extended, std::uint16_t)>
Outcome MulOrDiv(Extended a, Extended b, std::uint16_t controlWord) {
  if (IsPlainNormal(a) && IsPlainNormal(b)) [[likely]] {
    const bool negative = a.IsNegative() != b.IsNegative();
    const Rounded r =
        Finite(negative, a.BiasedExponent(), a.significand, b.BiasedExponent(), b.significand, controlWord);
    return {PackExtended(negative, r), r.flags};
  }
  return Special(a, b, controlWord);
}

// A normal operand as RoundToIntegral takes it, without classifying.
Operand NormalOperand(Extended a) { return {Kind::kFinite, a.IsNegative(), false, a.BiasedExponent(), a.significand}; }

}  // namespace

// Throws the error of the highest-priority unmasked exception (invalid,
// denormal, zero-divide, overflow, underflow, inexact). There is no error
// class for a denormal operand or an inexact result: the program's run time
// has always reported the x87 denormal exception as an underflow ("Floating
// point underflow") and the inexact one, like a stack fault, as an invalid
// operation ("Invalid floating point operation"), and its messages keep that
// mapping. Neither is raised under the program's own control words, which
// mask both.
void Fpu::ThrowUnmasked(unsigned unmasked) {
  Reinitialise();
  if (unmasked & kFlagInvalid) throw EInvalidOp();
  if (unmasked & kFlagDenormal) throw EUnderflow();
  if (unmasked & kFlagZeroDivide) throw EZeroDivide();
  if (unmasked & kFlagOverflow) throw EOverflow();
  if (unmasked & kFlagUnderflow) throw EUnderflow();
  throw EInvalidOp();  // inexact
}

Extended Fpu::AddGeneral(Extended a, Extended b) {
  const Outcome o = AddOrSub(a, b, false, controlWord_);
  Signal(o.flags);
  return o.value;
}

Extended Fpu::SubGeneral(Extended a, Extended b) {
  const Outcome o = AddOrSub(a, b, true, controlWord_);
  Signal(o.flags);
  return o.value;
}

Extended Fpu::MulGeneral(Extended a, Extended b) {
  const Outcome o = MulOrDiv<MulFinite, MulSpecial>(a, b, controlWord_);
  Signal(o.flags);
  return o.value;
}

Extended Fpu::DivGeneral(Extended a, Extended b) {
  const Outcome o = MulOrDiv<DivFinite, DivSpecial>(a, b, controlWord_);
  Signal(o.flags);
  return o.value;
}

Extended Fpu::RoundToIntegerGeneral(Extended a) {
  if (IsPlainNormal(a) && RoundingOf(controlWord_) == kNearest) [[likely]] {
    const IntegralPart part = RoundToIntegral(NormalOperand(a), kNearest);  // the rounding folds in
    Signal(part.inexact ? kFlagInexact : 0);
    if (!part.fits || a.BiasedExponent() - kBias >= 63) return a;
    if (part.magnitude == 0) return Zero(a.IsNegative());
    const int shift = std::countl_zero(part.magnitude);
    return PackExtended(a.IsNegative(), {part.magnitude << shift, kBias + 63 - shift, 0});
  }
  const Operand oa = Classify(a);
  switch (oa.kind) {
    case Kind::kUnsupported:
      Signal(kFlagInvalid);
      return kDefaultNaN;
    case Kind::kSignalingNaN:
      Signal(kFlagInvalid);
      return Quiet(a);
    case Kind::kQuietNaN:
    case Kind::kInfinity:
    case Kind::kZero:
      return a;
    case Kind::kFinite:
      break;
  }
  const IntegralPart part = RoundToIntegral(oa, RoundingOf(controlWord_));
  std::uint8_t flags = oa.denormal ? kFlagDenormal : 0;
  if (part.inexact) flags |= kFlagInexact;
  Signal(flags);
  if (!part.fits || oa.exp - kBias >= 63) return PackExtended(oa.negative, {oa.sig, oa.exp, 0});
  if (part.magnitude == 0) return Zero(oa.negative);
  const int shift = std::countl_zero(part.magnitude);
  return PackExtended(oa.negative, {part.magnitude << shift, kBias + 63 - shift, 0});
}

Extended Fpu::FromInt64(std::int64_t v) {
  if (v == 0) return Zero(false);
  const bool negative = v < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  const int shift = std::countl_zero(magnitude);
  return PackExtended(negative, {magnitude << shift, kBias + 63 - shift, 0});
}

Extended Fpu::FromDoubleGeneral(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const bool negative = (bits >> 63) != 0;
  const auto exp = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFull;
  if (exp == 0x7FF) {
    if (fraction == 0) return Infinity(negative);
    const Extended nan =
        Extended::FromBits(static_cast<std::uint16_t>(negative ? 0xFFFF : 0x7FFF), kIntegerBit | (fraction << 11));
    if ((nan.significand & kQuietBit) == 0) Signal(kFlagInvalid);
    return Quiet(nan);
  }
  if (exp == 0) {
    if (fraction == 0) return Zero(negative);
    Signal(kFlagDenormal);
    const int shift = std::countl_zero(fraction);
    return PackExtended(negative, {fraction << shift, kDoubleMinExp - 52 + 63 - shift, 0});
  }
  return PackExtended(negative, {kIntegerBit | (fraction << 11), exp + kDoubleToExtendedBias, 0});
}

double Fpu::ToDoubleGeneral(Extended a) {
  const Operand oa = Classify(a);
  std::uint64_t bits = 0;
  const std::uint64_t sign = oa.negative ? 1ull << 63 : 0;
  switch (oa.kind) {
    case Kind::kUnsupported:
      Signal(kFlagInvalid);
      bits = kDoubleDefaultNaN;
      break;
    case Kind::kSignalingNaN:
    case Kind::kQuietNaN:
      Signal(oa.kind == Kind::kSignalingNaN ? kFlagInvalid : 0);
      bits = sign | 0x7FF8000000000000ull | ((a.significand << 1) >> 12);
      break;
    case Kind::kInfinity:
      bits = sign | 0x7FF0000000000000ull;
      break;
    case Kind::kZero:
      bits = sign;
      break;
    case Kind::kFinite: {
      const Rounded r = RoundSignificand(oa.negative, oa.exp, U128{oa.sig} << 64, kDoubleFormat, controlWord_);
      Signal(r.flags);  // a denormal source raises no DE here
      bits = PackDouble(oa.negative, r);
      break;
    }
  }
  return std::bit_cast<double>(bits);
}

std::int64_t Fpu::ToInt64(Extended a) {
  // A finite operand: its integral value, or the indefinite when out of range.
  const auto integral = [this](const Operand& oa, unsigned rounding) -> std::int64_t {
    const IntegralPart part = RoundToIntegral(oa, rounding);
    const std::uint64_t limit = oa.negative ? 1ull << 63 : (1ull << 63) - 1;
    if (!part.fits || part.magnitude > limit) {
      Signal(kFlagInvalid);
      return kIntegerIndefinite;
    }
    Signal(part.inexact ? kFlagInexact : 0);  // a denormal source raises no DE here
    return oa.negative ? static_cast<std::int64_t>(0 - part.magnitude) : static_cast<std::int64_t>(part.magnitude);
  };
  if (IsPlainNormal(a) && RoundingOf(controlWord_) == kNearest) [[likely]] {
    return integral(NormalOperand(a), kNearest);  // the rounding folds in
  }
  const Operand oa = Classify(a);
  switch (oa.kind) {
    case Kind::kZero:
      return 0;
    case Kind::kFinite:
      return integral(oa, RoundingOf(controlWord_));
    default:
      Signal(kFlagInvalid);
      return kIntegerIndefinite;
  }
}

int Fpu::Compare(Extended a, Extended b) {
  const Operand oa = Classify(a);
  const Operand ob = Classify(b);
  const auto unordered = [](const Operand& o) { return IsNaN(o) || o.kind == Kind::kUnsupported; };
  if (unordered(oa) || unordered(ob)) {
    Signal(kFlagInvalid);
    return 2;
  }
  Signal(DenormalFlag(oa, ob));
  // Order key of a magnitude: zero < finite (by exponent, significand) < infinity.
  const auto key = [](const Operand& o) -> U128 {
    if (o.kind == Kind::kZero) return 0;
    if (o.kind == Kind::kInfinity) return ~U128{0};
    return (U128{static_cast<std::uint32_t>(o.exp + 0x10000)} << 64) | o.sig;
  };
  const U128 ka = key(oa);
  const U128 kb = key(ob);
  if (ka == 0 && kb == 0) return 0;
  if (oa.negative != ob.negative) return oa.negative ? -1 : 1;
  if (ka == kb) return 0;
  const bool aLarger = ka > kb;
  return (aLarger != oa.negative) ? 1 : -1;
}

}  // namespace kalvit

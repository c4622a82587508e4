// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Software model of the x87 unit: integer arithmetic only, so the same bits
// and flags come out on every CPU and compiler.
//
// Shape of every operation: classify the operands; let the x87's own rules
// decide NaN and unsupported operands (one opening, below); handle infinity,
// zero and denormals by the operation's rules; otherwise compute the exact
// result (or enough of it, with a sticky bit) as a 128-bit significand and
// pass it to RoundSignificand, which applies the precision and rounding
// control, the exponent range of the destination and the
// underflow/overflow/inexact rules. The inline operations of
// extended_detail.h call its common case, RoundNormal, directly. Every
// rounding, there and here, splits the exact significand with
// detail::SplitForRounding and applies detail::RoundsUp's decision with
// detail::ApplyRounding; RoundsUp also chooses between infinity and the
// largest finite value on overflow. Flags go through Fpu::Signal, which
// throws for unmasked ones.
#include "core/extended.h"

#include <bit>
#include <optional>

#include "core/errors.h"
#include "core/platform.h"

namespace kalvit {
namespace {

using detail::ApplyRounding;
using detail::IsPlainNormal;
using detail::Outcome;
using detail::RoundsUp;
using detail::SplitForRounding;
using detail::U128;
using namespace control;

// ------------------------------------------------------------ Rounding

// A destination format, in extended biased exponents: normal results have
// `precision` significand bits and an exponent in [minExp, maxExp]; below
// minExp the quantum stays that of minExp, so a denormal keeps
// precision - (minExp - exp) bits.
struct Format {
  int precision;
  int minExp;
  int maxExp;
};
constexpr Format kDoubleFormat{detail::kDoublePrecision, detail::kDoubleMinExp, detail::kDoubleMaxExp};

// Results of add, sub, mul and div: the precision control limits the
// significand, also of denormals (under 53 bits the denormal quantum is
// 2^-16434, not 2^-16445), while the exponent range stays extended.
Format ExtendedFormat(std::uint16_t controlWord) { return {PrecisionOf(controlWord), 1, kExponentMask - 1}; }

// A rounded finite result before packing. `exp` is biased; when the
// integer bit of `sig` is clear the value is denormal: sig x 2^(minExp-kExtendedBias-63).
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
  return ApplyRounding(SplitForRounding(m, 128 - precision), precision, rounding, negative, 0).exp != 0;
}

// The rounding of every case but the common one (see RoundSignificand).
// The exact value is m x 2^(exp - kExtendedBias - 127),
// m normalised (bit 127 set); bits of a lost tail must be ORed into bit 0.
// Example (64 bits, nearest): m = 0xAAAA...AAAA|8000...0 (a tie) rounds to the
// even 0xAAAA...AAAA; 0xAAAA...AAAB|8000...0 rounds up to 0xAAAA...AAAC.
KALVIT_NOINLINE Rounded RoundGeneral(bool negative, int exp, U128 m, Format format, std::uint16_t controlWord) {
  const unsigned rounding = RoundingOf(controlWord);
  const int below = format.minExp - exp;  // > 0: tiny before rounding
  const int denormalShift = below > 0 ? below : 0;
  const int drop = 128 - format.precision + denormalShift;  // low bits of m rounded off

  // A denormal is a field of `precision` bits at minExp whose top bit is
  // clear: rounding may set it (the result becomes normal) but not carry out.
  const detail::Split<U128> split = SplitForRounding(m, drop);
  const detail::RoundedBits<U128> rounded =
      ApplyRounding(split, format.precision, rounding, negative, denormalShift > 0 ? format.minExp : exp);
  const std::uint64_t sig = static_cast<std::uint64_t>(rounded.keep) << (64 - format.precision);

  std::uint8_t flags = split.Inexact() ? kFlagInexact : 0;
  if (below > 0) {
    const bool tiny = !(below == 1 && CarriesOut(m, format.precision, rounding, negative));
    const bool underflowMasked = (controlWord & kFlagUnderflow) != 0;
    if (tiny && (split.Inexact() || !underflowMasked)) flags |= kFlagUnderflow;
  }
  if (rounded.exp > format.maxExp) {
    flags = kFlagOverflow | kFlagInexact;
    // Past the largest finite value, as if by more than half a unit: to
    // nearest and away from zero go on to infinity, toward zero stays.
    if (RoundsUp(rounding, negative, true, true, true)) return {kIntegerBit, format.maxExp + 1, flags};
    return {~std::uint64_t{0} << (64 - format.precision), format.maxExp, flags};
  }
  return {sig, rounded.exp, flags};
}

// The rounding every out-of-line operation ends in: the common case (64 bits
// kept, to nearest, a normal extended result) by the same RoundNormal the
// inline operations use, everything else by RoundGeneral.
inline Rounded RoundSignificand(bool negative, int exp, U128 m, Format format, std::uint16_t controlWord) {
  if (format.precision == 64 && RoundingOf(controlWord) == kNearest && format.maxExp == kExponentMask - 1) [[likely]] {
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
  const std::uint64_t sign = negative ? detail::kDoubleSignBit : 0;
  if (r.exp > detail::kDoubleMaxExp) return sign | detail::kDoubleInfinityBits;
  const std::uint64_t fraction = (r.sig >> detail::kBitsBeyondDouble) & detail::kDoubleFractionMask;
  const std::uint64_t exp =
      (r.sig & kIntegerBit) != 0 ? static_cast<std::uint64_t>(r.exp - detail::kDoubleToExtendedBias) : 0;
  return sign | (exp << detail::kDoubleFractionBits) | fraction;
}

// ------------------------------------------------------------ Operands

// Operand classes.
enum class Kind : std::uint8_t { kZero, kFinite, kInfinity, kQuietNaN, kSignalingNaN, kUnsupported };

// A classified operand. Finite values are normalised: sig has its integer
// bit set and the value is sig x 2^(exp - kExtendedBias - 63); exp may be
// below 1 for denormals. NaNs keep their significand as it stands.
struct Operand {
  Kind kind;
  bool negative;
  bool denormal;
  int exp;
  std::uint64_t sig;
};

constexpr std::uint64_t kQuietBit = 0x4000000000000000ull;

// Pseudo-denormals (exponent field 0, integer bit set) are read as the
// value they encode, denormal as denormals are.
Operand Classify(Extended a) {
  const bool negative = a.IsNegative();
  const int exp = a.BiasedExponent();
  const std::uint64_t sig = a.significand;
  const bool integerBit = (sig & kIntegerBit) != 0;
  if (exp == kExponentMask) {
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

// A normal operand (IsPlainNormal) as Classify would give it, without asking.
Operand NormalOperand(Extended a) { return {Kind::kFinite, a.IsNegative(), false, a.BiasedExponent(), a.significand}; }

bool IsNaN(const Operand& o) { return o.kind == Kind::kQuietNaN || o.kind == Kind::kSignalingNaN; }
bool IsUnordered(const Operand& o) { return IsNaN(o) || o.kind == Kind::kUnsupported; }

Extended Infinity(bool negative) {
  return Extended::FromBits(static_cast<std::uint16_t>((negative ? kSignBit : 0) | kExponentMask), kIntegerBit);
}

Extended Zero(bool negative) { return Extended::FromBits(negative ? kSignBit : 0, 0); }

Extended WithSign(Extended magnitude, bool negative) { return negative ? Negate(magnitude) : magnitude; }

std::uint8_t DenormalFlag(const Operand& a, const Operand& b) { return (a.denormal || b.denormal) ? kFlagDenormal : 0; }

// ------------------------------------------------------------ The x87's own choices
//
// What IEEE 754 leaves to the implementation, decided here as the x87 does
// it, in one place (as SoftFloat keeps them in one specialization header):
// - unsupported encodings (unnormals, pseudo-infinities, pseudo-NaNs) are
//   invalid operands, as on the 387 and later: IE and the default NaN (or
//   the integer indefinite);
// - the default NaN ("real indefinite") is negative, quiet, payload zero;
// - a NaN operand propagates quietened; of two NaNs, the larger significand.

constexpr Extended kDefaultNaN = Extended::FromBits(0xFFFF, 0xC000000000000000ull);
constexpr std::int64_t kIntegerIndefinite = INT64_MIN;

// A NaN operand, quietened.
Extended QuietNaN(const Operand& nan) {
  return Extended::FromBits(static_cast<std::uint16_t>((nan.negative ? kSignBit : 0) | kExponentMask),
                            nan.sig | kQuietBit);
}

// NaN operands of a two-operand operation, at least one of them a NaN:
// a signalling NaN raises IE; the result is the NaN with the larger
// significand as it stands (so a quiet NaN beats a signalling one),
// quietened; on equal significands the positive one.
Outcome PropagateNaN(const Operand& a, const Operand& b) {
  const std::uint8_t flags = (a.kind == Kind::kSignalingNaN || b.kind == Kind::kSignalingNaN) ? kFlagInvalid : 0;
  if (!IsNaN(b)) return {QuietNaN(a), flags};
  if (!IsNaN(a)) return {QuietNaN(b), flags};
  if (a.sig > b.sig) return {QuietNaN(a), flags};
  if (b.sig > a.sig) return {QuietNaN(b), flags};
  return {QuietNaN(a.negative ? b : a), flags};
}

// The opening of every arithmetic operation on classified operands: an
// unsupported operand gives the default NaN and IE, else a NaN propagates;
// nothing when both operands are ordered and the operation's rules go on.
std::optional<Outcome> UnorderedOutcome(const Operand& a, const Operand& b) {
  if (a.kind == Kind::kUnsupported || b.kind == Kind::kUnsupported) return Outcome{kDefaultNaN, kFlagInvalid};
  if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
  return std::nullopt;
}
// One operand: the same rules, a NaN propagating as itself.
std::optional<Outcome> UnorderedOutcome(const Operand& a) { return UnorderedOutcome(a, a); }

// A NaN narrowed to a double keeps its sign and the top of its payload.
//   the default NaN -> 0xFFF8000000000000
std::uint64_t DoubleNaNBits(Extended nan) {
  const std::uint64_t sign = nan.IsNegative() ? detail::kDoubleSignBit : 0;
  return sign | detail::kDoubleInfinityBits | ((nan.significand & ~kIntegerBit) >> detail::kBitsBeyondDouble);
}

// ------------------------------------------------------------ Add, Sub, Mul, Div

// The exact significand m x 2^(exp - kExtendedBias - 127), rounded as the
// control word says and packed.
Outcome RoundedExtended(bool negative, int exp, U128 m, std::uint16_t controlWord) {
  const Rounded r = RoundSignificand(negative, exp, m, ExtendedFormat(controlWord), controlWord);
  return {PackExtended(negative, r), r.flags};
}

// The operations on two finite nonzero operands; b takes its sign as the
// operation sees it (flipped by subtraction).
Outcome AddFinite(const Operand& a, const Operand& b, std::uint16_t controlWord) {
  const detail::SumBits s = detail::AlignedSum(a.exp, a.sig, a.negative, b.exp, b.sig, b.negative);
  if (s.sum == 0) return {Zero(RoundingOf(controlWord) == kDown), 0};  // exact cancellation
  const int shift = platform::CountLeadingZeros(s.sum);
  return RoundedExtended(s.negative, s.exp + 1 - shift, s.sum << shift, controlWord);
}

Outcome MulFinite(const Operand& a, const Operand& b, std::uint16_t controlWord) {
  int carry = 0;
  const U128 m = detail::ProductBits(a.sig, b.sig, carry);
  return RoundedExtended(a.negative != b.negative, detail::ProductExponent(a.exp, b.exp, carry), m, controlWord);
}

Outcome DivFinite(const Operand& a, const Operand& b, std::uint16_t controlWord) {
  int shift = 0;
  const U128 m = detail::QuotientBits(a.sig, b.sig, shift);
  return RoundedExtended(a.negative != b.negative, detail::QuotientExponent(a.exp, b.exp, shift), m, controlWord);
}

Outcome WithFlags(Outcome o, std::uint8_t flags) {
  o.flags = static_cast<std::uint8_t>(o.flags | flags);
  return o;
}

// The operations' own rules for ordered operands of which at least one is a
// zero, an infinity or a denormal.
Outcome AddRules(const Operand& a, const Operand& b, std::uint16_t controlWord) {
  const std::uint8_t denormal = DenormalFlag(a, b);
  if (a.kind == Kind::kInfinity || b.kind == Kind::kInfinity) {
    if (a.kind == Kind::kInfinity && b.kind == Kind::kInfinity && a.negative != b.negative)
      return {kDefaultNaN, kFlagInvalid};
    return {Infinity(a.kind == Kind::kInfinity ? a.negative : b.negative), denormal};
  }
  if (a.kind == Kind::kZero && b.kind == Kind::kZero) {
    const bool negative = a.negative == b.negative ? a.negative : RoundingOf(controlWord) == kDown;
    return {Zero(negative), denormal};
  }
  if (a.kind == Kind::kZero || b.kind == Kind::kZero) {  // the other operand, rounded
    const Operand& o = b.kind == Kind::kZero ? a : b;
    return WithFlags(RoundedExtended(o.negative, o.exp, U128{o.sig} << 64, controlWord), denormal);
  }
  return WithFlags(AddFinite(a, b, controlWord), denormal);
}

Outcome MulRules(const Operand& a, const Operand& b, std::uint16_t controlWord) {
  const bool negative = a.negative != b.negative;
  const std::uint8_t denormal = DenormalFlag(a, b);
  const bool anyZero = a.kind == Kind::kZero || b.kind == Kind::kZero;
  if (a.kind == Kind::kInfinity || b.kind == Kind::kInfinity) {
    return anyZero ? Outcome{kDefaultNaN, kFlagInvalid} : Outcome{Infinity(negative), denormal};
  }
  if (anyZero) return {Zero(negative), denormal};
  return WithFlags(MulFinite(a, b, controlWord), denormal);
}

Outcome DivRules(const Operand& a, const Operand& b, std::uint16_t controlWord) {
  const bool negative = a.negative != b.negative;
  const std::uint8_t denormal = DenormalFlag(a, b);
  const bool aInf = a.kind == Kind::kInfinity;
  const bool bInf = b.kind == Kind::kInfinity;
  const bool aZero = a.kind == Kind::kZero;
  const bool bZero = b.kind == Kind::kZero;
  if ((aInf && bInf) || (aZero && bZero)) return {kDefaultNaN, kFlagInvalid};
  if (aInf) return {Infinity(negative), denormal};
  if (bInf || aZero) return {Zero(negative), denormal};
  if (bZero) return {Infinity(negative), kFlagZeroDivide};  // the zero-divide check comes first: no DE
  return WithFlags(DivFinite(a, b, controlWord), denormal);
}

// Subtraction is addition of b with the other sign; a NaN b has been
// decided by the opening with its own sign.
Operand Negated(Operand o) {
  o.negative = !o.negative;
  return o;
}
Outcome SubFinite(const Operand& a, const Operand& b, std::uint16_t controlWord) {
  return AddFinite(a, Negated(b), controlWord);
}
Outcome SubRules(const Operand& a, const Operand& b, std::uint16_t controlWord) {
  return AddRules(a, Negated(b), controlWord);
}

using Rules = Outcome (*)(const Operand&, const Operand&, std::uint16_t);

// Operands that are not both normal: the x87's opening, then the rules.
template <Rules OperationRules>
KALVIT_NOINLINE Outcome SpecialOperands(Extended a, Extended b, std::uint16_t controlWord) {
  const Operand oa = Classify(a);
  const Operand ob = Classify(b);
  if (const std::optional<Outcome> decided = UnorderedOutcome(oa, ob)) return *decided;
  return OperationRules(oa, ob, controlWord);
}

// One operation: two normal operands go straight to the exact result and its
// rounding; anything else to the special-operand rules.
template <Rules Finite, Rules OperationRules>
Outcome Operation(Extended a, Extended b, std::uint16_t controlWord) {
  if (IsPlainNormal(a) && IsPlainNormal(b)) [[likely]]
    return Finite(NormalOperand(a), NormalOperand(b), controlWord);
  return SpecialOperands<OperationRules>(a, b, controlWord);
}

// ------------------------------------------------------------ Integers

// Integral rounding of a finite operand (FRNDINT, FIST): the magnitude as
// an integer when it fits 64 bits, with the inexact flag.
struct IntegralPart {
  std::uint64_t magnitude;
  bool fits;  // false when |a| >= 2^64
  bool inexact;
};

IntegralPart RoundToIntegral(const Operand& a, unsigned rounding) {
  const int unbiased = a.exp - kExtendedBias;
  if (unbiased >= 64) return {0, false, false};
  if (unbiased >= 63) return {a.sig, true, false};
  // Below 2^63 before rounding, at most 2^63 after: never carries out of the word.
  const detail::Split<std::uint64_t> split = SplitForRounding(a.sig, 63 - unbiased);
  return {ApplyRounding(split, 64, rounding, a.negative, 0).keep, true, split.Inexact()};
}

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

Extended Fpu::AddGeneral(Extended a, Extended b) { return Deliver(Operation<AddFinite, AddRules>(a, b, controlWord_)); }
Extended Fpu::SubGeneral(Extended a, Extended b) { return Deliver(Operation<SubFinite, SubRules>(a, b, controlWord_)); }
Extended Fpu::MulGeneral(Extended a, Extended b) { return Deliver(Operation<MulFinite, MulRules>(a, b, controlWord_)); }
Extended Fpu::DivGeneral(Extended a, Extended b) { return Deliver(Operation<DivFinite, DivRules>(a, b, controlWord_)); }

// Every case the inline RoundToInteger leaves: other rounding controls,
// magnitudes below 1 or from 2^63 on, and special operands.
Extended Fpu::RoundToIntegerGeneral(Extended a) {
  const Operand oa = Classify(a);
  if (const std::optional<Outcome> decided = UnorderedOutcome(oa)) return Deliver(*decided);
  // Zero, infinity and 2^63 and above are whole already.
  if (oa.kind != Kind::kFinite || oa.exp - kExtendedBias >= 63) return a;
  const IntegralPart part = RoundToIntegral(oa, RoundingOf(controlWord_));
  Signal(static_cast<std::uint8_t>((oa.denormal ? kFlagDenormal : 0) | (part.inexact ? kFlagInexact : 0)));
  return WithSign(ExactInteger(part.magnitude), oa.negative);
}

Extended Fpu::FromInt64(std::int64_t v) {
  const bool negative = v < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  return WithSign(ExactInteger(magnitude), negative);
}

// Infinity, NaN, zero and subnormal doubles (the inline FromDouble takes
// the normal ones).
Extended Fpu::FromDoubleGeneral(double v) {
  const detail::DoubleFields d = detail::FieldsOf(v);
  if (d.exponent == detail::kDoubleExponentField) {
    if (d.fraction == 0) return Infinity(d.negative);
    // A NaN: its payload widened, then propagated as any NaN operand is.
    const Extended nan = Extended::FromBits(static_cast<std::uint16_t>((d.negative ? kSignBit : 0) | kExponentMask),
                                            kIntegerBit | (d.fraction << detail::kBitsBeyondDouble));
    return Deliver(*UnorderedOutcome(Classify(nan)));
  }
  if (d.fraction == 0) return Zero(d.negative);
  Signal(kFlagDenormal);
  const int shift = std::countl_zero(d.fraction);
  return PackExtended(d.negative,
                      {d.fraction << shift, detail::kDoubleMinExp - detail::kDoubleFractionBits + 63 - shift, 0});
}

double Fpu::ToDoubleGeneral(Extended a) {
  const Operand oa = Classify(a);
  if (const std::optional<Outcome> decided = UnorderedOutcome(oa)) {
    Signal(decided->flags);
    return platform::BitCast<double>(DoubleNaNBits(decided->value));
  }
  const std::uint64_t sign = oa.negative ? detail::kDoubleSignBit : 0;
  if (oa.kind == Kind::kInfinity) return platform::BitCast<double>(sign | detail::kDoubleInfinityBits);
  if (oa.kind == Kind::kZero) return platform::BitCast<double>(sign);
  const Rounded r = RoundSignificand(oa.negative, oa.exp, U128{oa.sig} << 64, kDoubleFormat, controlWord_);
  Signal(r.flags);  // a denormal source raises no DE here
  return platform::BitCast<double>(PackDouble(oa.negative, r));
}

std::int64_t Fpu::ToInt64(Extended a) {
  const Operand oa = Classify(a);
  if (oa.kind == Kind::kZero) return 0;
  const IntegralPart part =
      oa.kind == Kind::kFinite ? RoundToIntegral(oa, RoundingOf(controlWord_)) : IntegralPart{0, false, false};
  const std::uint64_t limit = oa.negative ? 1ull << 63 : (1ull << 63) - 1;
  if (!part.fits || part.magnitude > limit) {  // also infinity, NaN and unsupported
    Signal(kFlagInvalid);
    return kIntegerIndefinite;
  }
  Signal(part.inexact ? kFlagInexact : 0);  // a denormal source raises no DE here
  return oa.negative ? static_cast<std::int64_t>(0 - part.magnitude) : static_cast<std::int64_t>(part.magnitude);
}

int Fpu::Compare(Extended a, Extended b) {
  const Operand oa = Classify(a);
  const Operand ob = Classify(b);
  if (IsUnordered(oa) || IsUnordered(ob)) {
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

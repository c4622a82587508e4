// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the extended model works inside: the pieces every operation is built
// from, shared by the inline common cases below and the general routines in
// core/extended.cpp. Included by core/extended.h; include that instead.
//
// Every rounding of the model, to any precision or to an integer, inline or
// general, is one split (SplitForRounding: kept bits, round bit, sticky bit),
// one decision (RoundsUp) and one application of it (ApplyRounding: the kept
// bits one unit up, a carry into the next power of two as an exponent step),
// so a wrong tie or a lost carry cannot hide in one copy.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "core/extended.h"
#include "core/platform.h"

namespace kalvit::detail {

using platform::U128;

// The double format: sign bit, 11-bit exponent field (bias 1023, all ones
// for infinity and NaN), 52 fraction bits below an implicit integer bit.
inline constexpr int kDoublePrecision = 53;
inline constexpr int kDoubleFractionBits = kDoublePrecision - 1;
inline constexpr int kBitsBeyondDouble = 64 - kDoublePrecision;  // of an extended significand
inline constexpr std::uint64_t kDoubleSignBit = 1ull << 63;
inline constexpr std::uint64_t kDoubleFractionMask = (1ull << kDoubleFractionBits) - 1;
inline constexpr unsigned kDoubleExponentField = 0x7FF;  // all ones: infinity and NaN
inline constexpr std::uint64_t kDoubleInfinityBits = std::uint64_t{kDoubleExponentField} << kDoubleFractionBits;
// A double with exponent field f (1..0x7FE) has the extended biased exponent
// f + kDoubleToExtendedBias; normal doubles span kDoubleMinExp..kDoubleMaxExp.
inline constexpr int kDoubleToExtendedBias = kExtendedBias - 1023;
inline constexpr int kDoubleMinExp = kDoubleToExtendedBias + 1;
inline constexpr int kDoubleMaxExp = kDoubleToExtendedBias + static_cast<int>(kDoubleExponentField) - 1;

// The fields of a double's bit pattern.
struct DoubleFields {
  bool negative;
  unsigned exponent;       // the biased field, 0..0x7FF
  std::uint64_t fraction;  // the 52 stored bits
};
inline DoubleFields FieldsOf(double v) {
  const auto bits = platform::BitCast<std::uint64_t>(v);
  return {(bits & kDoubleSignBit) != 0, static_cast<unsigned>(bits >> kDoubleFractionBits) & kDoubleExponentField,
          bits & kDoubleFractionMask};
}

// Normal: exponent field 1..0x7FFE and the integer bit set.
constexpr bool IsPlainNormal(Extended a) {
  const unsigned exp = a.signExponent & kExponentMask;
  return exp - 1u < kExponentMask - 1u && (a.significand & kIntegerBit) != 0;
}

// A significand split for rounding off its low bits: the bits kept, and
// the bits dropped moved to the top of the word, so that the highest of
// them is the round bit and the rest decide the sticky bit.
template <class Word>
struct Split {
  static constexpr int kWidth = static_cast<int>(sizeof(Word)) * 8;

  Word keep;
  Word dropped;

  // The highest dropped bit.
  constexpr bool RoundBit() const { return (dropped >> (kWidth - 1)) != 0; }
  // Any dropped bit below the round bit.
  constexpr bool Sticky() const { return (dropped << 1) != 0; }
  // Anything dropped at all.
  constexpr bool Inexact() const { return dropped != 0; }
};

// Splits m for rounding off its low `drop` bits (drop >= 1). All of m may
// be dropped: then nothing is kept, and the round bit is m's top bit only
// when drop is exactly m's width. Every rounding of the model splits here.
//   m = 0b1011'1000, drop 4 -> keep 0b1011, round bit 1, sticky 0 (a tie)
//   m = 0b1011'1001, drop 4 -> keep 0b1011, round bit 1, sticky 1
template <class Word>
constexpr Split<Word> SplitForRounding(Word m, int drop) {
  constexpr int kWidth = Split<Word>::kWidth;
  if (drop < kWidth) [[likely]]
    return {m >> drop, m << (kWidth - drop)};
  if (drop == kWidth) return {Word{0}, m};
  return {Word{0}, Word{m != 0 ? 1u : 0u}};  // below the round bit: sticky only
}

// The one rounding decision: whether the kept bits go up by one unit, from
// the bit below them (`roundBit`), whether anything below that is set
// (`sticky`) and whether the kept bits are odd. Every rounding of the
// model, to any precision or to an integer, and the choice between infinity
// and the largest finite value on overflow, asks here.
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

// A result and the flags its operation raised, before they are signalled.
struct Outcome {
  Extended value;
  std::uint8_t flags;
};

// Kept bits after rounding, and the exponent that goes with them.
template <class Word>
struct RoundedBits {
  Word keep;
  int exp;
};

// Applies the rounding decision to a split whose kept bits are a field of
// `width` bits with exponent `exp`: one unit up when RoundsUp says so. Kept
// bits that were all ones carry into the next power of two, written again as
// `width` bits (the top one alone) one exponent step up. A field whose top
// bit is clear (a denormal, an integer in a wider word) never carries out.
//   width 4, exp 7, to nearest, a tie (round bit 1, sticky 0):
//   1011 -> 1100, 7;  1110 -> 1110, 7 (even);  1111 -> 1000, 8 (the carry)
template <class Word>
constexpr RoundedBits<Word> ApplyRounding(const Split<Word>& split, int width, unsigned rounding, bool negative,
                                          int exp) {
  Word keep = split.keep;
  if (RoundsUp(rounding, negative, (keep & 1u) != 0, split.RoundBit(), split.Sticky())) {
    ++keep;
    const Word top = Word{1} << (width - 1);
    if (keep == top << 1) {  // past the field (at the word's full width: wrapped to 0)
      keep = top;
      ++exp;
    }
  }
  return {keep, exp};
}

// Rounds m (bit 127 set) x 2^(exp - kExtendedBias - 127) to 64 bits, to
// nearest, when the result is normal; false when exp lies outside 1..0x7FFD
// and the general rounding must decide. Used by the inline operations and
// by the general rounding for its common case alike.
inline bool RoundNormal(bool negative, int exp, U128 m, Extended& result, std::uint8_t& flags) {
  if (exp < 1 || exp >= kExponentMask - 1) return false;
  // The 64 kept bits are m's high word; all of its low word is dropped.
  const Split<std::uint64_t> split{platform::High(m), platform::Low(m)};
  const RoundedBits<std::uint64_t> rounded = ApplyRounding(split, 64, control::kNearest, negative, exp);
  flags = split.Inexact() ? kFlagInexact : 0;
  result = Extended::FromBits(static_cast<std::uint16_t>((negative ? kSignBit : 0) | rounded.exp), rounded.keep);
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

// The four operations on two normal operands, rounded to 64 bits, to
// nearest, when the result is normal; false when the result is zero or not
// normal and the general path must decide.
inline bool SumNormal(Extended a, Extended b, Extended& result, std::uint8_t& flags) {
  const SumBits s =
      AlignedSum(a.BiasedExponent(), a.significand, a.IsNegative(), b.BiasedExponent(), b.significand, b.IsNegative());
  if (s.sum == 0) return false;
  const int shift = platform::CountLeadingZeros(s.sum);
  return RoundNormal(s.negative, s.exp + 1 - shift, s.sum << shift, result, flags);
}
inline bool DifferenceNormal(Extended a, Extended b, Extended& result, std::uint8_t& flags) {
  return SumNormal(a, Negate(b), result, flags);
}
inline bool ProductNormal(Extended a, Extended b, Extended& result, std::uint8_t& flags) {
  int carry = 0;
  const U128 m = ProductBits(a.significand, b.significand, carry);
  const int exp = ProductExponent(a.BiasedExponent(), b.BiasedExponent(), carry);
  return RoundNormal(a.IsNegative() != b.IsNegative(), exp, m, result, flags);
}
inline bool QuotientNormal(Extended a, Extended b, Extended& result, std::uint8_t& flags) {
  int shift = 0;
  const U128 m = QuotientBits(a.significand, b.significand, shift);
  const int exp = QuotientExponent(a.BiasedExponent(), b.BiasedExponent(), shift);
  return RoundNormal(a.IsNegative() != b.IsNegative(), exp, m, result, flags);
}

}  // namespace kalvit::detail

namespace kalvit {

template <auto Normal, Extended (Fpu::*General)(Extended, Extended)>
KALVIT_ALWAYS_INLINE Extended Fpu::Arithmetic(Extended a, Extended b) {
  if (control::IsNearestFull(controlWord_) && detail::IsPlainNormal(a) && detail::IsPlainNormal(b)) [[likely]] {
    Extended result;
    std::uint8_t flags = 0;
    if (Normal(a, b, result, flags)) {
      Signal(flags);
      return result;
    }
  }
  return (this->*General)(a, b);
}

inline Extended Fpu::Deliver(const detail::Outcome& outcome) {
  Signal(outcome.flags);
  return outcome.value;
}

inline Extended Fpu::Add(Extended a, Extended b) { return Arithmetic<detail::SumNormal, &Fpu::AddGeneral>(a, b); }
inline Extended Fpu::Sub(Extended a, Extended b) {
  return Arithmetic<detail::DifferenceNormal, &Fpu::SubGeneral>(a, b);
}
inline Extended Fpu::Mul(Extended a, Extended b) { return Arithmetic<detail::ProductNormal, &Fpu::MulGeneral>(a, b); }
inline Extended Fpu::Div(Extended a, Extended b) { return Arithmetic<detail::QuotientNormal, &Fpu::DivGeneral>(a, b); }

// A normal double widens by moving its fields: nothing to round or raise.
inline Extended Fpu::FromDouble(double v) {
  const detail::DoubleFields d = detail::FieldsOf(v);
  if (d.exponent - 1u < detail::kDoubleExponentField - 1u) [[likely]] {
    const unsigned sign = d.negative ? kSignBit : 0u;
    return Extended::FromBits(static_cast<std::uint16_t>(sign | (d.exponent + detail::kDoubleToExtendedBias)),
                              kIntegerBit | (d.fraction << detail::kBitsBeyondDouble));
  }
  return FromDoubleGeneral(v);
}

// Integral rounding, to nearest, of a normal value of at least 1 with a
// fraction below 2^63 (what decimal writing rounds): the fraction bits are
// rounded off in place.
//   2.5 -> 2 (a tie, even);  3.5 -> 4;  1 + 2^-63 -> 1
inline Extended Fpu::RoundToInteger(Extended a) {
  const int unbiased = a.BiasedExponent() - kExtendedBias;
  if (control::RoundingOf(controlWord_) == control::kNearest && unbiased >= 0 && unbiased < 63 &&
      (a.significand & kIntegerBit) != 0) [[likely]] {
    const int fractionBits = 63 - unbiased;
    const detail::Split<std::uint64_t> split = detail::SplitForRounding(a.significand, fractionBits);
    const detail::RoundedBits<std::uint64_t> rounded =
        detail::ApplyRounding(split, 64 - fractionBits, control::kNearest, a.IsNegative(), a.BiasedExponent());
    Signal(split.Inexact() ? kFlagInexact : 0);
    return Extended::FromBits(static_cast<std::uint16_t>((a.signExponent & kSignBit) | rounded.exp),
                              rounded.keep << fractionBits);
  }
  return RoundToIntegerGeneral(a);
}

// Narrowing of a normal value that stays a normal double, to nearest: the
// low 11 significand bits are rounded off (below the largest binade, so a
// carry cannot overflow).
//   1 + 2^-53 (tie, even below) -> 1;  1 + 3 x 2^-54 -> 1 + 2^-52
inline double Fpu::ToDouble(Extended a) {
  const int exp = a.BiasedExponent();
  if (control::RoundingOf(controlWord_) == control::kNearest && exp >= detail::kDoubleMinExp &&
      exp < detail::kDoubleMaxExp && (a.significand & kIntegerBit) != 0) [[likely]] {
    const detail::Split<std::uint64_t> split = detail::SplitForRounding(a.significand, detail::kBitsBeyondDouble);
    const detail::RoundedBits<std::uint64_t> rounded =
        detail::ApplyRounding(split, detail::kDoublePrecision, control::kNearest, a.IsNegative(), exp);
    const auto field = static_cast<std::uint64_t>(rounded.exp - detail::kDoubleToExtendedBias);
    const std::uint64_t bits = (a.IsNegative() ? detail::kDoubleSignBit : 0) | (field << detail::kDoubleFractionBits) |
                               (rounded.keep & detail::kDoubleFractionMask);
    Signal(split.Inexact() ? kFlagInexact : 0);
    return platform::BitCast<double>(bits);
  }
  return ToDoubleGeneral(a);
}

}  // namespace kalvit

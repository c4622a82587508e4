// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Operands for comparing the software x87 model with a reference, in the
// manner of Berkeley TestFloat: boundary exponents and structured
// significands (runs of ones and zeros, ties and near-ties for every
// rounding position) mixed with random ones, under several control words.
//
// Integer arithmetic only, so the same seed gives the same operands on every
// CPU: the differential tests (x86) and the known-answer corpus (every CPU)
// draw from here.
#pragma once

#include <array>
#include <cstdint>

#include "core/errors.h"
#include "core/extended.h"
#include "core/platform.h"
#include "tests/support/x87.h"

namespace kalvit::x87::cases {

inline constexpr int kBias = kExtendedBias;
inline constexpr int kDoubleMinExp = kBias - 1022;
inline constexpr int kDoubleMaxExp = kBias + 1023;

// splitmix64: small, fast, and the same sequence everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n).
  unsigned Below(unsigned n) { return static_cast<unsigned>((Next() >> 32) * n >> 32); }
  int Between(int low, int high) { return low + static_cast<int>(Below(static_cast<unsigned>(high - low + 1))); }
  bool OneIn(unsigned n) { return Below(n) == 0; }

 private:
  std::uint64_t state_;
};

inline std::uint64_t Ones(unsigned count) { return count >= 64 ? ~0ull : (1ull << count) - 1; }

// Structured 64-bit patterns (integer bit not forced).
inline std::uint64_t SignificandPattern(Rng& rng) {
  switch (rng.Below(11)) {
    case 0:
    case 1:
      return rng.Next();
    case 2:
      return ~0ull;
    case 3:
      return 1ull << rng.Below(64);
    case 4:
      return ~(1ull << rng.Below(64));
    case 5: {  // a run of ones
      const unsigned low = rng.Below(64);
      const unsigned high = low + 1 + rng.Below(64 - low);
      return (Ones(64 - low) << low) & Ones(high);
    }
    case 6: {  // a run of zeros in ones
      const unsigned low = rng.Below(64);
      const unsigned high = low + 1 + rng.Below(64 - low);
      return ~((Ones(high) >> low) << low);
    }
    case 7:  // short significand: exact operands
      return rng.Next() & ~Ones(rng.Below(64));
    case 8: {  // exactly half a unit at some position: a tie for that precision
      const unsigned position = rng.Below(64);
      return (rng.Next() & ~Ones(position + 1)) | (1ull << position);
    }
    case 9: {  // just off a tie, either side
      const unsigned position = 1 + rng.Below(63);
      const std::uint64_t tie = (rng.Next() & ~Ones(position + 1)) | (1ull << position);
      return rng.OneIn(2) ? tie + 1 : tie - 1;
    }
    default: {  // tie at the rounding positions the unit uses: 64, 53, 24 bits
      static constexpr std::array<unsigned, 3> kPositions{0, 10, 39};
      const unsigned position = kPositions[rng.Below(3)];
      const std::uint64_t tie = (rng.Next() & ~Ones(position + 1)) | (1ull << position);
      return tie + (rng.OneIn(4) ? (rng.OneIn(2) ? 1u : ~0ull) : 0u);
    }
  }
}

// Biased exponents with weight on the boundaries.
inline int ExponentPattern(Rng& rng) {
  const unsigned pick = rng.Below(100);
  if (pick < 8) return 0;                                     // denormal / zero
  if (pick < 12) return rng.Between(1, 3);                    // smallest normals
  if (pick < 40) return kBias + rng.Between(-70, 70);         // around 1
  if (pick < 46) return kDoubleMinExp + rng.Between(-66, 3);  // double's low edge
  if (pick < 50) return kDoubleMaxExp + rng.Between(-3, 2);   // double's high edge
  if (pick < 55) return 0x7FFE - rng.Between(0, 3);           // near overflow
  if (pick < 60) return 0x7FFF;                               // inf / NaN
  return rng.Between(0, 0x7FFF);
}

inline Extended MakeWithExponent(Rng& rng, int exp) {
  const auto sign = static_cast<std::uint16_t>(rng.OneIn(2) ? 0x8000 : 0);
  std::uint64_t sig = SignificandPattern(rng);
  if (exp == 0) {
    const unsigned pick = rng.Below(16);
    if (pick < 3)
      sig = 0;  // zero
    else if (pick == 3)
      sig |= 1ull << 63;  // pseudo-denormal
    else
      sig = (sig | 1ull << 63) >> rng.Between(1, 63);  // denormal
  } else if (exp == 0x7FFF) {
    const unsigned pick = rng.Below(16);
    if (pick < 6)
      sig = 1ull << 63;  // infinity
    else if (pick == 6)
      sig &= ~(1ull << 63);  // pseudo-infinity / pseudo-NaN
    else
      sig |= 1ull << 63;  // NaN (either kind)
  } else {
    sig |= 1ull << 63;
    if (rng.OneIn(512)) sig &= ~(1ull << 63);  // unnormal
  }
  return Extended::FromBits(static_cast<std::uint16_t>(sign | exp), sig);
}

inline Extended MakeOperand(Rng& rng) {
  if (rng.OneIn(40)) return Extended::FromBits(rng.OneIn(2) ? 0x8000 : 0, 0);
  return MakeWithExponent(rng, ExponentPattern(rng));
}

inline int ClampExponent(Rng& rng, int exp) {
  if (exp < 1 || exp > 0x7FFE) return ExponentPattern(rng);
  return exp;
}

// Second operand, often tied to the first: same magnitude, nearby exponent,
// or an exponent that puts the result at a range boundary.
enum class Pairing { kSum, kProduct, kQuotient, kOrder };

inline Extended MakeSecond(Rng& rng, Extended a, Pairing pairing) {
  const int ea = a.BiasedExponent();
  const unsigned pick = rng.Below(100);
  if (pick < 3) return a;
  if (pick < 6) return Negate(a);
  if (pick < 8) return Extended::FromBits(a.signExponent, a.significand + (rng.OneIn(2) ? 1u : ~0ull));
  if (pick < 45 && ea > 0 && ea < 0x7FFF) {
    static constexpr std::array<int, 8> kTargets{1, 0, -1, -63, -64, 0x7FFE, 0x7FFF, kDoubleMaxExp};
    const int target = kTargets[rng.Below(kTargets.size())] + rng.Between(-2, 2);
    int eb;
    switch (pairing) {
      case Pairing::kProduct:
        eb = target + kBias - ea;
        break;
      case Pairing::kQuotient:
        eb = ea - target + kBias;
        break;
      default:
        eb = ea + (rng.OneIn(2) ? rng.Between(-3, 3) : rng.Between(-68, 68));
        break;
    }
    return MakeWithExponent(rng, ClampExponent(rng, eb));
  }
  return MakeOperand(rng);
}

// Operands for integral rounding: mostly in and around the integer range.
inline Extended MakeIntegralOperand(Rng& rng) {
  if (rng.Below(100) < 60) return MakeWithExponent(rng, kBias + rng.Between(-3, 66));
  return MakeOperand(rng);
}

inline double DoubleFromBits(std::uint64_t bits) { return kalvit::platform::BitCast<double>(bits); }

inline std::uint64_t BitsOfDouble(double d) { return kalvit::platform::BitCast<std::uint64_t>(d); }

inline std::uint64_t MakeDoubleBits(Rng& rng) {
  std::uint64_t exp;
  const unsigned pick = rng.Below(10);
  if (pick < 3)
    exp = 0;
  else if (pick < 4)
    exp = 0x7FF;
  else if (pick < 5)
    exp = static_cast<std::uint64_t>(rng.Between(1, 2));
  else if (pick < 6)
    exp = static_cast<std::uint64_t>(rng.Between(0x7FD, 0x7FE));
  else
    exp = rng.Below(0x800);
  std::uint64_t fraction = SignificandPattern(rng) >> 12;
  if (rng.OneIn(16)) fraction = 0;
  return (rng.Next() & (1ull << 63)) | (exp << 52) | fraction;
}

inline std::int64_t MakeInt64(Rng& rng) {
  const std::uint64_t magnitude = SignificandPattern(rng) >> rng.Below(64);
  return rng.OneIn(2) ? static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(0 - magnitude);
}

struct ControlWordRun {
  std::uint16_t word;
  unsigned eighths;  // share of the cases, in eighths of a quarter
};

// The reading and the default word in full; the other rounding and
// precision controls and unmasked words in part.
inline constexpr std::array<ControlWordRun, 12> kControlWords{{
    {0x133F, 8},  // reading: everything masked
    {0x1332, 8},  // default: IE, ZE, OE unmasked
    {0x173F, 2},  // round down
    {0x1B3F, 2},  // round up
    {0x1F3F, 2},  // round toward zero
    {0x123F, 2},  // 53-bit precision
    {0x103F, 2},  // 24-bit precision
    {0x1300, 2},  // everything unmasked
    {0x113F, 1},  // the reserved precision control 1 (acts as 64 bits)
    {0x1A3F, 1},  // 53 bits, round up
    {0x1C3F, 1},  // 24 bits, toward zero
    {0x1000, 1},  // 24 bits, everything unmasked
}};               // 32 eighths in all

// The error class an unmasked exception becomes, in the order the
// run time checks them.
enum class Thrown { kNone, kInvalidOp, kZeroDivide, kOverflow, kUnderflow };

inline const char* NameOf(Thrown t) {
  switch (t) {
    case Thrown::kNone:
      return "none";
    case Thrown::kInvalidOp:
      return "EInvalidOp";
    case Thrown::kZeroDivide:
      return "EZeroDivide";
    case Thrown::kOverflow:
      return "EOverflow";
    case Thrown::kUnderflow:
      return "EUnderflow";
  }
  return "?";
}

inline Thrown ExpectedThrow(std::uint16_t status, std::uint16_t controlWord) {
  if ((status & kStatusErrorSummary) == 0) return Thrown::kNone;
  const unsigned unmasked = status & ~controlWord & kAllFlags;
  if (unmasked & kFlagInvalid) return Thrown::kInvalidOp;
  if (unmasked & kFlagDenormal) return Thrown::kUnderflow;
  if (unmasked & kFlagZeroDivide) return Thrown::kZeroDivide;
  if (unmasked & kFlagOverflow) return Thrown::kOverflow;
  if (unmasked & kFlagUnderflow) return Thrown::kUnderflow;
  return Thrown::kInvalidOp;
}

// Runs `op` on a fresh model unit under `controlWord`; reports what it threw.
template <typename Op>
Thrown RunModel(Fpu& fpu, std::uint16_t controlWord, Op&& op) {
  fpu.Reinitialise();
  fpu.SetControlWord(controlWord);
  try {
    op();
  } catch (const EInvalidOp&) {
    return Thrown::kInvalidOp;
  } catch (const EZeroDivide&) {
    return Thrown::kZeroDivide;
  } catch (const EOverflow&) {
    return Thrown::kOverflow;
  } catch (const EUnderflow&) {
    return Thrown::kUnderflow;
  }
  return Thrown::kNone;
}

}  // namespace kalvit::x87::cases

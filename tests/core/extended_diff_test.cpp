// Differential test of the software x87 model against the real unit, bit for
// bit and flag for flag, in the manner of Berkeley TestFloat: operands built
// from boundary exponents and structured significands (runs of ones and
// zeros, ties and near-ties for every rounding position) mixed with random
// ones, under several control words.
//
// Cases per operation, all control words together: KALVIT_DIFF_CASES
// (default 4,000,000, of which 1,000,000 under each of the reading and the
// default word; the soak entries set 1,000,000,000). Sanitizer builds run a
// fiftieth of that. Seed: KALVIT_DIFF_SEED (default fixed).
#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "core/errors.h"
#include "core/extended.h"
#include "tests/support/x87.h"

#if defined(__SANITIZE_ADDRESS__)
#define KALVIT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define KALVIT_SANITIZED 1
#endif
#endif

namespace kalvit {
namespace {

constexpr int kBias = 16383;
constexpr int kDoubleMinExp = kBias - 1022;
constexpr int kDoubleMaxExp = kBias + 1023;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 10);
}

std::uint64_t CasesPerOperation() {
  std::uint64_t cases = EnvNumber("KALVIT_DIFF_CASES", 4000000);
#ifdef KALVIT_SANITIZED
  cases = cases / 50 + 1;
#endif
  return cases;
}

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

std::uint64_t Ones(unsigned count) { return count >= 64 ? ~0ull : (1ull << count) - 1; }

// Structured 64-bit patterns (integer bit not forced).
std::uint64_t SignificandPattern(Rng& rng) {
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
int ExponentPattern(Rng& rng) {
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

Extended MakeWithExponent(Rng& rng, int exp) {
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

Extended MakeOperand(Rng& rng) {
  if (rng.OneIn(40)) return Extended::FromBits(rng.OneIn(2) ? 0x8000 : 0, 0);
  return MakeWithExponent(rng, ExponentPattern(rng));
}

int ClampExponent(Rng& rng, int exp) {
  if (exp < 1 || exp > 0x7FFE) return ExponentPattern(rng);
  return exp;
}

// Second operand, often tied to the first: same magnitude, nearby exponent,
// or an exponent that puts the result at a range boundary.
enum class Pairing { kSum, kProduct, kQuotient, kOrder };

Extended MakeSecond(Rng& rng, Extended a, Pairing pairing) {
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
Extended MakeIntegralOperand(Rng& rng) {
  if (rng.Below(100) < 60) return MakeWithExponent(rng, kBias + rng.Between(-3, 66));
  return MakeOperand(rng);
}

double DoubleFromBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::uint64_t BitsOfDouble(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

std::uint64_t MakeDoubleBits(Rng& rng) {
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

std::int64_t MakeInt64(Rng& rng) {
  const std::uint64_t magnitude = SignificandPattern(rng) >> rng.Below(64);
  return rng.OneIn(2) ? static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(0 - magnitude);
}

// The error class an unmasked exception becomes, in the order the
// run time checks them.
enum class Thrown { kNone, kInvalidOp, kZeroDivide, kOverflow, kUnderflow };

const char* NameOf(Thrown t) {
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

Thrown ExpectedThrow(std::uint16_t status, std::uint16_t controlWord) {
  if ((status & x87::kStatusErrorSummary) == 0) return Thrown::kNone;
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

std::string Hex(Extended e) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, e.signExponent, e.significand);
  return text;
}

std::string Hex(std::uint64_t v) {
  char text[32];
  std::snprintf(text, sizeof text, "%016" PRIX64, v);
  return text;
}

// A result as raw bits: an extended value, a double, an integer or a
// comparison outcome (then `high` is 0).
struct ResultBits {
  std::uint64_t low = 0;
  std::uint16_t high = 0;
  friend bool operator==(const ResultBits&, const ResultBits&) = default;
};

ResultBits Of(Extended e) { return {e.significand, e.signExponent}; }
ResultBits Of(std::uint64_t v) { return {v, 0}; }

std::string Hex(ResultBits r) { return r.high != 0 ? Hex(Extended::FromBits(r.high, r.low)) : Hex(r.low); }

// Tallies one operation's cases and reports the first few mismatches.
class Tally {
 public:
  explicit Tally(const char* operation) : operation_(operation) {}

  // Compares one case: the hardware's status and result against the
  // model's flags, result and thrown class. `operands` describes the case
  // (called only for a mismatch).
  template <typename Describe>
  void Check(std::uint16_t controlWord, std::uint16_t hwStatus, ResultBits hwResult, const Fpu& fpu, Thrown modelThrown,
             ResultBits modelResult, Describe&& operands) {
    ++cases_;
    for (unsigned bit = 0; bit < 6; ++bit) flagCounts_[bit] += (hwStatus >> bit) & 1u;
    const Thrown expected = ExpectedThrow(hwStatus, controlWord);
    bool same;
    if (expected != Thrown::kNone) {
      ++thrown_;
      same = modelThrown == expected && fpu.ControlWord() == kDefaultControlWord && fpu.Flags() == 0;
    } else {
      same = modelThrown == Thrown::kNone && (hwStatus & kAllFlags) == fpu.Flags() && hwResult == modelResult;
    }
    if (same) return;
    if (++mismatches_ <= 12) {
      ADD_FAILURE() << operation_ << " cw=" << Hex(controlWord).substr(12) << " " << operands()
                    << "\n  x87:   " << Hex(hwResult) << " flags " << Hex(hwStatus & 0xFFu).substr(14) << " "
                    << NameOf(expected) << "\n  model: " << Hex(modelResult) << " flags " << Hex(fpu.Flags()).substr(14)
                    << " " << NameOf(modelThrown);
    }
  }

  ~Tally() {
    std::printf("%-15s %12" PRIu64 " cases, %10" PRIu64 " with an unmasked exception, %" PRIu64 " mismatches\n",
                operation_, cases_, thrown_, mismatches_);
    std::printf("%-15s flags raised by the x87: IE %" PRIu64 ", DE %" PRIu64 ", ZE %" PRIu64 ", OE %" PRIu64
                ", UE %" PRIu64 ", PE %" PRIu64 "\n",
                "", flagCounts_[0], flagCounts_[1], flagCounts_[2], flagCounts_[3], flagCounts_[4], flagCounts_[5]);
    EXPECT_EQ(mismatches_, 0u) << operation_;
  }

 private:
  const char* operation_;
  std::uint64_t cases_ = 0;
  std::uint64_t thrown_ = 0;
  std::uint64_t mismatches_ = 0;
  std::array<std::uint64_t, 6> flagCounts_{};
};

struct ControlWordRun {
  std::uint16_t word;
  unsigned eighths;  // share of the cases, in eighths of a quarter
};

// The reading and the default word in full; the other rounding and
// precision controls and unmasked words in part.
constexpr std::array<ControlWordRun, 12> kControlWords{{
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

// Drives `one(rng, controlWord, tally)` over every control word.
template <typename One>
void RunCases(const char* operation, std::uint64_t seedSalt, One&& one) {
  if (!x87::kAvailable) GTEST_SKIP() << "no x87 unit on this CPU: nothing to compare with";
  Tally tally(operation);
  const std::uint64_t cases = CasesPerOperation();
  const std::uint64_t seed = EnvNumber("KALVIT_DIFF_SEED", 0x4B616C766974ull);
  Rng rng(seed ^ (seedSalt * 0x9E3779B97F4A7C15ull));
  for (const ControlWordRun& run : kControlWords) {
    const std::uint64_t share = cases / 32 * run.eighths + (run.word == 0x133F ? cases % 32 : 0);
    for (std::uint64_t i = 0; i < share; ++i) one(rng, run.word, tally);
  }
}

#ifdef KALVIT_HAVE_X87

using HardwareBinary = x87::ExtendedOutcome (*)(Extended, Extended, std::uint16_t);

template <typename Model>
void RunBinary(const char* operation, std::uint64_t salt, Pairing pairing, Model model, HardwareBinary hardware) {
  Fpu fpu;
  RunCases(operation, salt, [&](Rng& rng, std::uint16_t cw, Tally& tally) {
    const Extended a = MakeOperand(rng);
    const Extended b = MakeSecond(rng, a, pairing);
    const x87::ExtendedOutcome hw = hardware(a, b, cw);
    Extended result;
    const Thrown thrown = RunModel(fpu, cw, [&] { result = model(fpu, a, b); });
    tally.Check(cw, hw.status, Of(hw.value), fpu, thrown, Of(result), [&] { return Hex(a) + " " + Hex(b); });
  });
}

TEST(ExtendedDiff, Add) {
  RunBinary(
      "Add", 1, Pairing::kSum, [](Fpu& fpu, Extended a, Extended b) { return fpu.Add(a, b); }, &x87::Add);
}
TEST(ExtendedDiff, Sub) {
  RunBinary(
      "Sub", 2, Pairing::kSum, [](Fpu& fpu, Extended a, Extended b) { return fpu.Sub(a, b); }, &x87::Sub);
}
TEST(ExtendedDiff, Mul) {
  RunBinary(
      "Mul", 3, Pairing::kProduct, [](Fpu& fpu, Extended a, Extended b) { return fpu.Mul(a, b); }, &x87::Mul);
}
TEST(ExtendedDiff, Div) {
  RunBinary(
      "Div", 4, Pairing::kQuotient, [](Fpu& fpu, Extended a, Extended b) { return fpu.Div(a, b); }, &x87::Div);
}

TEST(ExtendedDiff, RoundToInteger) {
  Fpu fpu;
  RunCases("RoundToInteger", 5, [&](Rng& rng, std::uint16_t cw, Tally& tally) {
    const Extended a = MakeIntegralOperand(rng);
    const x87::ExtendedOutcome hw = x87::RoundToInteger(a, cw);
    Extended result;
    const Thrown thrown = RunModel(fpu, cw, [&] { result = fpu.RoundToInteger(a); });
    tally.Check(cw, hw.status, Of(hw.value), fpu, thrown, Of(result), [&] { return Hex(a); });
  });
}

TEST(ExtendedDiff, ToDouble) {
  Fpu fpu;
  RunCases("ToDouble", 6, [&](Rng& rng, std::uint16_t cw, Tally& tally) {
    const Extended a = MakeOperand(rng);
    const x87::DoubleOutcome hw = x87::ToDouble(a, cw);
    double result = 0;
    const Thrown thrown = RunModel(fpu, cw, [&] { result = fpu.ToDouble(a); });
    tally.Check(cw, hw.status, Of(hw.bits), fpu, thrown, Of(BitsOfDouble(result)), [&] { return Hex(a); });
  });
}

TEST(ExtendedDiff, ToInt64) {
  Fpu fpu;
  RunCases("ToInt64", 7, [&](Rng& rng, std::uint16_t cw, Tally& tally) {
    const Extended a = MakeIntegralOperand(rng);
    const x87::Int64Outcome hw = x87::ToInt64(a, cw);
    std::int64_t result = 0;
    const Thrown thrown = RunModel(fpu, cw, [&] { result = fpu.ToInt64(a); });
    tally.Check(cw, hw.status, Of(static_cast<std::uint64_t>(hw.value)), fpu, thrown,
                Of(static_cast<std::uint64_t>(result)), [&] { return Hex(a); });
  });
}

TEST(ExtendedDiff, FromDouble) {
  Fpu fpu;
  RunCases("FromDouble", 8, [&](Rng& rng, std::uint16_t cw, Tally& tally) {
    const std::uint64_t bits = MakeDoubleBits(rng);
    const x87::ExtendedOutcome hw = x87::FromDouble(bits, cw);
    Extended result;
    const Thrown thrown = RunModel(fpu, cw, [&] { result = fpu.FromDouble(DoubleFromBits(bits)); });
    tally.Check(cw, hw.status, Of(hw.value), fpu, thrown, Of(result), [&] { return Hex(bits); });
  });
}

TEST(ExtendedDiff, FromInt64) {
  Fpu fpu;
  RunCases("FromInt64", 9, [&](Rng& rng, std::uint16_t cw, Tally& tally) {
    const std::int64_t v = MakeInt64(rng);
    const x87::ExtendedOutcome hw = x87::FromInt64(v, cw);
    Extended result;
    const Thrown thrown = RunModel(fpu, cw, [&] { result = fpu.FromInt64(v); });
    tally.Check(cw, hw.status, Of(hw.value), fpu, thrown, Of(result),
                [&] { return Hex(static_cast<std::uint64_t>(v)); });
  });
}

TEST(ExtendedDiff, Compare) {
  Fpu fpu;
  RunCases("Compare", 10, [&](Rng& rng, std::uint16_t cw, Tally& tally) {
    const Extended a = MakeOperand(rng);
    const Extended b = MakeSecond(rng, a, Pairing::kOrder);
    const x87::CompareOutcome hw = x87::Compare(a, b, cw);
    int result = 0;
    const Thrown thrown = RunModel(fpu, cw, [&] { result = fpu.Compare(a, b); });
    tally.Check(cw, hw.status, Of(static_cast<std::uint64_t>(hw.order + 1)), fpu, thrown,
                Of(static_cast<std::uint64_t>(result + 1)), [&] { return Hex(a) + " " + Hex(b); });
  });
}

#else

TEST(ExtendedDiff, NeedsX87) { GTEST_SKIP() << "no x87 unit on this CPU: nothing to compare with"; }

#endif  // KALVIT_HAVE_X87

}  // namespace
}  // namespace kalvit

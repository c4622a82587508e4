// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
#include "tests/support/x87_cases.h"

#if defined(__SANITIZE_ADDRESS__)
#define KALVIT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
// The feature tests sit in an inner #if because a preprocessor without __has_feature could not
// parse the calls, even behind a defined() check in the same condition.
#define KALVIT_SANITIZED 1
#endif
#endif

namespace kalvit {
namespace {

using namespace x87::cases;

// An unset or empty variable gives the fallback. The text is read as decimal, so a seed must be
// given in decimal too; text without leading digits reads as 0.
std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 10);
}

std::uint64_t CasesPerOperation() {
  std::uint64_t cases = EnvNumber("KALVIT_DIFF_CASES", 4000000);
#ifdef KALVIT_SANITIZED
  // The added 1 keeps the count above zero for small settings; the default becomes 4,000,000 / 50
  // + 1 = 80,001.
  cases = cases / 50 + 1;
#endif
  return cases;
}

// Sign and exponent word, a colon, then the significand, all in hexadecimal: 1.0 is
// 3FFF:8000000000000000.
std::string Hex(Extended e) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, e.signExponent, e.significand);
  return text;
}

// Always 16 digits, so callers cut shorter fields from the end: substr(12) leaves the 4 digits of
// a control word, substr(14) the 2 of a flag byte.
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

// Both helpers are used only by the tests that need the x87, so without it they would cause
// unused-function warnings.
[[maybe_unused]] ResultBits Of(Extended e) { return {e.significand, e.signExponent}; }
[[maybe_unused]] ResultBits Of(std::uint64_t v) { return {v, 0}; }

// An extended value whose sign and exponent word is 0, such as +0, is also printed as a plain
// 64-bit number.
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
    // Status bits 0 to 5 are the six exception flags in the order the destructor prints them. They
    // are counted from the hardware side, so the totals show whether the operands really reached
    // each exception.
    for (unsigned bit = 0; bit < 6; ++bit) flagCounts_[bit] += (hwStatus >> bit) & 1u;
    // The hardware side does not throw; whether the model should, and what, is worked out from the
    // status and the control word.
    const Thrown expected = ExpectedThrow(hwStatus, controlWord);
    bool same;
    if (expected != Thrown::kNone) {
      ++thrown_;
      // When a throw is expected the result bits are not compared. The model must throw the same
      // class and leave its unit reset, with the default control word and no flags.
      same = modelThrown == expected && fpu.ControlWord() == kDefaultControlWord && fpu.Flags() == 0;
    } else {
      // Without a throw the flags and every result bit must agree, so the sign of a zero and the
      // payload of a NaN count as well.
      same = modelThrown == Thrown::kNone && (hwStatus & kAllFlags) == fpu.Flags() && hwResult == modelResult;
    }
    if (same) return;
    // Only the first 12 mismatches are written out; later ones are still counted, so a systematic
    // fault does not flood the log.
    if (++mismatches_ <= 12) {
      ADD_FAILURE() << operation_ << " cw=" << Hex(controlWord).substr(12) << " " << operands()
                    << "\n  x87:   " << Hex(hwResult) << " flags " << Hex(hwStatus & 0xFFu).substr(14) << " "
                    << NameOf(expected) << "\n  model: " << Hex(modelResult) << " flags " << Hex(fpu.Flags()).substr(14)
                    << " " << NameOf(modelThrown);
    }
  }

  // Runs when RunCases returns, after the last case, and prints the totals for passing operations
  // too. The final check states the full number of mismatches, including those not written out.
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

// Drives `one(rng, controlWord, tally)` over every control word.
template <typename One>
void RunCases(const char* operation, std::uint64_t seedSalt, One&& one) {
  // GTEST_SKIP returns from this function only. The callers do nothing after RunCases, so the test
  // ends there as skipped.
  if (!x87::kAvailable) GTEST_SKIP() << "no x87 unit on this CPU: nothing to compare with";
  Tally tally(operation);
  const std::uint64_t cases = CasesPerOperation();
  const std::uint64_t seed = EnvNumber("KALVIT_DIFF_SEED", 0x4B616C766974ull);
  // The salt differs for each operation, so each gets its own random sequence from the one seed,
  // and a run can be repeated with the same seed.
  Rng rng(seed ^ (seedSalt * 0x9E3779B97F4A7C15ull));
  for (const ControlWordRun& run : kControlWords) {
    // Cases are dealt out in 32 parts, each word taking as many as its eighths: 8 of them give
    // 4,000,000 / 32 * 8 = 1,000,000. The division drops a remainder, which goes to word 0x133F;
    // for 80,001 cases that is 1.
    const std::uint64_t share = cases / 32 * run.eighths + (run.word == 0x133F ? cases % 32 : 0);
    for (std::uint64_t i = 0; i < share; ++i) one(rng, run.word, tally);
  }
}

#ifdef KALVIT_HAVE_X87

using HardwareBinary = x87::ExtendedOutcome (*)(Extended, Extended, std::uint16_t);

template <typename Model>
void RunBinary(const char* operation, std::uint64_t salt, Pairing pairing, Model model, HardwareBinary hardware) {
  // One model unit serves all cases of the operation. Check reads its flags, so it has to run
  // before the next RunModel call.
  Fpu fpu;
  RunCases(operation, salt, [&](Rng& rng, std::uint16_t cw, Tally& tally) {
    const Extended a = MakeOperand(rng);
    // The second operand is built from the first according to the pairing. Keep the order of the
    // draws: changing it gives other operands for the same seed.
    const Extended b = MakeSecond(rng, a, pairing);
    const x87::ExtendedOutcome hw = hardware(a, b, cw);
    Extended result;
    // If the model throws, result keeps its initial value; Check does not look at it when a throw
    // was expected.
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
    // Takes its operands from MakeIntegralOperand, as ToInt64 does, while the other extended
    // operations use MakeOperand.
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
    // The double is compared by its bits, as == would treat -0 and +0 as equal and a NaN as
    // different from itself.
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
    // The hardware takes the raw bits and the model a double made from the same bits, so both
    // start from one pattern.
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
    // Adding 1 before the cast maps -1, 0 and 1 to 0, 1 and 2; a bare -1 would become 2^64 - 1 and
    // be hard to read in a report.
    tally.Check(cw, hw.status, Of(static_cast<std::uint64_t>(hw.order + 1)), fpu, thrown,
                Of(static_cast<std::uint64_t>(result + 1)), [&] { return Hex(a) + " " + Hex(b); });
  });
}

#else

// Keeps one test in the suite when the comparisons are compiled out, so the run reports a skip and
// its reason instead of nothing.
TEST(ExtendedDiff, NeedsX87) { GTEST_SKIP() << "no x87 unit on this CPU: nothing to compare with"; }

#endif  // KALVIT_HAVE_X87

}  // namespace
}  // namespace kalvit

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The software model against the answers the real x87 unit gave, recorded
// in tests/core/known_answers by tools/gen_known_answers: every arithmetic
// case bit for bit and flag for flag (or the same error class for an
// unmasked exception), and every road conversion text for text. Runs on
// every CPU and never skips: this is what proves the digits on machines
// without an x87 unit (ARM, big-endian s390x, 32-bit targets).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "core/conversion.h"
#include "core/errors.h"
#include "core/extended.h"
#include "core/platform.h"
#include "tests/support/known_answers.h"

namespace kalvit::knownanswers {
namespace {

using x87::cases::ExpectedThrow;
using x87::cases::NameOf;
using x87::cases::RunModel;
using x87::cases::Thrown;

// The directory macro comes from the build, and the slash is added here, so a name is passed
// without a leading one.
std::string Corpus(const char* name) { return std::string(KALVIT_KNOWN_ANSWERS_DIR) + "/" + name; }

// The star takes the width from digits, so Hex(0x3F, 4) gives "003F". The width only pads: a wider
// value is printed in full, at most 16 digits, which fits the 24 characters with the closing NUL.
std::string Hex(std::uint64_t v, int digits = 16) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*" PRIX64, digits, v);
  return text;
}
// Sign and exponent come first, then the significand, so 1.0 shows as 3FFF:8000000000000000.
std::string Hex(Extended e) { return Hex(e.signExponent, 4) + ":" + Hex(e.significand); }

// Only the operands that the operation uses are shown. The default branch stands for the
// two-operand operations, so a new operation with one operand needs its own case here.
std::string Describe(Operation operation, const Operands& o) {
  switch (operation) {
    case Operation::kFromDouble:
      return Hex(o.doubleBits);
    case Operation::kFromInt64:
      return Hex(static_cast<std::uint64_t>(o.integer));
    case Operation::kRoundToInteger:
    case Operation::kToDouble:
    case Operation::kToInt64:
      return Hex(o.a);
    default:
      return Hex(o.a) + " " + Hex(o.b);
  }
}

// The model's answer to one case, as the bytes a result is recorded with.
std::string ModelResult(Fpu& fpu, Operation operation, const Operands& o, Thrown& thrown) {
  // Stays empty when the operation throws, because the Fpu call is evaluated as an argument before
  // anything is appended.
  std::string bytes;
  thrown = RunModel(fpu, o.controlWord, [&] {
    switch (operation) {
      case Operation::kAdd:
        return PutExtended(bytes, fpu.Add(o.a, o.b));
      case Operation::kSub:
        return PutExtended(bytes, fpu.Sub(o.a, o.b));
      case Operation::kMul:
        return PutExtended(bytes, fpu.Mul(o.a, o.b));
      case Operation::kDiv:
        return PutExtended(bytes, fpu.Div(o.a, o.b));
      case Operation::kRoundToInteger:
        return PutExtended(bytes, fpu.RoundToInteger(o.a));
      case Operation::kFromDouble:
        return PutExtended(bytes, fpu.FromDouble(kalvit::platform::BitCast<double>(o.doubleBits)));
      case Operation::kFromInt64:
        return PutExtended(bytes, fpu.FromInt64(o.integer));
      case Operation::kToDouble:
        // The double is stored as its bit pattern, so 0.0 and -0.0 stay different and a NaN can
        // equal the recorded one.
        return PutLittleEndian(bytes, kalvit::platform::BitCast<std::uint64_t>(fpu.ToDouble(o.a)), 8);
      case Operation::kToInt64:
        return PutLittleEndian(bytes, static_cast<std::uint64_t>(fpu.ToInt64(o.a)), 8);
      case Operation::kCompare:
        // Adding 1 moves a result of -1 to 0, so that the order fits one unsigned byte.
        return PutLittleEndian(bytes, static_cast<std::uint64_t>(fpu.Compare(o.a, o.b) + 1), 1);
    }
  });
  return bytes;
}

// Walks from the last byte to the first, so little-endian bytes read as a number: 34 12 is shown
// as "1234". The test before the decrement ends the loop at index 0 without wrapping, also for
// empty input. The cast to unsigned char keeps a byte such as FF from being sign-extended to 16
// digits.
std::string HexBytes(std::string_view bytes) {
  std::string text;
  for (auto i = bytes.size(); i-- > 0;) text += Hex(static_cast<unsigned char>(bytes[i]), 2);
  return text;
}

// The corpus stores answers without their operands. ForEachCase produces the operands again, and
// the two are paired by position alone, so the order of kOperations and of the cases within a plan
// must be the one used for recording. Each operation has a 4-byte case count, then for each case
// one status byte and resultBytes bytes of result.
TEST(KnownAnswers, ArithmeticMatchesTheRecordedX87Answers) {
  std::string bytes;
  ASSERT_TRUE(ReadFile(Corpus("arithmetic.kat"), bytes)) << "missing " << Corpus("arithmetic.kat");
  Reader recorded(std::move(bytes));
  ASSERT_TRUE(recorded.Expect(kArithmeticMagic)) << "not an arithmetic corpus";
  Fpu fpu;
  std::uint64_t allCases = 0;
  std::uint64_t allMismatches = 0;
  for (const OperationPlan& plan : kOperations) {
    // A different count would pair all later answers with the wrong cases, so the test stops here.
    ASSERT_EQ(recorded.Number(4), plan.cases) << plan.name << ": the corpus has another case count";
    std::uint64_t cases = 0;
    std::uint64_t thrownCases = 0;
    std::uint64_t mismatches = 0;
    ForEachCase(plan, [&](const Operands& o) {
      // Status and result are both read before any return, which leaves the reader at the next
      // case whatever the comparison gives.
      const auto status = static_cast<std::uint16_t>(recorded.Number(1));
      const std::string_view result = recorded.Bytes(plan.resultBytes);
      // A return leaves only this callback, so the remaining cases pass through here uncompared
      // and the check after the loop reports the short corpus.
      if (!recorded.Ok()) return;
      ++cases;
      // Bit 7 of the status byte stands for the status word's error summary.
      const Thrown expected = ExpectedThrow(
          static_cast<std::uint16_t>((status & 0x3F) | ((status & 0x80) != 0 ? x87::kStatusErrorSummary : 0)),
          o.controlWord);
      Thrown thrown = Thrown::kNone;
      const std::string model = ModelResult(fpu, plan.operation, o, thrown);
      bool same;
      // For an expected exception the result bytes are not compared. The error class must match,
      // and the unit must be back at the default control word with no flag set, even if the case
      // ran under another word.
      if (expected != Thrown::kNone) {
        ++thrownCases;
        same = thrown == expected && fpu.ControlWord() == kDefaultControlWord && fpu.Flags() == 0;
      } else {
        same = thrown == Thrown::kNone && fpu.Flags() == (status & kAllFlags) && model == result;
      }
      if (same) return;
      // The count goes up for each mismatch, but only the first ten of an operation are printed;
      // the counter starts again with the next operation.
      if (++mismatches <= 10) {
        ADD_FAILURE() << plan.name << " cw=" << Hex(o.controlWord, 4) << " " << Describe(plan.operation, o)
                      << "\n  x87:   " << HexBytes(result) << " flags " << Hex(status & 0x3Fu, 2) << " "
                      << NameOf(expected) << "\n  model: " << HexBytes(model) << " flags " << Hex(fpu.Flags(), 2) << " "
                      << NameOf(thrown);
      }
    });
    ASSERT_TRUE(recorded.Ok()) << plan.name << ": the corpus ends early";
    std::printf("%-15s %7" PRIu64 " cases (%" PRIu64 " with an unmasked exception), %" PRIu64 " mismatches\n",
                plan.name, cases, thrownCases, mismatches);
    allCases += cases;
    allMismatches += mismatches;
  }
  EXPECT_TRUE(recorded.AtEnd()) << "the corpus has more answers than cases";
  std::printf("arithmetic: %" PRIu64 " cases, %" PRIu64 " mismatches (%zu bytes of answers)\n", allCases, allMismatches,
              recorded.Size());
  EXPECT_EQ(allMismatches, 0u);
}

// The product's road as a recorded outcome.
std::string ModelRoad(Direction direction, std::string_view source, char separator, std::string& message) {
  // Filled once, by the try block or by one handler, because ConvertText throws before anything is
  // written. An exception of a type not caught below leaves the function and fails the test.
  std::string out;
  try {
    const auto target = ConvertText(direction, source, separator);
    // An empty optional gets its own kind, so it stays distinct from a conversion that gave an
    // empty text.
    PutRoadOutcome(out, target ? RoadKind::kConverted : RoadKind::kNothing, target ? *target : "");
  } catch (const EConvertError& error) {
    // The outcome holds only the error kind, so the message goes back separately for the caller to
    // check.
    message = error.Message();
    PutRoadOutcome(out, RoadKind::kConvertError, "");
  } catch (const EInvalidOp&) {
    PutRoadOutcome(out, RoadKind::kInvalidOp, "");
  } catch (const EZeroDivide&) {
    PutRoadOutcome(out, RoadKind::kZeroDivide, "");
  } catch (const EOverflow&) {
    PutRoadOutcome(out, RoadKind::kOverflow, "");
  } catch (const EUnderflow&) {
    PutRoadOutcome(out, RoadKind::kUnderflow, "");
  }
  return out;
}

// One recorded outcome, as its bytes (empty when the corpus ends early).
std::string_view RecordedOutcome(Reader& recorded) {
  const std::string_view kind = recorded.Bytes(1);
  if (!recorded.Ok() || kind.empty()) return {};
  // Kinds other than kConverted are a single byte, with no length or text after it.
  if (static_cast<RoadKind>(kind.front()) != RoadKind::kConverted) return kind;
  const auto count = static_cast<std::size_t>(recorded.Number(2));
  // Called to move the reader past the text; the view below starts again at the kind byte. A text
  // of 4 bytes gives a view of 1 + 2 + 4 = 7 bytes.
  recorded.Bytes(count);
  // The kind, length and text lie next to each other in the recorded bytes.
  return recorded.Ok() ? std::string_view(kind.data(), 3 + count) : std::string_view{};
}

// Bytes outside printable ASCII become escapes, a tab for example \x09, and longer texts are cut
// after 80 bytes with their full size added.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : text.substr(0, 80)) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte >= 0x20 && byte < 0x7F ? std::string(1, c) : "\\x" + Hex(byte, 2);
  }
  if (text.size() > 80) shown += "...(" + std::to_string(text.size()) + " bytes)";
  return shown;
}

// For each text the corpus holds a 4-byte hash and then one outcome per entry of kRoadRuns, in
// that order. Reordering the runs would compare outcomes of different directions or separators.
TEST(KnownAnswers, RoadMatchesTheRecordedX87Answers) {
  std::string bytes;
  ASSERT_TRUE(ReadFile(Corpus("road.kat"), bytes)) << "missing " << Corpus("road.kat");
  Reader recorded(std::move(bytes));
  ASSERT_TRUE(recorded.Expect(kRoadMagic)) << "not a road corpus";
  ASSERT_EQ(recorded.Number(4), kRoadTexts) << "the corpus has another text count";
  // Seeded once and used for all texts, so RoadText has to be called once per index, in ascending
  // order.
  roadtexts::TextGenerator generator(kRoadSeed);
  std::uint64_t conversions = 0;
  std::uint64_t converted = 0;
  std::uint64_t mismatches = 0;
  for (std::uint32_t i = 0; i < kRoadTexts; ++i) {
    const std::string text = RoadText(generator, i);
    // Checked before any conversion, so that a changed text generator shows up as such and not as
    // wrong digits.
    ASSERT_EQ(recorded.Number(4), Fnv1a(text)) << "text " << i << " is not the recorded one: " << Shown(text);
    for (const RoadRun& run : kRoadRuns) {
      const std::string_view expected = RecordedOutcome(recorded);
      // Also protects the front() call below, which needs at least one byte.
      ASSERT_FALSE(expected.empty()) << "the corpus ends early";
      std::string message;
      const std::string model = ModelRoad(run.direction, text, run.separator, message);
      ++conversions;
      if (static_cast<RoadKind>(expected.front()) == RoadKind::kConverted) ++converted;
      // The corpus has no message text, so for a conversion error the expected message is built
      // from the source text. Other kinds pass this part.
      const bool messageRight =
          static_cast<RoadKind>(model[0]) != RoadKind::kConvertError || message == ConvertErrorMessage(text);
      if (model == expected && messageRight) continue;
      if (++mismatches <= 10) {
        const char* direction = run.direction == Direction::CelsiusToFahrenheit ? "C->F" : "F->C";
        // The text starts after the kind byte and two length bytes. A one-byte outcome is cut at
        // 1, its end, which gives an empty text.
        ADD_FAILURE() << direction << " '" << run.separator << "' " << Shown(text) << "\n  x87:   kind "
                      << static_cast<int>(expected[0]) << " " << Shown(expected.substr(expected.size() > 1 ? 3 : 1))
                      << "\n  model: kind " << static_cast<int>(model[0]) << " "
                      << Shown(std::string_view(model).substr(model.size() > 1 ? 3 : 1)) << " " << Shown(message);
      }
    }
  }
  // Leftover bytes would mean that the corpus and the list of runs have drifted apart.
  EXPECT_TRUE(recorded.AtEnd()) << "the corpus has more answers than texts";
  std::printf("road: %u texts, %" PRIu64 " conversions (%" PRIu64 " converted, the rest errors or empty), %" PRIu64
              " mismatches (%zu bytes of answers)\n",
              kRoadTexts, conversions, converted, mismatches, recorded.Size());
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace
}  // namespace kalvit::knownanswers

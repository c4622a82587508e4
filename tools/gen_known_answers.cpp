// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Records the known-answer corpus from the real x87 unit (x86 and x86-64
// only): the result bits and flags of every arithmetic case, and the outcome
// of every road conversion, in the format described in
// tests/support/known_answers.h.
//
//   gen_known_answers DIR           writes DIR/arithmetic.kat and DIR/road.kat
//   gen_known_answers --check DIR   compares them with a fresh recording
//                                   (exit status 1 when they differ)
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/known_answers.h"
#include "tests/support/x87.h"
#include "tests/support/x87_road.h"

namespace kalvit::knownanswers {
namespace {

// The status byte: the six flags, and bit 7 for a pending unmasked exception.
char StatusByte(std::uint16_t status) {
  // The mask drops the rest of the x87 status word, such as the condition codes and the stack top,
  // so only exception state reaches the corpus.
  return static_cast<char>((status & kAllFlags) | ((status & x87::kStatusErrorSummary) != 0 ? 0x80 : 0));
}

// Appends one record: the status byte, then the result at a width fixed by the operation. Neither
// the operands nor the operation are written, so a record is matched to its case by position
// alone.
void RecordCase(Operation operation, const Operands& o, std::string& out) {
  const std::uint16_t cw = o.controlWord;
  switch (operation) {
    case Operation::kAdd:
    case Operation::kSub:
    case Operation::kMul:
    case Operation::kDiv:
    case Operation::kRoundToInteger:
    case Operation::kFromDouble:
    // These seven share one record shape because each yields an extended value; exactly one of the
    // tests below holds.
    case Operation::kFromInt64: {
      x87::ExtendedOutcome hw;
      if (operation == Operation::kAdd) hw = x87::Add(o.a, o.b, cw);
      if (operation == Operation::kSub) hw = x87::Sub(o.a, o.b, cw);
      if (operation == Operation::kMul) hw = x87::Mul(o.a, o.b, cw);
      if (operation == Operation::kDiv) hw = x87::Div(o.a, o.b, cw);
      if (operation == Operation::kRoundToInteger) hw = x87::RoundToInteger(o.a, cw);
      if (operation == Operation::kFromDouble) hw = x87::FromDouble(o.doubleBits, cw);
      if (operation == Operation::kFromInt64) hw = x87::FromInt64(o.integer, cw);
      out += StatusByte(hw.status);
      PutExtended(out, hw.value);
      return;
    }
    case Operation::kToDouble: {
      const x87::DoubleOutcome hw = x87::ToDouble(o.a, cw);
      out += StatusByte(hw.status);
      PutLittleEndian(out, hw.bits, 8);
      return;
    }
    case Operation::kToInt64: {
      const x87::Int64Outcome hw = x87::ToInt64(o.a, cw);
      out += StatusByte(hw.status);
      // The cast keeps the two's complement bits, so -1 is written as eight 0xFF bytes.
      PutLittleEndian(out, static_cast<std::uint64_t>(hw.value), 8);
      return;
    }
    case Operation::kCompare: {
      const x87::CompareOutcome hw = x87::Compare(o.a, o.b, cw);
      out += StatusByte(hw.status);
      const int order = hw.order + 1;  // 0 less, 1 equal, 2 greater, 3 unordered
      PutLittleEndian(out, static_cast<std::uint64_t>(order), 1);
      return;
    }
  }
}

// After the magic, each operation contributes a 4-byte case count and then its records. The count
// comes from the plan, not from counting what ForEachCase visits, so the two must agree.
std::string RecordArithmetic() {
  std::string out(kArithmeticMagic);
  for (const OperationPlan& plan : kOperations) {
    PutLittleEndian(out, plan.cases, 4);
    ForEachCase(plan, [&](const Operands& o) { RecordCase(plan.operation, o, out); });
  }
  return out;
}

// The error class decides first; whether the text converted matters only when there was no error.
RoadKind KindOf(const hwref::RoadOutcome& road) {
  switch (road.error) {
    case hwref::ErrorClass::kNone:
      return road.converted ? RoadKind::kConverted : RoadKind::kNothing;
    case hwref::ErrorClass::kConvertError:
      return RoadKind::kConvertError;
    case hwref::ErrorClass::kInvalidOp:
      return RoadKind::kInvalidOp;
    case hwref::ErrorClass::kZeroDivide:
      return RoadKind::kZeroDivide;
    case hwref::ErrorClass::kOverflow:
      return RoadKind::kOverflow;
    case hwref::ErrorClass::kUnderflow:
      return RoadKind::kUnderflow;
  }
  // Reached only by a value outside the enumerators above. Without a default label, a compiler
  // that checks enum switches can report a missing one.
  return RoadKind::kNothing;
}

// False when an error message is not the one its kind stands for (the
// format could not hold it).
bool RecordRoad(std::string& out) {
  out.assign(kRoadMagic);
  PutLittleEndian(out, kRoadTexts, 4);
  roadtexts::TextGenerator generator(kRoadSeed);
  for (std::uint32_t i = 0; i < kRoadTexts; ++i) {
    // Drawn once per index, outside the loop over the runs, so every run converts the same text.
    const std::string text = RoadText(generator, i);
    // Only a 4-byte hash of the text is stored, enough to notice when a regenerated text no longer
    // matches its outcomes.
    PutLittleEndian(out, Fnv1a(text), 4);
    for (const RoadRun& run : kRoadRuns) {
      const hwref::RoadOutcome road = hwref::ConvertText(run.direction, text, run.separator);
      const RoadKind kind = KindOf(road);
      // Only conversion errors have their message compared, with one rebuilt from the input text.
      // The size limit applies to every kind: 65535 units pass, 65536 end the recording.
      const bool messageAsKind = kind != RoadKind::kConvertError || road.text == ConvertErrorMessage(text);
      if (!messageAsKind || road.text.size() > 0xFFFF) {
        std::fprintf(stderr, "gen_known_answers: text %" PRIu32 ": outcome cannot be recorded\n", i);
        return false;
      }
      PutRoadOutcome(out, kind, road.text);
    }
  }
  return true;
}

// Binary mode keeps newline bytes untranslated. The file is closed even after a short write, and
// fclose counts towards success because buffered bytes may fail only when flushed.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// Both recordings are finished in memory before any file is opened, so a failed road recording
// leaves the files on disk untouched. Returns 0 for success, 1 for a difference and 2 when
// recording or writing fails.
int Run(bool check, const std::string& dir) {
  std::string road;
  if (!RecordRoad(road)) return 2;
  const std::string arithmetic = RecordArithmetic();
  const std::pair<std::string, const std::string*> files[] = {{dir + "/arithmetic.kat", &arithmetic},
                                                              {dir + "/road.kat", &road}};
  int status = 0;
  for (const auto& [path, bytes] : files) {
    if (check) {
      std::string recorded;
      // A file that ReadFile reports as unreadable counts as different, giving status 1, not 2.
      const bool same = ReadFile(path, recorded) && recorded == *bytes;
      std::printf("%s: %s (%zu bytes)\n", path.c_str(), same ? "as recorded" : "DIFFERS from a fresh recording",
                  bytes->size());
      // The loop goes on after a difference, so both files are reported in one check.
      if (!same) status = 1;
    } else {
      if (!WriteFile(path, *bytes)) {
        std::fprintf(stderr, "gen_known_answers: cannot write %s\n", path.c_str());
        // Stops at once; when road.kat is the one that fails, arithmetic.kat has already been
        // rewritten.
        return 2;
      }
      std::printf("%s: %zu bytes\n", path.c_str(), bytes->size());
    }
  }
  return status;
}

}  // namespace
}  // namespace kalvit::knownanswers

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (!(argc == 2 || check)) {
    std::fprintf(stderr, "usage: gen_known_answers [--check] DIR\n");
    return 2;
  }
  // The directory is the last argument in both forms: argv[1] when recording, argv[2] after
  // --check.
  return kalvit::knownanswers::Run(check, argv[argc - 1]);
}

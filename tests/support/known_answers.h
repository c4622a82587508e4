// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The known-answer corpus: what the real x87 unit answered, recorded once on
// an x86 machine (tools/gen_known_answers), so that every CPU can check the
// software model against it.
//
// The cases themselves are not stored: they come from the seeded generators
// in x87_cases.h and x87_road_texts.h, which give the same operands and texts
// everywhere. The files hold the answers, in a plain byte format with every
// multi-byte number little-endian whatever the CPU:
//
//   arithmetic.kat: "KALVIT-KAT-ARITHMETIC 1\n", then per operation of
//     kOperations, in order: the case count (u32), then per case the status
//     byte (the six exception flags, bit 7 when an unmasked exception is
//     pending) and the result (kResultBytes of the operation).
//   road.kat: "KALVIT-KAT-ROAD 1\n", the text count (u32), then per text its
//     FNV-1a hash (u32, to notice texts that drift from the recorded ones)
//     and four outcomes: Celsius to Fahrenheit and back with ".", then both
//     with ",". An outcome is its kind byte, for a converted text followed by
//     its length (u16) and its bytes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/conversion.h"
#include "core/extended.h"
#include "tests/support/x87_cases.h"
#include "tests/support/x87_road_texts.h"

namespace kalvit::knownanswers {

inline constexpr std::string_view kArithmeticMagic = "KALVIT-KAT-ARITHMETIC 1\n";
inline constexpr std::string_view kRoadMagic = "KALVIT-KAT-ROAD 1\n";

// ---- arithmetic -------------------------------------------------------------

enum class Operation : std::uint8_t {
  kAdd,
  kSub,
  kMul,
  kDiv,
  kRoundToInteger,
  kToDouble,
  kToInt64,
  kFromDouble,
  kFromInt64,
  kCompare,
};

struct OperationPlan {
  Operation operation;
  const char* name;
  std::uint32_t cases;  // over all control words of x87::cases::kControlWords
  std::uint32_t resultBytes;
};

inline constexpr std::array<OperationPlan, 10> kOperations{{
    {Operation::kAdd, "Add", 32000, 10},
    {Operation::kSub, "Sub", 32000, 10},
    {Operation::kMul, "Mul", 32000, 10},
    {Operation::kDiv, "Div", 32000, 10},
    {Operation::kRoundToInteger, "RoundToInteger", 16000, 10},
    {Operation::kToDouble, "ToDouble", 16000, 8},
    {Operation::kToInt64, "ToInt64", 16000, 8},
    {Operation::kFromDouble, "FromDouble", 16000, 10},
    {Operation::kFromInt64, "FromInt64", 8000, 10},
    {Operation::kCompare, "Compare", 16000, 1},
}};

// The operands of one case; which fields count depends on the operation.
struct Operands {
  std::uint16_t controlWord = 0;
  Extended a;
  Extended b;
  std::uint64_t doubleBits = 0;
  std::int64_t integer = 0;
};

inline Operands MakeOperands(Operation operation, x87::cases::Rng& rng) {
  using namespace x87::cases;
  Operands o;
  switch (operation) {
    case Operation::kAdd:
    case Operation::kSub:
      o.a = MakeOperand(rng);
      o.b = MakeSecond(rng, o.a, Pairing::kSum);
      break;
    case Operation::kMul:
      o.a = MakeOperand(rng);
      o.b = MakeSecond(rng, o.a, Pairing::kProduct);
      break;
    case Operation::kDiv:
      o.a = MakeOperand(rng);
      o.b = MakeSecond(rng, o.a, Pairing::kQuotient);
      break;
    case Operation::kRoundToInteger:
    case Operation::kToInt64:
      o.a = MakeIntegralOperand(rng);
      break;
    case Operation::kToDouble:
      o.a = MakeOperand(rng);
      break;
    case Operation::kFromDouble:
      o.doubleBits = MakeDoubleBits(rng);
      break;
    case Operation::kFromInt64:
      o.integer = MakeInt64(rng);
      break;
    case Operation::kCompare:
      o.a = MakeOperand(rng);
      o.b = MakeSecond(rng, o.a, Pairing::kOrder);
      break;
  }
  return o;
}

// Calls visit(operands) for every case of `plan`, control words in the
// order and shares of x87::cases::kControlWords.
template <typename Visit>
void ForEachCase(const OperationPlan& plan, Visit&& visit) {
  x87::cases::Rng rng(0x4B6E6F776E416E73ull ^
                      ((static_cast<std::uint64_t>(plan.operation) + 1) * 0x9E3779B97F4A7C15ull));
  for (const x87::cases::ControlWordRun& run : x87::cases::kControlWords) {
    const std::uint32_t share = plan.cases / 32 * run.eighths + (run.word == 0x133F ? plan.cases % 32 : 0);
    for (std::uint32_t i = 0; i < share; ++i) {
      Operands o = MakeOperands(plan.operation, rng);
      o.controlWord = run.word;
      visit(o);
    }
  }
}

// ---- little-endian bytes ----------------------------------------------------

inline void PutLittleEndian(std::string& out, std::uint64_t value, std::uint32_t bytes) {
  for (std::uint32_t i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFFu);
}

// The result of a case as bytes: an extended value (significand, then sign
// and exponent), a double's bits or an integer, or a comparison (order + 1).
inline void PutExtended(std::string& out, Extended e) {
  PutLittleEndian(out, e.significand, 8);
  PutLittleEndian(out, e.signExponent, 2);
}

// Reads the recorded bytes in order; running past the end is noticed.
class Reader {
 public:
  explicit Reader(std::string bytes) : bytes_(std::move(bytes)) {}

  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  std::size_t Size() const { return bytes_.size(); }

  bool Expect(std::string_view text) {
    if (bytes_.compare(pos_, text.size(), text) != 0) return ok_ = false;
    pos_ += text.size();
    return true;
  }
  std::uint64_t Number(std::uint32_t bytes) {
    if (bytes_.size() - pos_ < bytes) {
      ok_ = false;
      return 0;
    }
    std::uint64_t value = 0;
    for (std::uint32_t i = 0; i < bytes; ++i)
      value |= std::uint64_t{static_cast<unsigned char>(bytes_[pos_ + i])} << (8 * i);
    pos_ += bytes;
    return value;
  }
  std::string_view Bytes(std::size_t count) {
    if (bytes_.size() - pos_ < count) {
      ok_ = false;
      return {};
    }
    const std::string_view view(bytes_.data() + pos_, count);
    pos_ += count;
    return view;
  }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

inline bool ReadFile(const std::string& path, std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bytes.clear();
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// ---- the conversion road ----------------------------------------------------

inline constexpr std::uint32_t kRoadTexts = 50000;
inline constexpr std::uint64_t kRoadSeed = 0x526F61644B415473ull;

// Outcome kinds of one conversion.
enum class RoadKind : std::uint8_t {
  kNothing,       // empty source: nothing converted
  kConverted,     // followed by the target text
  kConvertError,  // "'<source>' is not a valid floating point value"
  kInvalidOp,
  kZeroDivide,
  kOverflow,
  kUnderflow,
};

struct RoadRun {
  Direction direction;
  char separator;
};
inline constexpr std::array<RoadRun, 4> kRoadRuns{{
    {Direction::CelsiusToFahrenheit, '.'},
    {Direction::FahrenheitToCelsius, '.'},
    {Direction::CelsiusToFahrenheit, ','},
    {Direction::FahrenheitToCelsius, ','},
}};

// Texts alternate between those made for "." and those made for ",".
inline std::string RoadText(roadtexts::TextGenerator& generator, std::uint32_t index) {
  return generator.Text(index % 2 == 0 ? '.' : ',');
}

inline std::uint32_t Fnv1a(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

inline std::string ConvertErrorMessage(std::string_view source) {
  return "'" + std::string(source) + "' is not a valid floating point value";
}

// An outcome as recorded: the kind byte, and for a converted text its length
// and bytes.
inline void PutRoadOutcome(std::string& out, RoadKind kind, std::string_view target) {
  out += static_cast<char>(kind);
  if (kind == RoadKind::kConverted) {
    PutLittleEndian(out, target.size(), 2);
    out.append(target);
  }
}

}  // namespace kalvit::knownanswers

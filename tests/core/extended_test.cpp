// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Table tests of the x87 model that need no hardware: exact results and
// flags of single operations, the steps of the temperature formulas,
// unmasked exceptions, and sticky flags across sequences.
//
// Expected bit patterns were worked out by hand or with exact rational
// arithmetic (nearest 64-bit significand, ties to even); each row says why.
#include "core/extended.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/errors.h"

namespace kalvit {
namespace {

// Checks an x87 model bit by bit: results are compared as raw patterns and exception flags as
// exact sets, so a wrong zero sign, NaN payload or extra flag fails. Operands are built from
// sign-exponent and significand fields. Each table row runs on a fresh Fpu, because flags
// accumulate in the unit until cleared and would leak from row to row. A masked exception delivers
// a result and sets flags; an unmasked one throws, and ExpectThrownAndReset then requires the unit
// to be back in its default state. The last test times a long Mul/Add chain, in some builds only.
constexpr Extended X(std::uint16_t signExp, std::uint64_t sig) { return Extended::FromBits(signExp, sig); }

// The value is significand x 2^(exponent - 16383 - 63), with the sign in bit 15 of the first
// field. The leading 1 is stored, not implied, so normal numbers have bit 63 set. kFive, for
// example, has 0x4001, an exponent of 2, and 0xA000000000000000, which is 1.25: 1.25 x 4 = 5.
constexpr Extended kZero = X(0x0000, 0);
constexpr Extended kNegZero = X(0x8000, 0);
constexpr Extended kOne = X(0x3FFF, 0x8000000000000000);
constexpr Extended kTwo = X(0x4000, 0x8000000000000000);
constexpr Extended kThree = X(0x4000, 0xC000000000000000);
constexpr Extended kHalf = X(0x3FFE, 0x8000000000000000);
constexpr Extended kFive = X(0x4001, 0xA000000000000000);
constexpr Extended kNine = X(0x4002, 0x9000000000000000);
constexpr Extended kThirtyTwo = X(0x4004, 0x8000000000000000);
constexpr Extended kMax = X(0x7FFE, 0xFFFFFFFFFFFFFFFF);
constexpr Extended kMinNormal = X(0x0001, 0x8000000000000000);    // 2^-16382
// An exponent field of 0 uses the same scale as a field of 1, so the lowest bit is worth 2^(1 -
// 16383 - 63) = 2^-16445.
constexpr Extended kMinDenormal = X(0x0000, 0x0000000000000001);  // 2^-16445
constexpr Extended kInf = X(0x7FFF, 0x8000000000000000);
constexpr Extended kNegInf = X(0xFFFF, 0x8000000000000000);
// The NaN that a masked invalid operation produces. Its sign bit is set.
constexpr Extended kDefaultNaN = X(0xFFFF, 0xC000000000000000);
// The low bit is set so that this operand differs from kDefaultNaN; a test can then tell a NaN
// passed through from one newly generated.
constexpr Extended kQuietNaN = X(0x7FFF, 0xC000000000000001);
// Bit 62 clear makes it signalling; bit 61 keeps the fraction nonzero, without which the pattern
// would be infinity. Quietening sets bit 62, so 0xA000000000000000 becomes 0xE000000000000000.
constexpr Extended kSignalingNaN = X(0x7FFF, 0xA000000000000000);

// The low six bits mask the six exceptions, bits 8-9 choose the precision and bits 10-11 the
// rounding. The words below vary one of these fields at a time: 0x173F differs from 0x133F only in
// bit 10, which selects rounding down, and 0x123F only in bit 8, which selects 53 bits.
constexpr std::uint16_t kAllMasked = kReadingControlWord;  // 0x133F
constexpr std::uint16_t kAllUnmasked = 0x1300;
constexpr std::uint16_t kRoundDown = 0x173F;
constexpr std::uint16_t kRoundUp = 0x1B3F;
constexpr std::uint16_t kTowardZero = 0x1F3F;
constexpr std::uint16_t kPrecision53 = 0x123F;
constexpr std::uint16_t kPrecision24 = 0x103F;

constexpr std::uint8_t IE = kFlagInvalid;
constexpr std::uint8_t DE = kFlagDenormal;
constexpr std::uint8_t ZE = kFlagZeroDivide;
constexpr std::uint8_t OE = kFlagOverflow;
constexpr std::uint8_t UE = kFlagUnderflow;
constexpr std::uint8_t PE = kFlagInexact;

// Comparing this text instead of the values tells -0 from +0 and one NaN from another, and a
// failure prints both patterns. The text is 4 + 1 + 16 characters plus the terminator, 22 bytes,
// so the buffer has room to spare.
std::string Hex(Extended e) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, e.signExponent, e.significand);
  return text;
}

// Used to compare doubles in the tests, since == treats -0 and +0 as equal and a NaN as unequal to
// itself. Copying the bytes avoids the undefined behaviour of reading a double through an integer
// pointer.
std::uint64_t Bits(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

// The inverse of Bits, for inputs such as signalling NaNs that are easier to state as a pattern
// than as a literal. It is separate from Extended::FromBits, which takes the 80-bit fields.
double FromBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

enum class Op { kAdd, kSub, kMul, kDiv };

// Lets one table drive all four operations. The operand order matters for kSub and kDiv: a is the
// minuend or dividend.
Extended Apply(Fpu& fpu, Op op, Extended a, Extended b) {
  switch (op) {
    case Op::kAdd:
      return fpu.Add(a, b);
    case Op::kSub:
      return fpu.Sub(a, b);
    case Op::kMul:
      return fpu.Mul(a, b);
    case Op::kDiv:
      return fpu.Div(a, b);
  }
  // None of the four enumerators gets here; it gives the function a return value on every path.
  return {};
}

// flags is the complete expected set, compared for equality, so a flag raised in excess fails as
// surely as a missing one. A row that expects IE, ZE or OE needs a control word that masks it,
// because kDefaultControlWord leaves those three unmasked and the operation would throw instead of
// returning.
struct BinaryCase {
  const char* why;
  Op op;
  Extended a;
  Extended b;
  std::uint16_t controlWord;
  Extended expected;
  std::uint8_t flags;
};

// In the first rows 66.6 has exponent 6, where 32 is exactly half of 2^6, so adding it adds
// 0x4000000000000000 to the significand: 0x8533... becomes 0xC533... with nothing lost. In the
// last row the significands differ by 1 at exponent field 3, so the true result is -2^(3 - 16383 -
// 63) = -2^-16443. That is far less than half of 2^-16434, the smallest step at 53 bits, so it
// becomes zero and keeps its minus sign.
const BinaryCase kBinaryCases[] = {
    // The steps of Celsius to Fahrenheit for 37.
    {"37 x 9 = 333, exact", Op::kMul, X(0x4004, 0x9400000000000000), kNine, kDefaultControlWord,
     X(0x4007, 0xA680000000000000), 0},
    {"333 / 5 = 66.6, the nearest 64-bit significand below", Op::kDiv, X(0x4007, 0xA680000000000000), kFive,
     kDefaultControlWord, X(0x4005, 0x8533333333333333), PE},
    {"66.6 + 32 lands in the same binade: exact", Op::kAdd, X(0x4005, 0x8533333333333333), kThirtyTwo,
     kDefaultControlWord, X(0x4005, 0xC533333333333333), 0},
    // Rounding of quotients.
    {"1/3 rounds up: ...AAA|AAA.. > half", Op::kDiv, kOne, kThree, kAllMasked, X(0x3FFD, 0xAAAAAAAAAAAAAAAB), PE},
    {"2/3", Op::kDiv, kTwo, kThree, kAllMasked, X(0x3FFE, 0xAAAAAAAAAAAAAAAB), PE},
    {"1/3 at 53 bits", Op::kDiv, kOne, kThree, kPrecision53, X(0x3FFD, 0xAAAAAAAAAAAAA800), PE},
    {"1/3 at 24 bits", Op::kDiv, kOne, kThree, kPrecision24, X(0x3FFD, 0xAAAAAB0000000000), PE},
    {"1/3 rounded down", Op::kDiv, kOne, kThree, kRoundDown, X(0x3FFD, 0xAAAAAAAAAAAAAAAA), PE},
    {"-1/3 rounded down goes away from zero", Op::kDiv, Negate(kOne), kThree, kRoundDown, X(0xBFFD, 0xAAAAAAAAAAAAAAAB),
     PE},
    // Ties to even.
    {"1 + 2^-64: a tie, stays at the even 1", Op::kAdd, kOne, X(0x3FBF, 0x8000000000000000), kAllMasked, kOne, PE},
    {"1 + 3*2^-64: a tie between ulp 1 (odd) and 2 (even)", Op::kAdd, kOne, X(0x3FC0, 0xC000000000000000), kAllMasked,
     X(0x3FFF, 0x8000000000000002), PE},
    {"1 - 2^-65: a tie across the binade edge goes to 1", Op::kSub, kOne, X(0x3FBE, 0x8000000000000000), kAllMasked,
     kOne, PE},
    {"1 + 2^-64 rounded up", Op::kAdd, kOne, X(0x3FBF, 0x8000000000000000), kRoundUp, X(0x3FFF, 0x8000000000000001),
     PE},
    // Signed zeros.
    {"x - x = +0 to nearest", Op::kSub, kThree, kThree, kAllMasked, kZero, 0},
    {"x - x = -0 rounding down", Op::kSub, kThree, kThree, kRoundDown, kNegZero, 0},
    {"-0 + -0 = -0", Op::kAdd, kNegZero, kNegZero, kAllMasked, kNegZero, 0},
    {"+0 + -0 = +0", Op::kAdd, kZero, kNegZero, kAllMasked, kZero, 0},
    {"-0 x 5 = -0", Op::kMul, kNegZero, kFive, kAllMasked, kNegZero, 0},
    // Overflow, masked.
    {"max x 2 overflows to infinity", Op::kMul, kMax, kTwo, kAllMasked, kInf, OE | PE},
    {"max + max toward zero stays at max", Op::kAdd, kMax, kMax, kTowardZero, kMax, OE | PE},
    {"-max - max rounding up stays at -max", Op::kSub, Negate(kMax), kMax, kRoundUp, Negate(kMax), OE | PE},
    {"-max - max rounding down is -inf", Op::kSub, Negate(kMax), kMax, kRoundDown, kNegInf, OE | PE},
    {"max x 2 at 53 bits toward zero: the largest 53-bit value", Op::kMul, kMax, kTwo, 0x1E3F,
     X(0x7FFE, 0xFFFFFFFFFFFFF800), OE | PE},
    // Invalid operations and division by zero, masked.
    {"0/0", Op::kDiv, kZero, kZero, kAllMasked, kDefaultNaN, IE},
    {"inf - inf", Op::kSub, kInf, kInf, kAllMasked, kDefaultNaN, IE},
    {"0 x inf", Op::kMul, kZero, kNegInf, kAllMasked, kDefaultNaN, IE},
    {"1/0", Op::kDiv, kOne, kZero, kAllMasked, kInf, ZE},
    {"1/-0", Op::kDiv, kOne, kNegZero, kAllMasked, kNegInf, ZE},
    {"denormal/0 raises ZE only", Op::kDiv, kMinDenormal, kZero, kAllMasked, kInf, ZE},
    // NaN operands.
    {"QNaN + 1 passes the NaN through", Op::kAdd, kQuietNaN, kOne, kAllMasked, kQuietNaN, 0},
    {"SNaN + 1 is quietened, IE", Op::kAdd, kOne, kSignalingNaN, kAllMasked, X(0x7FFF, 0xE000000000000000), IE},
    {"SNaN - QNaN: the larger significand (the quiet one)", Op::kSub, kSignalingNaN, kQuietNaN, kAllMasked, kQuietNaN,
     IE},
    {"two QNaNs: the larger significand", Op::kMul, kQuietNaN, X(0xFFFF, 0xC000000000000002), kAllMasked,
     X(0xFFFF, 0xC000000000000002), 0},
    {"two QNaNs, equal significands: the positive one", Op::kDiv, X(0xFFFF, 0xC000000000000005),
     X(0x7FFF, 0xC000000000000005), kAllMasked, X(0x7FFF, 0xC000000000000005), 0},
    {"NaN - NaN keeps the sign of the NaN", Op::kSub, kOne, X(0xFFFF, 0xD000000000000000), kAllMasked,
     X(0xFFFF, 0xD000000000000000), 0},
    {"unnormal operand: invalid", Op::kAdd, X(0x3FFF, 0x4000000000000000), kOne, kAllMasked, kDefaultNaN, IE},
    // Underflow and denormals.
    {"min normal / 2: exact denormal, no UE while masked", Op::kDiv, kMinNormal, kTwo, kAllMasked,
     X(0x0000, 0x4000000000000000), 0},
    {"min denormal / 2: a tie, to the even zero", Op::kDiv, kMinDenormal, kTwo, kAllMasked, kZero, DE | UE | PE},
    {"min denormal x 1.5: a tie, to the even 2", Op::kMul, kMinDenormal, X(0x3FFF, 0xC000000000000000), kAllMasked,
     X(0x0000, 0x0000000000000002), DE | UE | PE},
    {"min normal - min denormal: the largest denormal, exact", Op::kSub, kMinNormal, kMinDenormal, kAllMasked,
     X(0x0000, 0x7FFFFFFFFFFFFFFF), DE},
    {"largest denormal + min denormal = min normal", Op::kAdd, X(0x0000, 0x7FFFFFFFFFFFFFFF), kMinDenormal, kAllMasked,
     kMinNormal, DE},
    {"2^-16382 (1 - 2^-64) rounds to min normal, but is tiny after rounding: UE", Op::kMul, kMinNormal,
     X(0x3FFE, 0xFFFFFFFFFFFFFFFF), kAllMasked, kMinNormal, UE | PE},
    {"2^-16382 (1 - 2^-126) rounds to 1 x 2^-16382 even unbounded: not tiny, no UE", Op::kMul,
     X(0x0001, 0x8000000000000001), X(0x3FFE, 0xFFFFFFFFFFFFFFFE), kAllMasked, kMinNormal, PE},
    {"below the 53-bit denormal quantum 2^-16434 the result goes to zero", Op::kSub, X(0x8003, 0x800001FFFFF80000),
     X(0x8003, 0x800001FFFFF7FFFF), kPrecision53, kNegZero, UE | PE},
};

TEST(ExtendedTable, BinaryOperations) {
  for (const BinaryCase& c : kBinaryCases) {
    Fpu fpu;
    // Must come before the operation, since precision, rounding and masks are all taken from the
    // control word in force when it runs.
    fpu.SetControlWord(c.controlWord);
    const Extended result = Apply(fpu, c.op, c.a, c.b);
    EXPECT_EQ(Hex(result), Hex(c.expected)) << c.why;
    EXPECT_EQ(fpu.Flags(), c.flags) << c.why;
  }
}

// The formulas' own order of steps, each rounded to 64 bits, then narrowed.
double Fahrenheit(Fpu& fpu, double celsius) {
  // Widening a finite double is exact, and multiplying before dividing postpones rounding: 37 x 9
  // = 333 is exact and only 333 / 5 rounds, whereas 9 / 5 is already inexact in binary.
  Extended x = fpu.FromDouble(celsius);
  x = fpu.Mul(x, fpu.FromInt64(9));
  x = fpu.Div(x, fpu.FromInt64(5));
  x = fpu.Add(x, fpu.FromInt64(32));
  // The one step here that can overflow for a finite argument. The product by 9 may pass the
  // double range, but it stays far inside the extended range.
  return fpu.ToDouble(x);
}

// Undoes the other formula in reverse order, again multiplying before dividing: 212 - 32 = 180,
// 180 x 5 = 900, 900 / 9 = 100. Dividing 180 by 9 first would work for this value, but 5 / 9 or
// most differences would round earlier.
double Celsius(Fpu& fpu, double fahrenheit) {
  Extended x = fpu.FromDouble(fahrenheit);
  x = fpu.Sub(x, fpu.FromInt64(32));
  x = fpu.Mul(x, fpu.FromInt64(5));
  x = fpu.Div(x, fpu.FromInt64(9));
  return fpu.ToDouble(x);
}

struct FormulaCase {
  bool toFahrenheit;
  double argument;
  double expected;  // the double whose shortest form is written here
};

// The rows near the edges matter most. For -17.7777777777778 the quotient is close to -32, so
// adding 32 cancels nearly everything and leaves the earlier rounding visible in the result. For
// 9.98718408256842e307 the product by 9 is about 8.99e308, beyond the largest double, yet the
// final result fits because the product is held in extended form.
const FormulaCase kFormulaCases[] = {
    {true, -40, -40},
    {false, -40, -40},
    {true, 0, 32},
    {false, 32, 0},
    {true, 100, 212},
    {false, 212, 100},
    {true, 37, 98.6},
    {false, 98.6, 37},
    {true, 36.6, 97.88},  // all-double steps would give 97.88000000000001
    {false, 0, -17.77777777777778},
    {false, -459.67, -273.15000000000003},
    {true, -17.7777777777778, -3.9791087091956e-14},  // all-double: -4.263256414560601e-14
    {true, 9.98718408256842e307, 1.7976931348623157e308},
};

TEST(ExtendedTable, TemperatureSteps) {
  for (const FormulaCase& c : kFormulaCases) {
    Fpu fpu;
    const double result = c.toFahrenheit ? Fahrenheit(fpu, c.argument) : Celsius(fpu, c.argument);
    EXPECT_EQ(Bits(result), Bits(c.expected))
        << (c.toFahrenheit ? "to Fahrenheit " : "to Celsius ") << c.argument << " gave " << result;
    // The steps must leave the control word as they found it; a new unit starts with the default
    // word.
    EXPECT_EQ(fpu.ControlWord(), kDefaultControlWord);
  }
}

TEST(ExtendedTable, CelsiusOfZeroFahrenheitIsPositiveZeroAt32) {
  Fpu fpu;
  // 32 - 32 gives +0 when rounding to nearest, and multiplying by 5 and dividing by 9 keep the
  // sign. Under rounding down the difference would be -0 and that sign would reach the result.
  EXPECT_EQ(Bits(Celsius(fpu, 32)), 0u);  // +0, not -0
}

TEST(ExtendedTable, FahrenheitOverflowJustAboveTheLargestConvertible) {
  Fpu fpu;
  fpu.ClearFlags();
  // The argument is about one double step above the last convertible one in kFormulaCases. The
  // exception comes from the final narrowing, and the checks below show that it leaves no flags
  // behind.
  EXPECT_THROW(Fahrenheit(fpu, 9.987184082568422e307), EOverflow);
  EXPECT_EQ(fpu.ControlWord(), kDefaultControlWord);
  EXPECT_EQ(fpu.Flags(), 0);
}

// expected is a raw pattern because several rows yield signed zeros or NaNs, which == cannot
// check.
struct ToDoubleCase {
  const char* why;
  Extended a;
  std::uint16_t controlWord;
  std::uint64_t expected;
  std::uint8_t flags;
};

// Normal results drop the low 11 of 64 significand bits, where 0x400 is half a step. In 98.6 they
// are 0x333, below half, so it rounds down. ...FBFF has 0x3FF there and stays at the largest
// double; ...FC00 has exactly 0x400, a tie, and since the kept bits are odd it goes up to 2^1024
// and overflows. Tininess is judged after rounding to 53 bits with an unlimited exponent: 1 -
// 2^-56 rounds up to 1 there, while 1 - 2^-53 already fits in 53 bits and stays below, hence UE.
const ToDoubleCase kToDoubleCases[] = {
    {"98.6 from the formula: the double nearest 98.6", X(0x4005, 0xC533333333333333), kDefaultControlWord,
     0x4058A66666666666, PE},
    {"just below 2^1024 - 2^970: the largest double", X(0x43FE, 0xFFFFFFFFFFFFFBFF), kDefaultControlWord,
     0x7FEFFFFFFFFFFFFF, PE},
    {"2^1024 - 2^970 overflows (masked: infinity)", X(0x43FE, 0xFFFFFFFFFFFFFC00), kAllMasked, 0x7FF0000000000000,
     OE | PE},
    {"2^1024 - 2^970 toward zero rounds to the largest double: no overflow", X(0x43FE, 0xFFFFFFFFFFFFFC00), kTowardZero,
     0x7FEFFFFFFFFFFFFF, PE},
    {"2^1024 toward zero: overflow, the largest double", X(0x43FF, 0x8000000000000000), kTowardZero, 0x7FEFFFFFFFFFFFFF,
     OE | PE},
    {"pseudo-denormal 0000:FFFF...F is 2^-16381 (1 - 2^-64): far below, zero", X(0x0000, 0xFFFFFFFFFFFFFFFF),
     kAllMasked, 0, UE | PE},
    {"2^-1074 exactly: the smallest subnormal, no UE", X(0x3BCD, 0x8000000000000000), kDefaultControlWord,
     0x0000000000000001, 0},
    {"2^-1075: a tie, to the even zero", X(0x3BCC, 0x8000000000000000), kDefaultControlWord, 0, UE | PE},
    {"-1.5 x 2^-1075: a tie, to the even -2^-1074", X(0xBBCC, 0xC000000000000000), kDefaultControlWord,
     0x8000000000000001, UE | PE},
    {"2^-1022 (1 - 2^-56) rounds to the smallest normal, not tiny after rounding", X(0x3C00, 0xFFFFFFFFFFFFFF00),
     kDefaultControlWord, 0x0010000000000000, PE},
    {"2^-1022 (1 - 2^-53) rounds to the smallest normal but is tiny after rounding", X(0x3C00, 0xFFFFFFFFFFFFF800),
     kDefaultControlWord, 0x0010000000000000, UE | PE},
    {"an extended denormal: zero, UE and PE, no DE", kMinDenormal, kDefaultControlWord, 0, UE | PE},
    {"-0 stays -0", kNegZero, kDefaultControlWord, 0x8000000000000000, 0},
    {"-inf", kNegInf, kDefaultControlWord, 0xFFF0000000000000, 0},
    {"a signalling NaN is quietened, its top payload bits kept", kSignalingNaN, kAllMasked, 0x7FFC000000000000, IE},
    {"a quiet NaN's payload is cut to 51 bits", X(0xFFFF, 0xC0000000000007FF), kAllMasked, 0xFFF8000000000000, 0},
};

TEST(ExtendedTable, ToDouble) {
  for (const ToDoubleCase& c : kToDoubleCases) {
    Fpu fpu;
    fpu.SetControlWord(c.controlWord);
    const double result = fpu.ToDouble(c.a);
    EXPECT_EQ(Bits(result), c.expected) << c.why;
    EXPECT_EQ(fpu.Flags(), c.flags) << c.why;
  }
}

// There is no control word here because widening a double never needs rounding: 53 bits always fit
// in 64.
struct FromDoubleCase {
  std::uint64_t bits;
  Extended expected;
  std::uint8_t flags;
};

// Adding the implied leading 1 to 98.6 gives 0x18A66666666666, and a shift by 11 gives
// 0xC533333333333000. The low bits are zero, unlike the ...333 that the formula computes: widening
// cannot restore digits the double never had. The same shift moves the signalling NaN's payload
// from 1 to 0x800, and setting bit 62 quietens it.
const FromDoubleCase kFromDoubleCases[] = {
    {0x4058A66666666666, X(0x4005, 0xC533333333333000), 0},   // 98.6: 53 bits moved up by 11
    {0x0000000000000001, X(0x3BCD, 0x8000000000000000), DE},  // 2^-1074, normalised
    {0x800FFFFFFFFFFFFF, X(0xBC00, 0xFFFFFFFFFFFFF000), DE},  // largest negative subnormal
    {0x8000000000000000, kNegZero, 0},
    {0x7FF0000000000000, kInf, 0},
    {0x7FF0000000000001, X(0x7FFF, 0xC000000000000800), IE},  // signalling NaN, quietened
    {0xFFF8000000000000, kDefaultNaN, 0},
};

TEST(ExtendedTable, FromDouble) {
  for (const FromDoubleCase& c : kFromDoubleCases) {
    Fpu fpu;
    // Needed for the signalling NaN row: under the default word invalid operations are unmasked
    // and FromDouble would throw.
    fpu.SetControlWord(kAllMasked);
    EXPECT_EQ(Hex(fpu.FromDouble(FromBits(c.bits))), Hex(c.expected)) << std::hex << c.bits;
    EXPECT_EQ(fpu.Flags(), c.flags) << std::hex << c.bits;
  }
}

TEST(ExtendedTable, FromInt64) {
  Fpu fpu;
  EXPECT_EQ(Hex(fpu.FromInt64(0)), Hex(kZero));
  EXPECT_EQ(Hex(fpu.FromInt64(-1)), Hex(Negate(kOne)));
  EXPECT_EQ(Hex(fpu.FromInt64(333)), Hex(X(0x4007, 0xA680000000000000)));
  EXPECT_EQ(Hex(fpu.FromInt64(INT64_MIN)), Hex(X(0xC03E, 0x8000000000000000)));
  // 2^63 - 1 is 63 one bits; with the top one moved to bit 63 the lowest bit becomes 0, which
  // gives the final E. The exponent is 62, so the field is 0x3FFF + 62 = 0x403D.
  EXPECT_EQ(Hex(fpu.FromInt64(INT64_MAX)), Hex(X(0x403D, 0xFFFFFFFFFFFFFFFE)));
  // One unit served all the conversions above, so this covers them together: a 64-bit magnitude
  // always fits the significand and none of them may raise a flag.
  EXPECT_EQ(fpu.Flags(), 0);
}

// One input checks both ToInt64 and RoundToInteger. Sharing the flags works only while the rounded
// value fits 64 bits: beyond that ToInt64 raises IE, while RoundToInteger returns a large integral
// value unchanged and silently. Such inputs therefore belong in the separate tests below.
struct IntegralCase {
  const char* why;
  Extended a;
  std::uint16_t controlWord;
  std::int64_t expectedInt;
  Extended expectedRounded;
  std::uint8_t flags;  // the same for FISTP and FRNDINT in these rows
};

const IntegralCase kIntegralCases[] = {
    {"2.5 to the even 2", X(0x4000, 0xA000000000000000), kAllMasked, 2, kTwo, PE},
    {"3.5 to the even 4", X(0x4000, 0xE000000000000000), kAllMasked, 4, X(0x4001, 0x8000000000000000), PE},
    {"-2.5 to -2", X(0xC000, 0xA000000000000000), kAllMasked, -2, Negate(kTwo), PE},
    {"0.5 to +0", kHalf, kAllMasked, 0, kZero, PE},
    {"-0.5 to -0 (FRNDINT keeps the sign)", Negate(kHalf), kAllMasked, 0, kNegZero, PE},
    {"1.5 rounded down", X(0x3FFF, 0xC000000000000000), kRoundDown, 1, kOne, PE},
    {"-1.5 rounded down", X(0xBFFF, 0xC000000000000000), kRoundDown, -2, Negate(kTwo), PE},
    {"1.25 rounded up", X(0x3FFF, 0xA000000000000000), kRoundUp, 2, kTwo, PE},
    {"-1.75 toward zero", X(0xBFFF, 0xE000000000000000), kTowardZero, -1, Negate(kOne), PE},
    {"3 exactly", kThree, kAllMasked, 3, kThree, 0},
    {"-2^63 fits exactly", X(0xC03E, 0x8000000000000000), kAllMasked, INT64_MIN, X(0xC03E, 0x8000000000000000), 0},
};

TEST(ExtendedTable, IntegralRounding) {
  for (const IntegralCase& c : kIntegralCases) {
    Fpu fpu;
    fpu.SetControlWord(c.controlWord);
    EXPECT_EQ(fpu.ToInt64(c.a), c.expectedInt) << c.why;
    EXPECT_EQ(fpu.Flags(), c.flags) << c.why;
    // Without this, PE left by ToInt64 would hide a RoundToInteger that failed to raise it.
    fpu.ClearFlags();
    EXPECT_EQ(Hex(fpu.RoundToInteger(c.a)), Hex(c.expectedRounded)) << c.why;
    EXPECT_EQ(fpu.Flags(), c.flags) << c.why;
  }
}

// The value returned for an unrepresentable input is INT64_MIN, which is also the correct answer
// for -2^63. Only IE tells the two apart, so each check looks at the flags as well.
TEST(ExtendedTable, IntegerOutOfRangeGivesTheIndefinite) {
  Fpu fpu;
  fpu.SetControlWord(kAllMasked);
  EXPECT_EQ(fpu.ToInt64(X(0x403E, 0x8000000000000000)), INT64_MIN);  // 2^63 does not fit
  EXPECT_EQ(fpu.Flags(), IE);
  fpu.ClearFlags();
  // The range is judged after rounding: the input is below 2^63 but halfway between 2^63 - 1 and
  // 2^63, and the tie goes to the even 2^63. IE is then raised alone, without PE.
  EXPECT_EQ(fpu.ToInt64(X(0x403D, 0xFFFFFFFFFFFFFFFF)), INT64_MIN);  // 2^63 - 0.5 rounds to 2^63
  EXPECT_EQ(fpu.Flags(), IE);
  fpu.ClearFlags();
  EXPECT_EQ(fpu.ToInt64(kQuietNaN), INT64_MIN);
  EXPECT_EQ(fpu.Flags(), IE);
  fpu.ClearFlags();
  EXPECT_EQ(fpu.ToInt64(X(0x403D, 0xFFFFFFFFFFFFFFFE)), INT64_MAX);  // 2^63 - 1 exactly
  EXPECT_EQ(fpu.Flags(), 0);
}

TEST(ExtendedTable, RoundToIntegerOfSpecials) {
  Fpu fpu;
  fpu.SetControlWord(kAllMasked);
  EXPECT_EQ(Hex(fpu.RoundToInteger(kMinDenormal)), Hex(kZero));
  // The tiny operand is a denormal and the zero is inexact, but there is no UE: rounding to an
  // integer does not count as underflow.
  EXPECT_EQ(fpu.Flags(), DE | PE);
  fpu.ClearFlags();
  EXPECT_EQ(Hex(fpu.RoundToInteger(kNegInf)), Hex(kNegInf));
  EXPECT_EQ(Hex(fpu.RoundToInteger(kMax)), Hex(kMax));
  // Covers both calls above. Infinity passes through, and kMax is already an integer because its
  // lowest significand bit is worth far more than 1.
  EXPECT_EQ(fpu.Flags(), 0);
  EXPECT_EQ(Hex(fpu.RoundToInteger(kSignalingNaN)), Hex(X(0x7FFF, 0xE000000000000000)));
  EXPECT_EQ(fpu.Flags(), IE);
}

// expected is -1, 0 or 1 for less, equal or greater, and 2 when a NaN makes the operands
// unordered.
struct CompareCase {
  Extended a;
  Extended b;
  int expected;
  std::uint8_t flags;
};

// The pseudo-denormal row compares equal because exponent fields 0 and 1 share a scale, so both
// sides are 2^63 x 2^(1 - 16383 - 63). DE is still raised, since the field of the first operand is
// 0.
const CompareCase kCompareCases[] = {
    {kOne, kTwo, -1, 0},
    {kTwo, kOne, 1, 0},
    {kZero, kNegZero, 0, 0},
    {kNegInf, Negate(kMax), -1, 0},
    {Negate(kOne), kZero, -1, 0},
    {Negate(kTwo), Negate(kOne), -1, 0},
    {kMinDenormal, kZero, 1, DE},
    {X(0x0000, 0x8000000000000000), kMinNormal, 0, DE},  // a pseudo-denormal equals 2^-16382
    {kQuietNaN, kOne, 2, IE},                            // FCOM: quiet NaNs are invalid too
    {kOne, kSignalingNaN, 2, IE},
};

TEST(ExtendedTable, Compare) {
  for (const CompareCase& c : kCompareCases) {
    Fpu fpu;
    // With invalid operations masked, Compare can return 2 for the NaN rows; under the default
    // word it throws instead.
    fpu.SetControlWord(kAllMasked);
    EXPECT_EQ(fpu.Compare(c.a, c.b), c.expected) << Hex(c.a) << " vs " << Hex(c.b);
    EXPECT_EQ(fpu.Flags(), c.flags) << Hex(c.a) << " vs " << Hex(c.b);
  }
}

// Negate and Abs take no Fpu, so they have no flags to raise and ignore the control word. The
// checks run at compile time: a wrong result stops the build, not the test.
TEST(ExtendedTable, SignOperationsAreExactAndSilent) {
  static_assert(Negate(kZero) == kNegZero);
  static_assert(Abs(kNegInf) == kInf);
  static_assert(Negate(kDefaultNaN) == X(0x7FFF, 0xC000000000000000));
  static_assert(Abs(Negate(kMinDenormal)) == kMinDenormal);
  SUCCEED();
}

// Unmasked exceptions: no result, the unit reinitialised, the error thrown.

// Runs `step` on a unit that had earlier sticky flags and a non-default
// word; expects the error type and the default state afterwards.
template <typename Error, typename Step>
void ExpectThrownAndReset(std::uint16_t controlWord, Step step, const char* why) {
  Fpu fpu;
  // A word different from the default, together with the PE left by the division, gives the reset
  // something visible to undo.
  fpu.SetControlWord(kAllMasked);
  fpu.Div(kOne, kThree);  // leaves PE pending
  // This stands outside EXPECT_THROW, so unmasking inexact while PE is still pending must not
  // throw by itself; only the step that follows may.
  fpu.SetControlWord(controlWord);
  EXPECT_THROW(step(fpu), Error) << why;
  EXPECT_EQ(fpu.ControlWord(), kDefaultControlWord) << why;
  // If the unit were not reset, at least the PE from 1/3 would still be here.
  EXPECT_EQ(fpu.Flags(), 0) << why;
}

TEST(ExtendedUnmasked, NarrowingBeyondTheDoubleRangeThrowsOverflow) {
  // 1e309 as an extended value (nearest): 2^1026 x 1.39...
  ExpectThrownAndReset<EOverflow>(
      kDefaultControlWord, [](Fpu& f) { f.ToDouble(X(0x4401, 0xB201833B35D63F73)); }, "1e309");
  ExpectThrownAndReset<EOverflow>(
      kDefaultControlWord, [](Fpu& f) { f.ToDouble(X(0x43FE, 0xFFFFFFFFFFFFFC00)); }, "2^1024 - 2^970");
  ExpectThrownAndReset<EOverflow>(
      kDefaultControlWord, [](Fpu& f) { f.ToDouble(X(0xC3FE, 0xFFFFFFFFFFFFFC00)); }, "-(2^1024 - 2^970)");
  // 0x1F32 rounds toward zero and leaves invalid, zero divide and overflow unmasked. With overflow
  // masked, the same value gives the largest double.
  ExpectThrownAndReset<EOverflow>(
      0x1F32, [](Fpu& f) { f.ToDouble(X(0x43FF, 0x8000000000000000)); }, "2^1024 toward zero: still an overflow");
}

// The three cases can share one unit because each throw leaves it in the default state. Catching
// EMathError checks only the message here; the exact types are checked through
// ExpectThrownAndReset.
TEST(ExtendedUnmasked, MessagesOfTheThrownErrors) {
  Fpu fpu;
  try {
    fpu.ToDouble(kMax);
    FAIL() << "no error";
  } catch (const EMathError& e) {
    EXPECT_EQ(e.Message(), "Floating point overflow");
  }
  try {
    fpu.Div(kOne, kZero);
    FAIL() << "no error";
  } catch (const EMathError& e) {
    EXPECT_EQ(e.Message(), "Floating point division by zero");
  }
  try {
    fpu.Sub(kInf, kInf);
    FAIL() << "no error";
  } catch (const EMathError& e) {
    EXPECT_EQ(e.Message(), "Invalid floating point operation");
  }
}

TEST(ExtendedUnmasked, EachKindUnderTheDefaultWord) {
  ExpectThrownAndReset<EZeroDivide>(
      kDefaultControlWord, [](Fpu& f) { f.Div(kOne, kNegZero); }, "1/-0");
  ExpectThrownAndReset<EInvalidOp>(
      kDefaultControlWord, [](Fpu& f) { f.Mul(kZero, kInf); }, "0 x inf");
  ExpectThrownAndReset<EInvalidOp>(
      kDefaultControlWord, [](Fpu& f) { f.Compare(kQuietNaN, kOne); }, "FCOM NaN");
  ExpectThrownAndReset<EInvalidOp>(
      kDefaultControlWord, [](Fpu& f) { f.ToInt64(kInf); }, "FISTP inf");
  ExpectThrownAndReset<EInvalidOp>(
      kDefaultControlWord, [](Fpu& f) { f.FromDouble(FromBits(0x7FF0000000000001)); }, "FLD signalling NaN");
  ExpectThrownAndReset<EOverflow>(
      kDefaultControlWord, [](Fpu& f) { f.Mul(kMax, kMax); }, "max x max");
}

TEST(ExtendedUnmasked, MaskedKindsPassSilentlyUnderTheDefaultWord) {
  Fpu fpu;
  EXPECT_EQ(Hex(fpu.Div(kMinDenormal, kTwo)), Hex(kZero));  // DE, UE, PE: all masked
  EXPECT_EQ(fpu.Flags(), DE | UE | PE);
  EXPECT_EQ(fpu.ControlWord(), kDefaultControlWord);
}

// Several conditions can hold at once, and the thrown type shows which one won. Inexact alone is
// reported as EInvalidOp and a denormal operand as EUnderflow. So kMax x kMax, which is both
// overflowed and inexact, must give EOverflow, and kMinDenormal + 1, which has a denormal operand
// and an inexact sum, must give EUnderflow.
TEST(ExtendedUnmasked, PriorityWhenEverythingIsUnmasked) {
  ExpectThrownAndReset<EInvalidOp>(
      kAllUnmasked, [](Fpu& f) { f.Div(kOne, kThree); }, "inexact alone");
  ExpectThrownAndReset<EUnderflow>(
      kAllUnmasked, [](Fpu& f) { f.Add(kMinDenormal, kOne); }, "denormal operand before inexact");
  ExpectThrownAndReset<EZeroDivide>(
      kAllUnmasked, [](Fpu& f) { f.Div(kThree, kZero); }, "zero divide");
  ExpectThrownAndReset<EOverflow>(
      kAllUnmasked, [](Fpu& f) { f.Mul(kMax, kMax); }, "overflow before inexact");
  // The same division in kBinaryCases raises no flag. Masked underflow needs a result that is both
  // tiny and inexact; unmasked underflow needs only a tiny one.
  ExpectThrownAndReset<EUnderflow>(
      kAllUnmasked, [](Fpu& f) { f.Div(kMinNormal, kTwo); }, "exact tiny result: underflow when unmasked");
  ExpectThrownAndReset<EInvalidOp>(
      kAllUnmasked, [](Fpu& f) { f.Add(kSignalingNaN, kMinDenormal); }, "invalid before denormal");
  // Only underflow unmasked (0x132F): an exact tiny result still throws.
  ExpectThrownAndReset<EUnderflow>(
      0x132F, [](Fpu& f) { f.Mul(kMinNormal, kHalf); }, "UE unmasked alone");
}

TEST(ExtendedUnmasked, NoResultIsDeliveredButTheCallerKeepsItsOperands) {
  Fpu fpu;
  Extended value = kMax;
  try {
    // The exception leaves Mul before the assignment happens, so value keeps its old contents. Had
    // Mul returned anything, such as infinity, the check below would fail.
    value = fpu.Mul(value, kTwo);
  } catch (const EOverflow&) {
  }
  EXPECT_EQ(Hex(value), Hex(kMax));
}

// Sticky flags.

TEST(ExtendedSticky, InexactStaysThroughLaterExactOperations) {
  Fpu fpu;
  fpu.SetControlWord(kAllMasked);
  fpu.Div(kOne, kThree);
  EXPECT_EQ(fpu.Flags(), PE);
  EXPECT_EQ(Hex(fpu.Add(kOne, kOne)), Hex(kTwo));
  EXPECT_EQ(Hex(fpu.Mul(kThree, kThree)), Hex(kNine));
  EXPECT_EQ(fpu.Flags(), PE);
  fpu.ClearFlags();
  EXPECT_EQ(fpu.Flags(), 0);
  // The same addition as before now leaves the flags at 0, which shows that the earlier PE was
  // only remembered from 1/3 and not raised again.
  fpu.Add(kOne, kOne);
  EXPECT_EQ(fpu.Flags(), 0);
}

TEST(ExtendedSticky, MaskedOverflowThenInRangeOperations) {
  Fpu fpu;
  fpu.SetControlWord(kAllMasked);
  EXPECT_EQ(Hex(fpu.Mul(kMax, kMax)), Hex(kInf));
  EXPECT_EQ(fpu.Flags(), OE | PE);
  // Scaling back into range does not clear the record of the overflow.
  EXPECT_EQ(Hex(fpu.Div(kMax, kTwo)), Hex(X(0x7FFD, 0xFFFFFFFFFFFFFFFF)));
  // Flags already set must not affect later results, only stay on record.
  EXPECT_EQ(Hex(fpu.Sub(kThree, kOne)), Hex(kTwo));
  EXPECT_EQ(fpu.Flags(), OE | PE);
}

// The calls add ZE, then IE, then DE, UE and PE together, then OE with a PE that is already set.
// Nothing is cleared in between, so the final set is the union of all six.
TEST(ExtendedSticky, FlagsAccumulateAcrossKinds) {
  Fpu fpu;
  fpu.SetControlWord(kAllMasked);
  fpu.Div(kOne, kZero);
  fpu.Div(kZero, kZero);
  fpu.Div(kMinDenormal, kTwo);
  fpu.ToDouble(kMax);
  EXPECT_EQ(fpu.Flags(), ZE | IE | DE | UE | PE | OE);
}

TEST(ExtendedSticky, UnderflowUnderTheDefaultWordStaysUntilCleared) {
  Fpu fpu;
  EXPECT_EQ(Bits(fpu.ToDouble(X(0x0001, 0x8000000000000000))), 0u);  // far below the double range
  EXPECT_EQ(fpu.Flags(), UE | PE);
  EXPECT_EQ(Bits(fpu.ToDouble(kTwo)), Bits(2.0));
  EXPECT_EQ(fpu.Flags(), UE | PE);
  fpu.ClearFlags();
  EXPECT_EQ(fpu.Flags(), 0);
}

TEST(ExtendedSticky, ReinitialiseClearsFlagsAndRestoresTheDefaultWord) {
  Fpu fpu;
  // Changes the word and, with the division below, sets PE, so that both halves of the state
  // differ from the default before the reset.
  fpu.SetControlWord(kRoundUp);
  fpu.Div(kOne, kThree);
  fpu.Reinitialise();
  EXPECT_EQ(fpu.Flags(), 0);
  EXPECT_EQ(fpu.ControlWord(), kDefaultControlWord);
}

// Reading a million-digit text costs two million unit operations
// (A := A x 10 + digit). Its speed is measured by `make bench`
// (extended/mul-add); here the bound only catches a hang or quadratic work:
// 2 s, 25 times the 78.5 ms measured on 2 busy cores (40 ms on an idle one).
// Checked in optimised builds without sanitizers; the best of three runs counts.
#if defined(__SANITIZE_ADDRESS__)
#define KALVIT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature query has an #if of its own because a compiler without __has_feature could not parse
// it on the same line as the defined() test.
#define KALVIT_SANITIZED 1
#endif
#endif
#if defined(NDEBUG) && !defined(KALVIT_SANITIZED)
TEST(ExtendedSpeed, MillionDigitAccumulationEnds) {
  // Larger than any real run, so the first measurement always replaces it.
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    Fpu fpu;
    fpu.SetControlWord(kAllMasked);
    const Extended ten = fpu.FromInt64(10);
    Extended digits[10];
    // Converting the digits beforehand keeps FromInt64 out of the timed loop.
    for (int d = 0; d < 10; ++d) digits[d] = fpu.FromInt64(d);
    Extended a = kZero;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000000; ++i) {
      // 4000 digits stay well below the extended limit of about 1.2 x 10^4932; without the restart
      // the value would become infinity and the loop would time a different path. As 1000000 is a
      // multiple of 4000, the last block is complete.
      if (i % 4000 == 0) a = kZero;  // stay finite: the normal-operand path
      // Since 7 and 10 share no factor, the index runs through all ten digits: 3, 0, 7, 4, 1, 8,
      // 5, 2, 9, 6. Each block begins at a multiple of 4000 and so with a 3.
      a = fpu.Add(fpu.Mul(a, ten), digits[(i * 7 + 3) % 10]);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // 0x73E5 is 29669 = 16383 + 13286. Using the result here also keeps the compiler from dropping
    // the loop as dead code.
    EXPECT_EQ(a.BiasedExponent(), 0x73E5);  // 4000 digits from a 3: about 3 x 10^3999 = 2^13286
    // Other load on the machine can only make a run slower, so the shortest one is the closest to
    // the true cost.
    if (took.count() < best) best = took.count();
  }
  std::printf("two million Mul/Add: %.1f ms (hang guard 2000 ms)\n", best * 1000);
  EXPECT_LT(best, 2.0);
}
#endif

}  // namespace
}  // namespace kalvit

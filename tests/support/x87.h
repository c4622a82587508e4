// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Test-only access to the real x87 unit, the reference for the software
// model in core/extended.h.
//
// Each call runs ONE instruction on the hardware under a given control word
// and returns what the unit produced plus its status word. The caller's x87
// state is saved before (FNSAVE, which also reinitialises the unit) and
// restored after (FRSTOR), so nothing leaks in or out.
//
// Unmasked exceptions never trap here: the status word is read and the
// flags cleared with non-waiting instructions (FNSTSW, FNCLEX) before the
// next waiting one. When the control word unmasks an exception that the
// instruction raises, `status` has bit 7 (ES) set and the value is what the
// unit left behind, or a NaN when nothing was left (memory destinations are
// not written: the value is then the zero it was initialised with). Compare results under such a word with
// the model's thrown error, not with the value.
//
// Available only on x86 and x86-64: KALVIT_HAVE_X87 is defined there and
// the functions exist only then.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/extended.h"

#if defined(__i386__) || defined(__x86_64__)
#define KALVIT_HAVE_X87 1
#endif

namespace kalvit::x87 {

#ifdef KALVIT_HAVE_X87
inline constexpr bool kAvailable = true;
#else
inline constexpr bool kAvailable = false;
#endif

// Status word bits besides the six exception flags (bits 0..5).
inline constexpr std::uint16_t kStatusStackFault = 0x0040;
inline constexpr std::uint16_t kStatusErrorSummary = 0x0080;  // an unmasked exception is pending
inline constexpr std::uint16_t kStatusC0 = 0x0100;
inline constexpr std::uint16_t kStatusC1 = 0x0200;
inline constexpr std::uint16_t kStatusC2 = 0x0400;
inline constexpr std::uint16_t kStatusC3 = 0x4000;

struct ExtendedOutcome {
  Extended value;
  std::uint16_t status = 0;
  std::uint8_t Flags() const { return static_cast<std::uint8_t>(status & kAllFlags); }
};

struct DoubleOutcome {
  std::uint64_t bits = 0;  // the stored double's bit pattern
  std::uint16_t status = 0;
  double Value() const {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  std::uint8_t Flags() const { return static_cast<std::uint8_t>(status & kAllFlags); }
};

struct Int64Outcome {
  std::int64_t value = 0;
  std::uint16_t status = 0;
  std::uint8_t Flags() const { return static_cast<std::uint8_t>(status & kAllFlags); }
};

struct CompareOutcome {
  int order = 0;  // -1 less, 0 equal, +1 greater, 2 unordered (as Fpu::Compare)
  std::uint16_t status = 0;
  std::uint8_t Flags() const { return static_cast<std::uint8_t>(status & kAllFlags); }
};

#ifdef KALVIT_HAVE_X87

namespace detail {

// FNSAVE/FRSTOR image (108 bytes in 32-bit protected-mode layout).
struct SavedState {
  unsigned char bytes[108];
};

// Loaded before storing a register result: if an unmasked exception left
// the stack short (a trapped load pushes nothing), the store of the empty
// register then yields a NaN instead of a trap.
inline constexpr std::uint16_t kAllMasked = 0x037F;

// st0 = a, st1 = b; `OP` computes st0 := st0 op st1 (AT&T operand order).
#define KALVIT_X87_BINARY(OP)                                                             \
  do {                                                                                    \
    detail::SavedState saved;                                                             \
    __asm__ volatile(                                                                     \
        "fnsave %[env]\n\t"                                                               \
        "fldcw %[cw]\n\t"                                                                 \
        "fldt %[b]\n\t"                                                                   \
        "fldt %[a]\n\t" OP                                                                \
        " %%st(1), %%st\n\t"                                                              \
        "fnstsw %[sw]\n\t"                                                                \
        "fnclex\n\t"                                                                      \
        "fldcw %[masked]\n\t"                                                             \
        "fstpt %[out]\n\t"                                                                \
        "frstor %[env]"                                                                   \
        : [env] "=m"(saved), [out] "+m"(r.value), [sw] "=m"(r.status)                     \
        : [cw] "m"(controlWord), [masked] "m"(detail::kAllMasked), [a] "m"(a), [b] "m"(b) \
        : "memory");                                                                      \
  } while (0)

}  // namespace detail

// FADD: a + b.
inline ExtendedOutcome Add(Extended a, Extended b, std::uint16_t controlWord) {
  ExtendedOutcome r;
  KALVIT_X87_BINARY("fadd");
  return r;
}

// FSUB: a - b.
inline ExtendedOutcome Sub(Extended a, Extended b, std::uint16_t controlWord) {
  ExtendedOutcome r;
  KALVIT_X87_BINARY("fsub");
  return r;
}

// FMUL: a * b.
inline ExtendedOutcome Mul(Extended a, Extended b, std::uint16_t controlWord) {
  ExtendedOutcome r;
  KALVIT_X87_BINARY("fmul");
  return r;
}

// FDIV: a / b.
inline ExtendedOutcome Div(Extended a, Extended b, std::uint16_t controlWord) {
  ExtendedOutcome r;
  KALVIT_X87_BINARY("fdiv");
  return r;
}

#undef KALVIT_X87_BINARY

// FRNDINT: a rounded to an integral value under the rounding control.
inline ExtendedOutcome RoundToInteger(Extended a, std::uint16_t controlWord) {
  ExtendedOutcome r;
  detail::SavedState saved;
  __asm__ volatile(
      "fnsave %[env]\n\t"
      "fldcw %[cw]\n\t"
      "fldt %[a]\n\t"
      "frndint\n\t"
      "fnstsw %[sw]\n\t"
      "fnclex\n\t"
      "fldcw %[masked]\n\t"
      "fstpt %[out]\n\t"
      "frstor %[env]"
      : [env] "=m"(saved), [out] "+m"(r.value), [sw] "=m"(r.status)
      : [cw] "m"(controlWord), [masked] "m"(detail::kAllMasked), [a] "m"(a)
      : "memory");
  return r;
}

// FST m64: a narrowed to a double under the control word.
inline DoubleOutcome ToDouble(Extended a, std::uint16_t controlWord) {
  DoubleOutcome r;
  detail::SavedState saved;
  __asm__ volatile(
      "fnsave %[env]\n\t"
      "fldcw %[cw]\n\t"
      "fldt %[a]\n\t"
      "fstl %[out]\n\t"
      "fnstsw %[sw]\n\t"
      "fnclex\n\t"
      "frstor %[env]"
      : [env] "=m"(saved), [out] "+m"(r.bits), [sw] "=m"(r.status)
      : [cw] "m"(controlWord), [masked] "m"(detail::kAllMasked), [a] "m"(a)
      : "memory");
  return r;
}

// FISTP m64: a rounded to a 64-bit integer under the rounding control.
inline Int64Outcome ToInt64(Extended a, std::uint16_t controlWord) {
  Int64Outcome r;
  detail::SavedState saved;
  __asm__ volatile(
      "fnsave %[env]\n\t"
      "fldcw %[cw]\n\t"
      "fldt %[a]\n\t"
      "fistpll %[out]\n\t"
      "fnstsw %[sw]\n\t"
      "fnclex\n\t"
      "frstor %[env]"
      : [env] "=m"(saved), [out] "+m"(r.value), [sw] "=m"(r.status)
      : [cw] "m"(controlWord), [masked] "m"(detail::kAllMasked), [a] "m"(a)
      : "memory");
  return r;
}

// FLD m64: the double with bit pattern `bits` widened to extended.
inline ExtendedOutcome FromDouble(std::uint64_t bits, std::uint16_t controlWord) {
  ExtendedOutcome r;
  detail::SavedState saved;
  __asm__ volatile(
      "fnsave %[env]\n\t"
      "fldcw %[cw]\n\t"
      "fldl %[d]\n\t"
      "fnstsw %[sw]\n\t"
      "fnclex\n\t"
      "fldcw %[masked]\n\t"
      "fstpt %[out]\n\t"
      "frstor %[env]"
      : [env] "=m"(saved), [out] "+m"(r.value), [sw] "=m"(r.status)
      : [cw] "m"(controlWord), [masked] "m"(detail::kAllMasked), [d] "m"(bits)
      : "memory");
  return r;
}

inline ExtendedOutcome FromDouble(double v, std::uint16_t controlWord) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return FromDouble(bits, controlWord);
}

// FILD m64: exact.
inline ExtendedOutcome FromInt64(std::int64_t v, std::uint16_t controlWord) {
  ExtendedOutcome r;
  detail::SavedState saved;
  __asm__ volatile(
      "fnsave %[env]\n\t"
      "fldcw %[cw]\n\t"
      "fildll %[v]\n\t"
      "fnstsw %[sw]\n\t"
      "fnclex\n\t"
      "fldcw %[masked]\n\t"
      "fstpt %[out]\n\t"
      "frstor %[env]"
      : [env] "=m"(saved), [out] "+m"(r.value), [sw] "=m"(r.status)
      : [cw] "m"(controlWord), [masked] "m"(detail::kAllMasked), [v] "m"(v)
      : "memory");
  return r;
}

// FCOM: compares a with b; IE for any NaN operand (quiet ones too).
inline CompareOutcome Compare(Extended a, Extended b, std::uint16_t controlWord) {
  CompareOutcome r;
  detail::SavedState saved;
  __asm__ volatile(
      "fnsave %[env]\n\t"
      "fldcw %[cw]\n\t"
      "fldt %[b]\n\t"
      "fldt %[a]\n\t"
      "fcom %%st(1)\n\t"
      "fnstsw %[sw]\n\t"
      "fnclex\n\t"
      "frstor %[env]"
      : [env] "=m"(saved), [sw] "=m"(r.status)
      : [cw] "m"(controlWord), [masked] "m"(detail::kAllMasked), [a] "m"(a), [b] "m"(b)
      : "memory");
  const std::uint16_t codes = r.status & (kStatusC0 | kStatusC2 | kStatusC3);
  if (codes == 0) {
    r.order = 1;
  } else if (codes == kStatusC0) {
    r.order = -1;
  } else if (codes == kStatusC3) {
    r.order = 0;
  } else {
    r.order = 2;
  }
  return r;
}

#endif  // KALVIT_HAVE_X87

}  // namespace kalvit::x87

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every CPU- and compiler-specific construct of the core, in one place:
// the 128-bit unsigned integer, the 128-by-64-bit division, loading a
// little-endian word, and keeping a rare path out of line. Everything else
// in the core is plain C++20 (std::countl_zero, std::endian); BitCast below
// stands for std::bit_cast.
//
// Compilers with `unsigned __int128` (GCC and Clang on 64-bit targets) use
// it; elsewhere (32-bit ARM, i386) a small two-word class with the same
// operators (PortableU128) stands in. KALVIT_PORTABLE_U128 forces the class,
// so that the fallback can be built and tested on any machine.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Keeps a rarely taken path out of its callers, so that the common path the
// compiler inlines stays short. Only a hint: nothing else depends on it.
#if defined(__GNUC__) || defined(__clang__)
#define KALVIT_NOINLINE __attribute__((noinline))
#else
#define KALVIT_NOINLINE
#endif

// Makes the compiler inline a function wherever it is called, for the shape
// every inline operation shares: written once, it must cost no call of its
// own. Only a hint where the compiler has no such attribute.
#if defined(__GNUC__) || defined(__clang__)
#define KALVIT_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define KALVIT_ALWAYS_INLINE inline
#endif

namespace kalvit::platform {

// std::bit_cast, or the compiler's builtin on which standard libraries build
// it where the library lacks it (Emscripten 3.1.6's libc++): the same
// contract either way.
//   BitCast<std::uint64_t>(1.0) == 0x3FF0000000000000
template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept {
#ifdef __cpp_lib_bit_cast
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

// Unsigned 128-bit integer as two 64-bit words, arithmetic modulo 2^128:
// U128 where the compiler has no 128-bit integer. Always defined, so that
// tests can compare it with the compiler's on any machine that has one.
class PortableU128 {
 public:
  constexpr PortableU128() = default;
  constexpr PortableU128(std::uint64_t v) : low_(v) {}  // NOLINT: implicit like an integer
  constexpr PortableU128(std::uint64_t high, std::uint64_t low) : low_(low), high_(high) {}

  template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
  constexpr explicit operator T() const {
    return static_cast<T>(low_);
  }

  constexpr std::uint64_t HighWord() const { return high_; }
  constexpr std::uint64_t LowWord() const { return low_; }

  friend constexpr PortableU128 operator<<(PortableU128 v, int n) {
    if (n == 0) return v;
    if (n >= 128) return PortableU128{};
    if (n >= 64) return PortableU128{v.low_ << (n - 64), 0};
    return PortableU128{(v.high_ << n) | (v.low_ >> (64 - n)), v.low_ << n};
  }
  friend constexpr PortableU128 operator>>(PortableU128 v, int n) {
    if (n == 0) return v;
    if (n >= 128) return PortableU128{};
    if (n >= 64) return PortableU128{0, v.high_ >> (n - 64)};
    return PortableU128{v.high_ >> n, (v.low_ >> n) | (v.high_ << (64 - n))};
  }
  friend constexpr PortableU128 operator|(PortableU128 a, PortableU128 b) {
    return PortableU128{a.high_ | b.high_, a.low_ | b.low_};
  }
  friend constexpr PortableU128 operator&(PortableU128 a, PortableU128 b) {
    return PortableU128{a.high_ & b.high_, a.low_ & b.low_};
  }
  friend constexpr PortableU128 operator~(PortableU128 a) { return PortableU128{~a.high_, ~a.low_}; }
  friend constexpr PortableU128 operator+(PortableU128 a, PortableU128 b) {
    const std::uint64_t low = a.low_ + b.low_;
    return PortableU128{a.high_ + b.high_ + (low < a.low_ ? 1u : 0u), low};
  }
  friend constexpr PortableU128 operator-(PortableU128 a, PortableU128 b) {
    const std::uint64_t low = a.low_ - b.low_;
    return PortableU128{a.high_ - b.high_ - (a.low_ < b.low_ ? 1u : 0u), low};
  }
  friend constexpr PortableU128 operator*(PortableU128 a, PortableU128 b) {
    PortableU128 product = MultiplyWords(a.low_, b.low_);
    product.high_ += a.high_ * b.low_ + a.low_ * b.high_;
    return product;
  }
  friend constexpr bool operator==(PortableU128 a, PortableU128 b) { return a.high_ == b.high_ && a.low_ == b.low_; }
  friend constexpr bool operator<(PortableU128 a, PortableU128 b) {
    return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
  }
  friend constexpr bool operator>(PortableU128 a, PortableU128 b) { return b < a; }
  friend constexpr bool operator<=(PortableU128 a, PortableU128 b) { return !(b < a); }
  friend constexpr bool operator>=(PortableU128 a, PortableU128 b) { return !(a < b); }

  constexpr PortableU128& operator<<=(int n) { return *this = *this << n; }
  constexpr PortableU128& operator>>=(int n) { return *this = *this >> n; }
  constexpr PortableU128& operator|=(PortableU128 b) { return *this = *this | b; }
  constexpr PortableU128& operator++() { return *this = *this + PortableU128{1}; }

 private:
  // The full product of two 64-bit words, from four 32-bit partial products.
  static constexpr PortableU128 MultiplyWords(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = a & 0xFFFFFFFFu;
    const std::uint64_t aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu;
    const std::uint64_t bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
    const std::uint64_t low = (middle << 32) | (lowLow & 0xFFFFFFFFu);
    const std::uint64_t high = aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32);
    return PortableU128{high, low};
  }

  std::uint64_t low_ = 0;
  std::uint64_t high_ = 0;
};

constexpr std::uint64_t High(PortableU128 v) { return v.HighWord(); }
constexpr std::uint64_t Low(PortableU128 v) { return v.LowWord(); }

// (high x 2^64 + low) / divisor for high < divisor, by restoring division,
// one quotient bit per step; the remainder in `remainder`. The partial
// remainder stays below the divisor, but doubling it may need a 65th bit
// (`carry`).
constexpr std::uint64_t PortableDivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                           std::uint64_t& remainder) {
  std::uint64_t rest = high;
  std::uint64_t quotient = 0;
  for (int bit = 63; bit >= 0; --bit) {
    const bool carry = (rest >> 63) != 0;
    rest = (rest << 1) | ((low >> bit) & 1u);
    quotient <<= 1;
    if (carry || rest >= divisor) {
      rest -= divisor;
      quotient |= 1u;
    }
  }
  remainder = rest;
  return quotient;
}

#if defined(__SIZEOF_INT128__) && !defined(KALVIT_PORTABLE_U128)

__extension__ typedef unsigned __int128 U128;

constexpr std::uint64_t High(U128 v) { return static_cast<std::uint64_t>(v >> 64); }
constexpr std::uint64_t Low(U128 v) { return static_cast<std::uint64_t>(v); }

#else

using U128 = PortableU128;

#endif

// The full 128-bit product of two 64-bit integers.
constexpr U128 MultiplyWide(std::uint64_t a, std::uint64_t b) { return U128{a} * U128{b}; }

// (high x 2^64 + low) / divisor for high < divisor (so the quotient fits 64
// bits); the remainder in `remainder`.
inline std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                std::uint64_t& remainder) {
#if defined(__x86_64__) && !defined(KALVIT_PORTABLE_U128)
  // One DIVQ: the compiler's 128-bit division would be a library call.
  std::uint64_t quotient;
  std::uint64_t rest;
  __asm__("divq %4" : "=a"(quotient), "=d"(rest) : "a"(low), "d"(high), "rm"(divisor) : "cc");
  remainder = rest;
  return quotient;
#elif defined(__SIZEOF_INT128__) && !defined(KALVIT_PORTABLE_U128)
  const U128 dividend = (U128{high} << 64) | low;
  const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
  remainder = static_cast<std::uint64_t>(dividend - U128{quotient} * divisor);
  return quotient;
#else
  return PortableDivideWide(high, low, divisor, remainder);
#endif
}

// Leading zero bits of a 128-bit value (128 for zero), of either kind.
template <typename Wide>
constexpr int CountLeadingZeros(Wide v) {
  const std::uint64_t high = High(v);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(Low(v));
}

// The eight bytes at `bytes` as a little-endian 64-bit word, on any CPU.
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "mixed-endian CPUs are not supported");

inline std::uint64_t LoadLittleEndian64(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    word = ((word & 0x00000000FFFFFFFFull) << 32) | (word >> 32);
    word = ((word & 0x0000FFFF0000FFFFull) << 16) | ((word >> 16) & 0x0000FFFF0000FFFFull);
    word = ((word & 0x00FF00FF00FF00FFull) << 8) | ((word >> 8) & 0x00FF00FF00FF00FFull);
  }
  return word;
}

}  // namespace kalvit::platform

#pragma once

#include <bit>
#include <cstdint>

// One seed makes one tile on every platform only while each floating-point operation of the core
// is rounded once, as IEEE 754 has it, to the type it is written in. These options give that up,
// so a build that goes round the project's CMake (which refuses them) stops here.
#if defined(__FAST_MATH__)
#error "frostloom's core needs IEEE arithmetic: build it without -ffast-math and -Ofast"
#elif defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error                                                                                             \
    "frostloom's core must tell infinities and NaN from numbers: build it without -ffinite-math-only"
#endif

namespace frostloom {

// x rounded once to single precision. A target that evaluates in a wider precision (the x87 FPU,
// FLT_EVAL_METHOD 2) may keep a float in its register unrounded, cast or not; a store to a
// volatile float is one the compiler must make, so the value leaves it rounded, as on every
// other target. Rounding the exact result of one operation on floats to a double (or to x87's 64
// bits) first changes nothing: both are more than twice a float's 24 bits.
inline float RoundToFloat(double x)
{
    volatile float stored = static_cast<float>(x);
    return stored;
}

// The same for a double, rounded from whatever precision the target held it in.
inline double RoundToDouble(double x)
{
    volatile double stored = x;
    return stored;
}

// Told by the bits, which no optimisation of comparisons or library call can fold away.
inline bool IsFiniteNumber(double x)
{
    constexpr std::uint64_t kExponent = 0x7FF0000000000000ULL;
    return (std::bit_cast<std::uint64_t>(x) & kExponent) != kExponent;
}

// -0 as +0 and every other value unchanged, by the bits: adding +0 does the same only while the
// compiler keeps signed zeros.
inline float PositiveZero(float x)
{
    return std::bit_cast<std::uint32_t>(x) == 0x80000000U ? 0.0F : x;
}

} // namespace frostloom

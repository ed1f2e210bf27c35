/*
 * Implements the two random sources and the default seed. BuiltinRandomSource folds the seed's
 * bits into a 64-bit state, and each Next advances and scrambles that state, so its numbers depend
 * only on the seed and how many draws have been made since Reseed. ScriptedRandomSource hands out
 * its list from the start again after each Reseed. TimeOfDaySeconds reads the wall clock as local
 * time.
 */
#include "randomsource.h"

#include "errors.h"
#include "exactfloat.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <chrono>
#include <ctime>
#include <string>

namespace frostloom {

void BuiltinRandomSource::Reseed(float seed)
{
    // -0 and +0 are the same seed.
    const auto bits = std::bit_cast<std::uint32_t>(PositiveZero(seed));
    m_state = 0x243F6A8885A308D3ULL ^ bits;
}

float BuiltinRandomSource::Next()
{
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // 24 bits fill a float's mantissa exactly, so the product is exact and stays below 1.
    return static_cast<float>(z >> 40) * 0x1p-24F;
}

ScriptedRandomSource::ScriptedRandomSource(std::vector<float> numbers)
    : m_numbers(std::move(numbers))
{
    assert(std::all_of(m_numbers.begin(), m_numbers.end(),
                       [](float u) { return u >= 0.0F && u < 1.0F; }));
}

void ScriptedRandomSource::Reseed(float /*seed*/)
{
    m_next = 0;
}

float ScriptedRandomSource::Next()
{
    // An empty list throws on the first draw, and the index never passes the size.
    if (m_next == m_numbers.size()) {
        throw RandomNumbersExhaustedError("all " + std::to_string(m_numbers.size())
                                          + " numbers of the list are used up.");
    }
    return m_numbers[m_next++];
}

float TimeOfDaySeconds()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    const auto fraction =
        duration_cast<microseconds>(now - system_clock::from_time_t(seconds)).count();
    // Near the end of the day the value approaches 86,400, which lies between 2^16 and 2^17, so
    // the float keeps steps of 2^-7 s, about 8 ms; a negative fraction is clamped so it adds
    // nothing.
    const double sinceMidnight = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec
                                 + static_cast<double>(std::max<long long>(fraction, 0)) / 1e6;
    return static_cast<float>(sinceMidnight);
}

} // namespace frostloom

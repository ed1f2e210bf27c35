#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace frostloom {

// Uniform numbers u with 0 <= u < 1, in single precision, restartable from a seed.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    virtual void Reseed(float seed) = 0;
    virtual float Next() = 0;

protected:
    RandomSource() = default;
    RandomSource(const RandomSource &) = default;
    RandomSource &operator=(const RandomSource &) = default;
};

// The source the tool draws with. It is a small generator of our own rather than a standard
// engine with a standard distribution, whose outputs differ between standard libraries: one seed
// gives the same numbers, and so the same tile, with every compiler and on every platform.
// Each number takes the top 24 bits of a 64-bit SplitMix step, so it is an exact multiple of 2^-24.
class BuiltinRandomSource final : public RandomSource
{
public:
    explicit BuiltinRandomSource(float seed = 0.0F) { BuiltinRandomSource::Reseed(seed); }

    void Reseed(float seed) override;
    float Next() override;

private:
    std::uint64_t m_state = 0;
};

// Plays back a fixed list of numbers; reseeding starts the list again, whatever the seed.
// For tests and for feeding the generator from outside. The numbers must lie in [0, 1).
class ScriptedRandomSource final : public RandomSource
{
public:
    explicit ScriptedRandomSource(std::vector<float> numbers);

    void Reseed(float seed) override;
    // Throws RandomNumbersExhaustedError once the list is used up.
    float Next() override;

    std::size_t used() const { return m_next; }

private:
    std::vector<float> m_numbers;
    std::size_t m_next = 0;
};

// Seconds since local midnight, fraction included, in single precision: the seed of every
// generation in the window.
float TimeOfDaySeconds();

} // namespace frostloom

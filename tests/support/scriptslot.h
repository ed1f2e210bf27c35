#pragma once

#include "randomsource.h"

#include <memory>
#include <vector>

namespace frostloom {

// Lets each test give a window a fresh list of numbers.
class ScriptSlot final : public RandomSource
{
public:
    void Load(std::vector<float> numbers)
    {
        m_script = std::make_unique<ScriptedRandomSource>(std::move(numbers));
    }
    void Reseed(float seed) override { m_script->Reseed(seed); }
    float Next() override { return m_script->Next(); }

private:
    std::unique_ptr<ScriptedRandomSource> m_script =
        std::make_unique<ScriptedRandomSource>(std::vector<float>{});
};

// The first numbers of the built-in source for a seed.
inline std::vector<float> Numbers(std::size_t count, float seed)
{
    BuiltinRandomSource source(seed);
    std::vector<float> numbers(count);
    for (float &n : numbers)
        n = source.Next();
    return numbers;
}

} // namespace frostloom

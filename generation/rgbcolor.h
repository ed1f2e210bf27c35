#pragma once

#include <compare>
#include <cstdint>

namespace frostloom {

// A colour as one 32-bit value: red in the lowest byte, then green, then blue, the top byte 0.
// The layout is fixed because canvases hand their pixel buffers to image code as they are.
// Conversions to and from plain integers are explicit: an int that slips in as a colour is
// almost always a component or a percent passed in the wrong place.
class RgbColor
{
public:
    constexpr RgbColor() = default;
    constexpr explicit RgbColor(std::uint32_t value) : m_value(value & 0x00FFFFFFu) {}

    static constexpr RgbColor fromComponents(std::uint8_t red, std::uint8_t green,
                                             std::uint8_t blue)
    {
        return RgbColor(std::uint32_t{red} | std::uint32_t{green} << 8 | std::uint32_t{blue} << 16);
    }

    constexpr std::uint32_t value() const { return m_value; }
    constexpr std::uint8_t red() const { return static_cast<std::uint8_t>(m_value & 0xFFu); }
    constexpr std::uint8_t green() const { return static_cast<std::uint8_t>(m_value >> 8 & 0xFFu); }
    constexpr std::uint8_t blue() const { return static_cast<std::uint8_t>(m_value >> 16 & 0xFFu); }

    friend constexpr bool operator==(RgbColor, RgbColor) = default;

private:
    std::uint32_t m_value = 0;
};

static_assert(sizeof(RgbColor) == sizeof(std::uint32_t));

} // namespace frostloom

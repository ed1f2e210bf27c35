#pragma once

#include <cstdint>

namespace frostloom {

// A colour as one 32-bit value: red in the lowest byte, then green, then blue. In memory the
// top byte is always 255, so that a canvas's buffer reads as opaque pixels to image code that
// wraps it as it is; value() leaves that byte out.
// Conversions to and from plain integers are explicit: an int that slips in as a colour is
// almost always a component or a percent passed in the wrong place.
class RgbColor
{
public:
    constexpr RgbColor() = default;
    constexpr explicit RgbColor(std::uint32_t value) : m_pixel(value | kOpaque) {}

    static constexpr RgbColor fromComponents(std::uint8_t red, std::uint8_t green,
                                             std::uint8_t blue)
    {
        return RgbColor(std::uint32_t{red} | std::uint32_t{green} << 8 | std::uint32_t{blue} << 16);
    }

    constexpr std::uint32_t value() const { return m_pixel & ~kOpaque; }
    constexpr std::uint8_t red() const { return static_cast<std::uint8_t>(m_pixel & 0xFFu); }
    constexpr std::uint8_t green() const { return static_cast<std::uint8_t>(m_pixel >> 8 & 0xFFu); }
    constexpr std::uint8_t blue() const { return static_cast<std::uint8_t>(m_pixel >> 16 & 0xFFu); }

    friend constexpr bool operator==(RgbColor, RgbColor) = default;

private:
    static constexpr std::uint32_t kOpaque = 0xFF000000u;

    std::uint32_t m_pixel = kOpaque;
};

static_assert(sizeof(RgbColor) == sizeof(std::uint32_t));

} // namespace frostloom

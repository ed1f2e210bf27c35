#pragma once

#include <cstdint>

namespace frostloom {

// A colour of three components, each 0 to 255. Its value is red + 256 * green + 65536 * blue.
//
// In memory it is one 32-bit word 0xFFRRGGBB: the word of an opaque pixel in the layout that
// image code draws from directly, so a canvas's buffer reaches the screen without a conversion
// per pixel. value() gives the number, whatever the layout.
//
// Conversions to and from plain integers are explicit: an int that slips in as a colour is
// almost always a component or a percent passed in the wrong place.
class RgbColor
{
public:
    constexpr RgbColor() = default;
    constexpr explicit RgbColor(std::uint32_t value)
        : RgbColor(fromComponents(static_cast<std::uint8_t>(value & 0xFFu),
                                  static_cast<std::uint8_t>(value >> 8 & 0xFFu),
                                  static_cast<std::uint8_t>(value >> 16 & 0xFFu)))
    {
    }

    static constexpr RgbColor fromComponents(std::uint8_t red, std::uint8_t green,
                                             std::uint8_t blue)
    {
        RgbColor colour;
        colour.m_pixel =
            kOpaque | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | std::uint32_t{blue};
        return colour;
    }

    constexpr std::uint32_t value() const
    {
        return std::uint32_t{red()} | std::uint32_t{green()} << 8 | std::uint32_t{blue()} << 16;
    }
    constexpr std::uint8_t red() const { return static_cast<std::uint8_t>(m_pixel >> 16 & 0xFFu); }
    constexpr std::uint8_t green() const { return static_cast<std::uint8_t>(m_pixel >> 8 & 0xFFu); }
    constexpr std::uint8_t blue() const { return static_cast<std::uint8_t>(m_pixel & 0xFFu); }

    // The word as it lies in a canvas buffer.
    constexpr std::uint32_t pixel() const { return m_pixel; }

    friend constexpr bool operator==(RgbColor, RgbColor) = default;

private:
    static constexpr std::uint32_t kOpaque = 0xFF000000u;

    std::uint32_t m_pixel = kOpaque;
};

static_assert(sizeof(RgbColor) == sizeof(std::uint32_t));

} // namespace frostloom

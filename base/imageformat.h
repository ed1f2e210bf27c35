#pragma once

#include <optional>
#include <string_view>

namespace frostloom {

enum class ImageFormat {
    Bmp, // 24-bit Windows bitmap, the window's format and the default
    Png, // 8-bit RGB, no alpha
};

// PNG for a name that ends in ".png" in any case, BMP for every other name.
ImageFormat FormatForName(std::string_view fileName);

// "bmp" or "png", as --format takes them.
std::optional<ImageFormat> FormatNamed(std::string_view name);
std::string_view FormatName(ImageFormat format);

} // namespace frostloom

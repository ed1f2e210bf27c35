#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace frostloom {

enum class ImageFormat {
    Bmp, // 24-bit Windows bitmap, the window's format and the default
    Png, // 8-bit RGB, no alpha
};

// PNG for a name that ends in ".png" in any case, BMP for every other name.
ImageFormat FormatForName(std::string_view fileName);

// "bmp" or "png" in any letter case, as --format takes them.
std::optional<ImageFormat> FormatNamed(std::string_view name);
std::string_view FormatName(ImageFormat format);

// Why a name may not be written, or nothing when it may: a name that ends in the extension of an
// image format neither program writes (.jpg, .jpeg, .gif, .webp, .tif, .tiff, in any case) would
// hold a picture its name contradicts, whatever format was asked for. One line, naming the name
// as messages show it.
std::optional<std::string> RefusedImageName(std::string_view fileName);

} // namespace frostloom

#include "imageformat.h"

#include <algorithm>

namespace frostloom {

ImageFormat FormatForName(std::string_view fileName)
{
    constexpr std::string_view kPng = ".png";
    if (fileName.size() < kPng.size())
        return ImageFormat::Bmp;
    const std::string_view end = fileName.substr(fileName.size() - kPng.size());
    // ASCII letters only: a byte of a name in another encoding never folds into one.
    const bool png = std::equal(end.begin(), end.end(), kPng.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
    return png ? ImageFormat::Png : ImageFormat::Bmp;
}

std::optional<ImageFormat> FormatNamed(std::string_view name)
{
    if (name == "bmp")
        return ImageFormat::Bmp;
    if (name == "png")
        return ImageFormat::Png;
    return std::nullopt;
}

std::string_view FormatName(ImageFormat format)
{
    return format == ImageFormat::Png ? "png" : "bmp";
}

} // namespace frostloom

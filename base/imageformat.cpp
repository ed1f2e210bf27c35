/*
 * Chooses between the two written image formats by a file's name or by a format's name, and
 * refuses names that end in another image format's extension. Every comparison folds ASCII upper
 * case in the name only, so each constant it is compared with must already be lower case.
 */
#include "imageformat.h"

#include "names.h"

#include <algorithm>
#include <array>

namespace frostloom {

namespace {

// ASCII letters only: a byte of a name in another encoding never folds into one.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// lower must be all lower case already: "PNG" matches "png", but "png" would never match "PNG".
bool EqualIgnoringCase(std::string_view a, std::string_view lower)
{
    return a.size() == lower.size()
           && std::equal(a.begin(), a.end(), lower.begin(),
                         [](char x, char y) { return Lower(x) == y; });
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view lowerEnd)
{
    return name.size() >= lowerEnd.size()
           && EqualIgnoringCase(name.substr(name.size() - lowerEnd.size()), lowerEnd);
}

constexpr std::array<std::string_view, 6> kUnwrittenExtensions{".jpg",  ".jpeg", ".gif",
                                                               ".webp", ".tif",  ".tiff"};

} // namespace

ImageFormat FormatForName(std::string_view fileName)
{
    // "a.PNG" and ".png" give PNG; "png" alone is too short to end in ".png" and gives BMP.
    return EndsWithIgnoringCase(fileName, ".png") ? ImageFormat::Png : ImageFormat::Bmp;
}

std::optional<ImageFormat> FormatNamed(std::string_view name)
{
    if (EqualIgnoringCase(name, "bmp"))
        return ImageFormat::Bmp;
    if (EqualIgnoringCase(name, "png"))
        return ImageFormat::Png;
    return std::nullopt;
}

std::string_view FormatName(ImageFormat format)
{
    return format == ImageFormat::Png ? "png" : "bmp";
}

std::optional<std::string> RefusedImageName(std::string_view fileName)
{
    for (const std::string_view extension : kUnwrittenExtensions) {
        if (!EndsWithIgnoringCase(fileName, extension))
            continue;
        // The ending as the name spells it, so the message points at what was typed.
        const std::string_view spelt = fileName.substr(fileName.size() - extension.size());
        // The ending is shown through DisplayName, outside the quotes: "Photo.JPG" gives a message
        // naming ".JPG".
        return Quoted(fileName) + " ends in " + DisplayName(spelt)
               + ", an image format that is not written here: give a name ending in .png for a "
                 "PNG file, or any other name for a 24-bit BMP file";
    }
    return std::nullopt;
}

} // namespace frostloom

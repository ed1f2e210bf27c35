#pragma once

#include "bytesink.h"
#include "imageformat.h"
#include "picture.h"
#include "rgbcolor.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frostloom {

// A text a PNG file carries: keyword (1 to 79 printable Latin-1 characters) and text (UTF-8).
// Written as tEXt where the text is ASCII, which every reader takes as it is, and as iTXt,
// uncompressed, where it is not: tEXt is Latin-1, and UTF-8 there would read as other letters.
struct PngText
{
    std::string keyword;
    std::string text;

    friend bool operator==(const PngText &, const PngText &) = default;
};

// How a picture is encoded beyond its format.
struct EncodingOptions
{
    // With a palette: PNG colour type 3, 8 bits a pixel; BMP 4 bits a pixel where 16 colours
    // do, 8 otherwise. The palette is these colours in this order, then every further colour of
    // the picture in the order the rows show it, top row first; more than 256 is an error.
    bool indexed = false;
    std::vector<RgbColor> palette;
    // PNG only, in this order, right after the header.
    std::vector<PngText> texts;
};

// What a picture tells of its making: Software, the program and its version ("frostloom-gen
// 0.1.0"), and Comment, the command line that remakes it, where one is known.
std::vector<PngText> PictureTexts(std::string_view software,
                                  const std::optional<std::string> &commandLine = std::nullopt);

// Encodes the picture into the sink as it goes, a row at a time, so that no second copy of a
// large picture is ever held: a bitmap and a PNG are both written by our own few lines, a PNG's
// rows compressed by zlib. Every pixel is kept exactly, and every file says 100 dots an inch, so
// that a picture is the same bytes wherever it was made. Returns false, with the reason, when the
// picture is null, memory runs out, an indexed picture holds more than 256 colours or the sink
// takes a write only in part.
bool EncodeImage(const Picture &picture, ImageFormat format, ByteSink &sink, std::string *reason,
                 const EncodingOptions &options = {});

} // namespace frostloom

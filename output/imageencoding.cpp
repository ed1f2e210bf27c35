#include "imageencoding.h"

#include <QIODevice>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <vector>

namespace frostloom {

namespace {

constexpr std::size_t kBmpHeaderBytes = 54;

// Every file says 100 dots an inch, whatever resolution the picture carries: the window's image
// takes the screen's, frostloom-gen's Qt's default, and one tile must be the same bytes from
// either program. 3937 is what the files said wherever no screen lent its own.
constexpr int kPixelsPerMetre = 3937;

void PutLittleEndian(std::array<char, kBmpHeaderBytes> &header, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        header[at + i] = static_cast<char>((value >> (8U * i)) & 0xFFU);
}

bool Put(QIODevice &device, const char *bytes, std::size_t size, std::string *reason)
{
    if (device.write(bytes, static_cast<qint64>(size)) == static_cast<qint64>(size))
        return true;
    *reason = device.errorString().toStdString();
    if (reason->empty())
        *reason = "the picture could not be written whole";
    return false;
}

// The header and the rows Qt's writer gives a picture with no alpha at 100 dots an inch, bottom
// row first, byte for byte: files written before keep their bytes, and the golden tile its
// checksum.
bool EncodeBmp(const QImage &image, QIODevice &device, std::string *reason)
{
    const auto width = static_cast<std::uint64_t>(image.width());
    const auto height = static_cast<std::uint64_t>(image.height());
    const std::uint64_t rowBytes = (width * 3 + 3) & ~std::uint64_t{3};
    const std::uint64_t pixelBytes = rowBytes * height;
    if (pixelBytes > UINT32_MAX - kBmpHeaderBytes) {
        *reason = "the picture is too large for a BMP file";
        return false;
    }
    std::array<char, kBmpHeaderBytes> header{};
    header[0] = 'B';
    header[1] = 'M';
    PutLittleEndian(header, 2, static_cast<std::uint32_t>(kBmpHeaderBytes + pixelBytes));
    PutLittleEndian(header, 10, kBmpHeaderBytes);
    PutLittleEndian(header, 14, 40); // the size of the information header
    PutLittleEndian(header, 18, static_cast<std::uint32_t>(width));
    PutLittleEndian(header, 22, static_cast<std::uint32_t>(height)); // positive: bottom-up
    PutLittleEndian(header, 26, 1U | (24U << 16U));                  // one plane, 24 bits
    PutLittleEndian(header, 34, static_cast<std::uint32_t>(pixelBytes));
    PutLittleEndian(header, 38, static_cast<std::uint32_t>(kPixelsPerMetre));
    PutLittleEndian(header, 42, static_cast<std::uint32_t>(kPixelsPerMetre));
    if (!Put(device, header.data(), header.size(), reason))
        return false;

    // Rows go out in runs of about 64 KiB: few writes for a small picture, a bounded buffer
    // for a sheet however wide.
    const std::uint64_t rowsPerRun = std::max<std::uint64_t>(1, (64 * 1024) / rowBytes);
    std::vector<char> run(static_cast<std::size_t>(rowBytes * std::min(rowsPerRun, height)));
    const bool threeBytes = image.format() == QImage::Format_RGB888;
    for (std::uint64_t done = 0; done < height;) {
        const std::uint64_t rows = std::min(rowsPerRun, height - done);
        char *out = run.data();
        for (std::uint64_t r = 0; r < rows; ++r, ++done) {
            const int y = static_cast<int>(height - 1 - done);
            char *pixel = out;
            if (threeBytes) {
                const uchar *in = image.constScanLine(y);
                for (std::uint64_t x = 0; x < width; ++x, in += 3, pixel += 3) {
                    pixel[0] = static_cast<char>(in[2]);
                    pixel[1] = static_cast<char>(in[1]);
                    pixel[2] = static_cast<char>(in[0]);
                }
            } else {
                const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (std::uint64_t x = 0; x < width; ++x, ++in, pixel += 3) {
                    pixel[0] = static_cast<char>(qBlue(*in));
                    pixel[1] = static_cast<char>(qGreen(*in));
                    pixel[2] = static_cast<char>(qRed(*in));
                }
            }
            std::fill(pixel, out + rowBytes, char{0});
            out += rowBytes;
        }
        if (!Put(device, run.data(), static_cast<std::size_t>(out - run.data()), reason))
            return false;
    }
    return true;
}

bool EncodePng(const QImage &image, QIODevice &device, std::string *reason)
{
    // Qt's writer records the picture's own resolution. A view over the same rows, which copies
    // none of them, carries the fixed one instead.
    QImage view(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                image.format());
    view.setDotsPerMeterX(kPixelsPerMetre);
    view.setDotsPerMeterY(kPixelsPerMetre);
    QImageWriter writer(&device, "png");
    if (writer.write(view))
        return true;
    *reason = writer.errorString().toStdString();
    return false;
}

} // namespace

bool EncodeImage(const QImage &image, ImageFormat format, QIODevice &device, std::string *reason)
{
    try {
        if (image.isNull()) {
            *reason = "the picture could not be made (not enough memory)";
            return false;
        }
        // Both pixel layouts the programs make are taken as they are; anything else is brought
        // to one of them first, as a copy that only a small picture ever needs.
        QImage converted;
        const QImage *rows = &image;
        if (image.format() != QImage::Format_RGB888 && image.format() != QImage::Format_RGB32) {
            converted = image.convertToFormat(QImage::Format_RGB32);
            if (converted.isNull()) {
                *reason = "not enough memory to convert the picture";
                return false;
            }
            rows = &converted;
        }
        return format == ImageFormat::Png ? EncodePng(*rows, device, reason)
                                          : EncodeBmp(*rows, device, reason);
    } catch (const std::bad_alloc &) {
        *reason = "not enough memory to encode the picture";
        return false;
    }
}

} // namespace frostloom

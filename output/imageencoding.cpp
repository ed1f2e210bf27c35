#include "imageencoding.h"

#include <QByteArray>
#include <QIODevice>
#include <QImageWriter>
#include <QList>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <zlib.h>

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

// The colours of an indexed picture and the index of each.
class IndexedColours
{
public:
    // False, with the reason, when the picture holds more colours than a palette takes.
    bool Take(const QImage &rows, const std::vector<RgbColor> &leading, std::string *reason)
    {
        for (const RgbColor colour : leading)
            add(colour.pixel() & kRgbMask);
        const bool threeBytes = rows.format() == QImage::Format_RGB888;
        QRgb last = kNoPixel;
        for (int y = 0; y < rows.height(); ++y) {
            const uchar *line = rows.constScanLine(y);
            for (int x = 0; x < rows.width(); ++x) {
                const QRgb rgb = PixelAt(line, x, threeBytes);
                if (rgb != last && m_index.find(rgb) == m_index.end())
                    add(rgb);
                last = rgb;
                if (m_table.size() > kMostColours) {
                    *reason = "the picture holds more than 256 colours, which no palette takes";
                    return false;
                }
            }
        }
        return true;
    }

    std::uint8_t IndexOf(QRgb rgb)
    {
        if (rgb != m_last) {
            m_last = rgb;
            m_lastIndex = m_index.at(rgb);
        }
        return m_lastIndex;
    }

    // Opaque, as Qt's colour table wants them.
    const QList<QRgb> &table() const { return m_table; }

    static QRgb PixelAt(const uchar *line, int x, bool threeBytes)
    {
        if (threeBytes) {
            const uchar *in = line + static_cast<std::ptrdiff_t>(x) * 3;
            return qRgb(in[0], in[1], in[2]) & kRgbMask;
        }
        return reinterpret_cast<const QRgb *>(line)[x] & kRgbMask;
    }

private:
    static constexpr QRgb kRgbMask = 0x00FFFFFFU;
    static constexpr qsizetype kMostColours = 256;
    static constexpr QRgb kNoPixel = 0xFFFFFFFFU; // no pixel's value once masked

    void add(QRgb rgb)
    {
        if (m_index.emplace(rgb, static_cast<std::uint8_t>(m_table.size())).second)
            m_table.push_back(rgb | 0xFF000000U);
    }

    std::unordered_map<QRgb, std::uint8_t> m_index;
    QList<QRgb> m_table;
    QRgb m_last = kNoPixel;
    std::uint8_t m_lastIndex = 0;
};

// The header and the rows Qt's writer gives a picture with no alpha at 100 dots an inch, bottom
// row first, byte for byte: files written before keep their bytes, and the golden tile its
// checksum. An indexed picture has its palette (blue, green, red, 0 for each colour) between
// the header and the rows.
bool EncodeBmp(const QImage &image, QIODevice &device, std::string *reason, IndexedColours *indexed)
{
    const auto width = static_cast<std::uint64_t>(image.width());
    const auto height = static_cast<std::uint64_t>(image.height());
    const std::uint64_t colours = indexed != nullptr ? indexed->table().size() : 0;
    const std::uint64_t bits = indexed == nullptr ? 24 : colours <= 16 ? 4 : 8;
    const std::uint64_t rowBytes = (width * bits + 31) / 32 * 4;
    const std::uint64_t pixelBytes = rowBytes * height;
    const std::uint64_t offset = kBmpHeaderBytes + colours * 4;
    if (pixelBytes > UINT32_MAX - offset) {
        *reason = "the picture is too large for a BMP file";
        return false;
    }
    std::array<char, kBmpHeaderBytes> header{};
    header[0] = 'B';
    header[1] = 'M';
    PutLittleEndian(header, 2, static_cast<std::uint32_t>(offset + pixelBytes));
    PutLittleEndian(header, 10, static_cast<std::uint32_t>(offset));
    PutLittleEndian(header, 14, 40); // the size of the information header
    PutLittleEndian(header, 18, static_cast<std::uint32_t>(width));
    PutLittleEndian(header, 22, static_cast<std::uint32_t>(height)); // positive: bottom-up
    PutLittleEndian(header, 26, 1U | static_cast<std::uint32_t>(bits << 16U)); // one plane
    PutLittleEndian(header, 34, static_cast<std::uint32_t>(pixelBytes));
    PutLittleEndian(header, 38, static_cast<std::uint32_t>(kPixelsPerMetre));
    PutLittleEndian(header, 42, static_cast<std::uint32_t>(kPixelsPerMetre));
    PutLittleEndian(header, 46, static_cast<std::uint32_t>(colours)); // colours used
    if (!Put(device, header.data(), header.size(), reason))
        return false;
    if (indexed != nullptr) {
        std::vector<char> palette;
        for (const QRgb rgb : indexed->table()) {
            palette.push_back(static_cast<char>(qBlue(rgb)));
            palette.push_back(static_cast<char>(qGreen(rgb)));
            palette.push_back(static_cast<char>(qRed(rgb)));
            palette.push_back(0);
        }
        if (!Put(device, palette.data(), palette.size(), reason))
            return false;
    }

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
            if (indexed != nullptr) {
                const uchar *line = image.constScanLine(y);
                for (std::uint64_t x = 0; x < width; ++x) {
                    const std::uint8_t index = indexed->IndexOf(
                        IndexedColours::PixelAt(line, static_cast<int>(x), threeBytes));
                    if (bits == 8) {
                        *pixel++ = static_cast<char>(index);
                    } else if (x % 2 == 0) {
                        *pixel = static_cast<char>(index << 4U); // the left pixel is the high half
                    } else {
                        *pixel = static_cast<char>(static_cast<unsigned char>(*pixel) | index);
                        ++pixel;
                    }
                }
                if (bits == 4 && width % 2 == 1)
                    ++pixel;
            } else if (threeBytes) {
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

// The chunk's check value, by the library PNG itself is built on.
std::uint32_t Crc32(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const Bytef *>(bytes.constData());
    return static_cast<std::uint32_t>(
        ::crc32(::crc32(0L, Z_NULL, 0), data, static_cast<uInt>(bytes.size())));
}

void AppendBigEndian(QByteArray &bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> static_cast<unsigned>(shift)) & 0xFFU));
}

QByteArray Chunk(const char *type, const QByteArray &data)
{
    QByteArray typed = QByteArray(type) + data;
    QByteArray chunk;
    AppendBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
    chunk += typed;
    AppendBigEndian(chunk, Crc32(typed));
    return chunk;
}

QByteArray TextChunk(const PngText &text)
{
    const bool ascii = std::all_of(text.text.begin(), text.text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80U; });
    QByteArray data(text.keyword.data(), static_cast<qsizetype>(text.keyword.size()));
    data.append('\0');
    if (!ascii) {
        // Not compressed, method 0, no language tag, no translated keyword.
        data.append('\0');
        data.append('\0');
        data.append('\0');
        data.append('\0');
    }
    data.append(text.text.data(), static_cast<qsizetype>(text.text.size()));
    return Chunk(ascii ? "tEXt" : "iTXt", data);
}

// Passes Qt's PNG onto the device with chunks of our own right after the header: Qt's writer
// puts a long text into a compressed zTXt, and an indexed picture whose palette happens to be
// black, (1, 1, 1), ... into a grey one. Such a picture is given back its palette here: the
// header says colour type 3 and the palette follows it, the rows being the same bytes.
class PngChunkDevice : public QIODevice
{
public:
    PngChunkDevice(QIODevice &out, QByteArray afterHeader, QByteArray paletteIfGrey)
        : m_out(out), m_afterHeader(std::move(afterHeader)),
          m_paletteIfGrey(std::move(paletteIfGrey))
    {
        open(QIODevice::WriteOnly);
    }

    // Whether a write to the device failed; errorString() says why.
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    // A write that fails is taken all the same, and nothing after it is passed on: a short write
    // would have libpng print its own "libpng error" line to standard error, where only the
    // tool's words belong. The failure is reported once the writer is done.
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_failed)
            return size;
        qint64 taken = 0;
        if (m_head.size() < kHeadBytes) {
            taken = std::min(size, kHeadBytes - m_head.size());
            m_head.append(data, taken);
            if (m_head.size() == kHeadBytes && !putHead())
                m_failed = true;
        }
        if (!m_failed && taken < size && !pass(data + taken, size - taken))
            m_failed = true;
        return size;
    }

private:
    // The signature and the header chunk, which libpng writes before anything else.
    static constexpr qint64 kHeadBytes = 8 + 12 + 13;
    static constexpr qint64 kColourTypeAt = 8 + 8 + 9;

    bool putHead()
    {
        if (!m_head.startsWith("\x89PNG\r\n\x1a\n") || m_head.mid(12, 4) != "IHDR") {
            setErrorString(QStringLiteral("the PNG writer began with no header"));
            return false;
        }
        QByteArray head = m_head;
        QByteArray after = m_afterHeader;
        if (!m_paletteIfGrey.isEmpty() && head[kColourTypeAt] == 0) {
            head[kColourTypeAt] = 3;
            head.truncate(kHeadBytes - 4);
            AppendBigEndian(head, Crc32(head.mid(12)));
            after.prepend(m_paletteIfGrey);
        }
        return pass(head.constData(), head.size()) && pass(after.constData(), after.size());
    }

    bool pass(const char *data, qint64 size)
    {
        if (m_out.write(data, size) == size)
            return true;
        setErrorString(m_out.errorString());
        return false;
    }

    QIODevice &m_out;
    QByteArray m_afterHeader;
    QByteArray m_paletteIfGrey;
    QByteArray m_head;
    bool m_failed = false;
};

bool EncodePng(const QImage &image, QIODevice &device, std::string *reason,
               const EncodingOptions &options, IndexedColours *indexed)
{
    // Qt's writer records the picture's own resolution. A view over the same rows, which copies
    // none of them, carries the fixed one instead.
    QImage view;
    QByteArray palette;
    if (indexed != nullptr) {
        view = QImage(image.width(), image.height(), QImage::Format_Indexed8);
        if (view.isNull()) {
            *reason = "not enough memory for the indexed picture";
            return false;
        }
        const bool threeBytes = image.format() == QImage::Format_RGB888;
        for (int y = 0; y < image.height(); ++y) {
            const uchar *line = image.constScanLine(y);
            uchar *out = view.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                out[x] = indexed->IndexOf(IndexedColours::PixelAt(line, x, threeBytes));
        }
        view.setColorTable(indexed->table());
        QByteArray entries;
        for (const QRgb rgb : indexed->table()) {
            entries.append(static_cast<char>(qRed(rgb)));
            entries.append(static_cast<char>(qGreen(rgb)));
            entries.append(static_cast<char>(qBlue(rgb)));
        }
        palette = Chunk("PLTE", entries);
    } else {
        view = QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                      image.format());
    }
    view.setDotsPerMeterX(kPixelsPerMetre);
    view.setDotsPerMeterY(kPixelsPerMetre);
    QByteArray texts;
    for (const PngText &text : options.texts)
        texts += TextChunk(text);
    PngChunkDevice chunks(device, texts, palette);
    QImageWriter writer(&chunks, "png");
    const bool written = writer.write(view);
    if (written && !chunks.failed())
        return true;
    *reason =
        chunks.failed() ? chunks.errorString().toStdString() : writer.errorString().toStdString();
    return false;
}

} // namespace

std::vector<PngText> PictureTexts(std::string_view software,
                                  const std::optional<std::string> &commandLine)
{
    std::vector<PngText> texts{{"Software", std::string(software)}};
    if (commandLine)
        texts.push_back({"Comment", *commandLine});
    return texts;
}

bool EncodeImage(const QImage &image, ImageFormat format, QIODevice &device, std::string *reason,
                 const EncodingOptions &options)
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
        std::optional<IndexedColours> indexed;
        if (options.indexed && !indexed.emplace().Take(*rows, options.palette, reason))
            return false;
        IndexedColours *colours = indexed ? &*indexed : nullptr;
        return format == ImageFormat::Png ? EncodePng(*rows, device, reason, options, colours)
                                          : EncodeBmp(*rows, device, reason, colours);
    } catch (const std::bad_alloc &) {
        *reason = "not enough memory to encode the picture";
        return false;
    }
}

} // namespace frostloom

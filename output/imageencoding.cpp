#include "imageencoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

#include <zlib.h>

namespace frostloom {

namespace {

constexpr std::size_t kBmpHeaderBytes = 54;

// Every file says 100 dots an inch, whatever screen the window is on: one tile must be the same
// bytes from either program. 3937 is what the files have always said.
constexpr std::uint32_t kPixelsPerMetre = 3937;

void PutLittleEndian(std::array<char, kBmpHeaderBytes> &header, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        header[at + i] = static_cast<char>((value >> (8U * i)) & 0xFFU);
}

bool Put(ByteSink &sink, std::string_view bytes, std::string *reason)
{
    if (sink.Write(bytes))
        return true;
    *reason = sink.reason();
    if (reason->empty())
        *reason = "the picture could not be written whole";
    return false;
}

std::uint8_t Red(std::uint32_t rgb)
{
    return static_cast<std::uint8_t>(rgb >> 16U);
}
std::uint8_t Green(std::uint32_t rgb)
{
    return static_cast<std::uint8_t>(rgb >> 8U);
}
std::uint8_t Blue(std::uint32_t rgb)
{
    return static_cast<std::uint8_t>(rgb);
}

// The colours of an indexed picture and the index of each.
class IndexedColours
{
public:
    // False, with the reason, when the picture holds more colours than a palette takes.
    bool Take(const Picture &picture, const std::vector<RgbColor> &leading, std::string *reason)
    {
        for (const RgbColor colour : leading)
            add(colour.pixel() & kRgbMask);
        std::uint32_t last = kNoPixel;
        for (int y = 0; y < picture.height(); ++y) {
            const std::uint8_t *line = picture.row(y);
            for (int x = 0; x < picture.width(); ++x) {
                const std::uint32_t rgb = picture.rgbAt(line, x);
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

    std::uint8_t IndexOf(std::uint32_t rgb)
    {
        if (rgb != m_last) {
            m_last = rgb;
            m_lastIndex = m_index.at(rgb);
        }
        return m_lastIndex;
    }

    // Each colour as 0x00RRGGBB, in palette order.
    const std::vector<std::uint32_t> &table() const { return m_table; }

private:
    static constexpr std::uint32_t kRgbMask = 0x00FFFFFFU;
    static constexpr std::size_t kMostColours = 256;
    static constexpr std::uint32_t kNoPixel = 0xFFFFFFFFU; // no pixel's value once masked

    void add(std::uint32_t rgb)
    {
        if (m_index.emplace(rgb, static_cast<std::uint8_t>(m_table.size())).second)
            m_table.push_back(rgb);
    }

    std::unordered_map<std::uint32_t, std::uint8_t> m_index;
    std::vector<std::uint32_t> m_table;
    std::uint32_t m_last = kNoPixel;
    std::uint8_t m_lastIndex = 0;
};

// A row as a bitmap holds it, blue, green, red for each pixel, one loop for each layout: a batch
// turns tens of millions of pixels so. Returns the end of what it wrote.
char *BgrRow(const Picture &picture, const std::uint8_t *line, char *out)
{
    const auto width = static_cast<std::size_t>(picture.width());
    if (picture.layout() == PixelLayout::Rgb24) {
        for (std::size_t x = 0; x < width; ++x, line += 3, out += 3) {
            out[0] = static_cast<char>(line[2]);
            out[1] = static_cast<char>(line[1]);
            out[2] = static_cast<char>(line[0]);
        }
        return out;
    }
    std::size_t x = 0;
    // Where the machine is little-endian a canvas word's first three bytes already are blue,
    // green and red: four pixels become twelve bytes in two stores, built in registers, half the
    // time a byte at a time took over a batch's previews. (Built in memory and read back wider,
    // they stall the processor on every group.)
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 4 <= width; x += 4, line += 16, out += 12) {
            std::array<std::uint32_t, 4> in{};
            std::memcpy(in.data(), line, 16);
            const std::uint64_t head = (in[0] & 0xFFFFFFU) | std::uint64_t{in[1] & 0xFFFFFFU} << 24U
                                       | std::uint64_t{in[2] & 0xFFFFU} << 48U;
            const std::uint32_t tail = (in[2] >> 16U & 0xFFU) | in[3] << 8U;
            std::memcpy(out, &head, 8);
            std::memcpy(out + 8, &tail, 4);
        }
    }
    for (; x < width; ++x, line += 4, out += 3) {
        std::uint32_t word = 0;
        std::memcpy(&word, line, 4);
        out[0] = static_cast<char>(Blue(word));
        out[1] = static_cast<char>(Green(word));
        out[2] = static_cast<char>(Red(word));
    }
    return out;
}

// The header and the rows every earlier version wrote for a picture at 100 dots an inch, bottom
// row first, byte for byte: files written before keep their bytes, and the golden tile its
// checksum. An indexed picture has its palette (blue, green, red, 0 for each colour) between the
// header and the rows.
bool EncodeBmp(const Picture &picture, ByteSink &sink, std::string *reason, IndexedColours *indexed)
{
    const auto width = static_cast<std::uint64_t>(picture.width());
    const auto height = static_cast<std::uint64_t>(picture.height());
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
    PutLittleEndian(header, 38, kPixelsPerMetre);
    PutLittleEndian(header, 42, kPixelsPerMetre);
    PutLittleEndian(header, 46, static_cast<std::uint32_t>(colours)); // colours used
    if (!Put(sink, {header.data(), header.size()}, reason))
        return false;
    if (indexed != nullptr) {
        std::string palette;
        for (const std::uint32_t rgb : indexed->table()) {
            palette.push_back(static_cast<char>(Blue(rgb)));
            palette.push_back(static_cast<char>(Green(rgb)));
            palette.push_back(static_cast<char>(Red(rgb)));
            palette.push_back(0);
        }
        if (!Put(sink, palette, reason))
            return false;
    }

    // Rows go out in runs of about 64 KiB: few writes for a small picture, a bounded buffer
    // for a sheet however wide.
    const std::uint64_t rowsPerRun = std::max<std::uint64_t>(1, (64 * 1024) / rowBytes);
    std::vector<char> run(static_cast<std::size_t>(rowBytes * std::min(rowsPerRun, height)));
    for (std::uint64_t done = 0; done < height;) {
        const std::uint64_t rows = std::min(rowsPerRun, height - done);
        char *out = run.data();
        for (std::uint64_t r = 0; r < rows; ++r, ++done) {
            const std::uint8_t *line = picture.row(static_cast<int>(height - 1 - done));
            char *pixel = out;
            if (indexed == nullptr) {
                pixel = BgrRow(picture, line, pixel);
                std::fill(pixel, out + rowBytes, char{0});
                out += rowBytes;
                continue;
            }
            for (std::uint64_t x = 0; x < width; ++x) {
                const std::uint8_t index =
                    indexed->IndexOf(picture.rgbAt(line, static_cast<int>(x)));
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
            std::fill(pixel, out + rowBytes, char{0});
            out += rowBytes;
        }
        if (!Put(sink, {run.data(), static_cast<std::size_t>(out - run.data())}, reason))
            return false;
    }
    return true;
}

void AppendBigEndian(std::string &bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((value >> static_cast<unsigned>(shift)) & 0xFFU));
}

// A chunk: its length, its type, its data and the check value of type and data, by the library
// PNG itself is built on.
std::string Chunk(std::string_view type, std::string_view data)
{
    std::string chunk;
    chunk.reserve(12 + data.size());
    AppendBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.append(type);
    chunk.append(data);
    uLong crc = ::crc32(0L, Z_NULL, 0);
    crc = ::crc32(crc, reinterpret_cast<const Bytef *>(type.data()), 4);
    // zlib takes a null buffer as a request for the initial value, whatever the length.
    if (!data.empty())
        crc = ::crc32(crc, reinterpret_cast<const Bytef *>(data.data()),
                      static_cast<uInt>(data.size()));
    AppendBigEndian(chunk, static_cast<std::uint32_t>(crc));
    return chunk;
}

// Written as tEXt where the text is ASCII, as iTXt, uncompressed, where it is not.
std::string TextChunk(const PngText &text)
{
    const bool ascii = std::all_of(text.text.begin(), text.text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80U; });
    std::string data = text.keyword;
    data.push_back('\0');
    // Not compressed, method 0, no language tag, no translated keyword.
    if (!ascii)
        data.append(4, '\0');
    data.append(text.text);
    return Chunk(ascii ? "tEXt" : "iTXt", data);
}

// The header: width, height, 8 bits a sample, RGB (2) or indexed (3), no interlace.
std::string HeaderChunk(const Picture &picture, bool indexed)
{
    std::string data;
    AppendBigEndian(data, static_cast<std::uint32_t>(picture.width()));
    AppendBigEndian(data, static_cast<std::uint32_t>(picture.height()));
    data.push_back(8);
    data.push_back(indexed ? 3 : 2);
    data.append(3, '\0');
    return Chunk("IHDR", data);
}

std::string ResolutionChunk()
{
    std::string data;
    AppendBigEndian(data, kPixelsPerMetre);
    AppendBigEndian(data, kPixelsPerMetre);
    data.push_back(1); // the unit is the metre
    return Chunk("pHYs", data);
}

// Paeth's predictor: of left, above and upper left, the one nearest left + above - upper left.
std::uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// The rows compressed into IDAT chunks of at most 64 KiB as they come, so that a sheet's rows
// are never held whole, compressed or not.
class PngRows
{
public:
    PngRows(ByteSink &sink, std::size_t rowBytes, std::size_t pixelBytes, std::uint64_t dataBytes,
            bool filtered)
        : m_sink(sink), m_rowBytes(rowBytes), m_pixelBytes(pixelBytes), m_filtered(filtered),
          m_previous(rowBytes, 0), m_out(kChunkBytes)
    {
        // The window shrinks to what a small picture needs, as PNG writers do: a tile's state
        // then takes a few kilobytes instead of a quarter of a megabyte.
        int windowBits = 15;
        while (windowBits > 9 && dataBytes + 262 <= (std::uint64_t{1} << (windowBits - 1)))
            --windowBits;
        m_ready = deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8,
                               filtered ? Z_FILTERED : Z_DEFAULT_STRATEGY)
                  == Z_OK;
        if (filtered) {
            for (std::vector<std::uint8_t> &candidate : m_candidates)
                candidate.resize(rowBytes + 1);
        }
        m_row.resize(rowBytes + 1);
    }
    ~PngRows()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    PngRows(const PngRows &) = delete;
    PngRows &operator=(const PngRows &) = delete;

    bool ready() const { return m_ready; }

    // The raw row, m_rowBytes long, to be filled before Add.
    std::uint8_t *raw() { return m_row.data() + 1; }

    bool Add(std::string *reason)
    {
        const std::uint8_t *line = m_row.data();
        if (m_filtered)
            line = chooseFilter();
        const bool added = deflateSome(line, m_rowBytes + 1, Z_NO_FLUSH, reason);
        std::copy(m_row.begin() + 1, m_row.end(), m_previous.begin());
        return added;
    }

    bool Finish(std::string *reason)
    {
        return deflateSome(nullptr, 0, Z_FINISH, reason) && (m_used == 0 || putChunk(reason));
    }

private:
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    // Of the five filters, the one whose bytes, taken as signed, sum to the least in size, the
    // first of equals: the choice most writers make, which keeps the files small.
    const std::uint8_t *chooseFilter()
    {
        const std::uint8_t *row = m_row.data() + 1;
        const std::uint8_t *up = m_previous.data();
        const std::size_t bpp = m_pixelBytes;
        std::uint64_t best = UINT64_MAX;
        const std::uint8_t *chosen = nullptr;
        for (std::uint8_t type = 0; type < 5; ++type) {
            std::vector<std::uint8_t> &line = m_candidates[type];
            line[0] = type;
            std::uint64_t sum = 0;
            for (std::size_t i = 0; i < m_rowBytes; ++i) {
                const int a = i >= bpp ? row[i - bpp] : 0;
                const int b = up[i];
                const int c = i >= bpp ? up[i - bpp] : 0;
                int predicted = 0;
                switch (type) {
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: predicted = Paeth(a, b, c); break;
                default: break;
                }
                const auto value = static_cast<std::uint8_t>(row[i] - predicted);
                line[i + 1] = value;
                sum += value < 128 ? value : 256U - value;
            }
            if (sum < best) {
                best = sum;
                chosen = line.data();
            }
        }
        return chosen;
    }

    bool deflateSome(const std::uint8_t *data, std::size_t size, int flush, std::string *reason)
    {
        m_stream.next_in = const_cast<Bytef *>(data);
        m_stream.avail_in = static_cast<uInt>(size);
        for (;;) {
            m_stream.next_out = reinterpret_cast<Bytef *>(m_out.data() + m_used);
            m_stream.avail_out = static_cast<uInt>(kChunkBytes - m_used);
            const int status = deflate(&m_stream, flush);
            m_used = kChunkBytes - m_stream.avail_out;
            if (status == Z_STREAM_ERROR) {
                *reason = "the picture could not be compressed";
                return false;
            }
            if (m_used == kChunkBytes && !putChunk(reason))
                return false;
            if (flush == Z_FINISH ? status == Z_STREAM_END
                                  : m_stream.avail_in == 0 && m_stream.avail_out != 0)
                return true;
        }
    }

    bool putChunk(std::string *reason)
    {
        const bool put = Put(m_sink, Chunk("IDAT", {m_out.data(), m_used}), reason);
        m_used = 0;
        return put;
    }

    ByteSink &m_sink;
    std::size_t m_rowBytes;
    std::size_t m_pixelBytes;
    bool m_filtered;
    z_stream m_stream{};
    bool m_ready = false;
    std::vector<std::uint8_t> m_row; // the filter type's byte, then the raw row
    std::vector<std::uint8_t> m_previous;
    std::array<std::vector<std::uint8_t>, 5> m_candidates;
    std::vector<char> m_out;
    std::size_t m_used = 0;
};

// Signature, header, texts, palette, resolution, the rows, end. RGB rows are filtered row by row,
// an indexed picture's are not, as filters gain nothing on palette indices.
bool EncodePng(const Picture &picture, ByteSink &sink, std::string *reason,
               const EncodingOptions &options, IndexedColours *indexed)
{
    std::string head("\x89PNG\r\n\x1a\n", 8);
    head += HeaderChunk(picture, indexed != nullptr);
    for (const PngText &text : options.texts)
        head += TextChunk(text);
    if (indexed != nullptr) {
        std::string entries;
        for (const std::uint32_t rgb : indexed->table()) {
            entries.push_back(static_cast<char>(Red(rgb)));
            entries.push_back(static_cast<char>(Green(rgb)));
            entries.push_back(static_cast<char>(Blue(rgb)));
        }
        head += Chunk("PLTE", entries);
    }
    head += ResolutionChunk();
    if (!Put(sink, head, reason))
        return false;

    const auto width = static_cast<std::size_t>(picture.width());
    const std::size_t pixelBytes = indexed != nullptr ? 1 : 3;
    const std::size_t rowBytes = width * pixelBytes;
    PngRows rows(sink, rowBytes, pixelBytes,
                 static_cast<std::uint64_t>(rowBytes + 1)
                     * static_cast<std::uint64_t>(picture.height()),
                 indexed == nullptr);
    if (!rows.ready()) {
        *reason = "not enough memory to compress the picture";
        return false;
    }
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t *line = picture.row(y);
        std::uint8_t *out = rows.raw();
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t rgb = picture.rgbAt(line, static_cast<int>(x));
            if (indexed != nullptr) {
                *out++ = indexed->IndexOf(rgb);
            } else {
                *out++ = Red(rgb);
                *out++ = Green(rgb);
                *out++ = Blue(rgb);
            }
        }
        if (!rows.Add(reason))
            return false;
    }
    return rows.Finish(reason) && Put(sink, Chunk("IEND", {}), reason);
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

bool EncodeImage(const Picture &picture, ImageFormat format, ByteSink &sink, std::string *reason,
                 const EncodingOptions &options)
{
    try {
        if (picture.isNull()) {
            *reason = "the picture could not be made (not enough memory)";
            return false;
        }
        std::optional<IndexedColours> indexed;
        if (options.indexed && !indexed.emplace().Take(picture, options.palette, reason))
            return false;
        IndexedColours *colours = indexed ? &*indexed : nullptr;
        return format == ImageFormat::Png ? EncodePng(picture, sink, reason, options, colours)
                                          : EncodeBmp(picture, sink, reason, colours);
    } catch (const std::bad_alloc &) {
        *reason = "not enough memory to encode the picture";
        return false;
    }
}

} // namespace frostloom

// Writes generation/strokeoffsettables.h, the tables StrokeOffsetAt reads, from
// ReferenceStrokeOffset as this machine's maths library computes it:
//
//     makestrokeoffsets > generation/strokeoffsettables.h
//
// The tables are committed and never made during a build: made once, they give every platform the
// offsets of the machine that made them. Make them again only to change the stroke formula, since
// every tile made so far depends on them, and then run `make test-exhaustive`.

#include "icegenerator.h"
#include "strokeoffsets.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace frostloom;

namespace {

constexpr int kRadii = IceGenerator::kMaxRadius + 1;
#if defined(__GLIBC__)
const std::string kMathsLibrary =
    "glibc " + std::to_string(__GLIBC__) + "." + std::to_string(__GLIBC_MINOR__);
#else
const std::string kMathsLibrary = "an unnamed maths library";
#endif
constexpr std::uint32_t kLargestBelowOne = 0x3F7FFFFF;
// Every uniform the built-in source can give is looked at, and each change between two of them is
// searched out to the float. A change undone before the next of them would go unseen; the
// exhaustive test shows there is none.
constexpr std::uint32_t kScanSteps = 1U << 24;

// Positive floats are ordered as their bit patterns, so the search runs on the patterns and
// meets every float, not only the scanned ones.
StrokeOffset offsetOf(std::uint32_t bits, int r)
{
    return ReferenceStrokeOffset(std::bit_cast<float>(bits), r);
}

struct Piece
{
    std::uint32_t start; // bit pattern of the first u it covers
    StrokeOffset offset;
};

std::vector<Piece> piecesOf(int r)
{
    std::vector<Piece> pieces{{0, offsetOf(0, r)}};
    std::uint32_t low = 0; // its offset is always the last piece's
    for (std::uint32_t step = 1; step <= kScanSteps; ++step) {
        const std::uint32_t high =
            step == kScanSteps ? kLargestBelowOne
                               : std::bit_cast<std::uint32_t>(static_cast<float>(step) * 0x1p-24F);
        while (offsetOf(high, r) != pieces.back().offset) {
            // The first pattern after low whose offset differs: its own piece begins there.
            std::uint32_t same = low;
            std::uint32_t changed = high;
            while (changed - same > 1) {
                const std::uint32_t middle = same + (changed - same) / 2;
                (offsetOf(middle, r) == pieces.back().offset ? same : changed) = middle;
            }
            pieces.push_back({changed, offsetOf(changed, r)});
            low = changed;
        }
        low = high;
    }
    return pieces;
}

float startOf(const Piece &piece)
{
    return std::bit_cast<float>(piece.start);
}

// Whether every bucket of u at every radius has at most one piece beginning strictly inside it;
// one beginning on the bucket's lower bound is the bucket's first piece and needs no comparison.
bool bucketsSeparate(const std::vector<std::vector<Piece>> &radii, int buckets)
{
    for (const auto &pieces : radii) {
        std::vector<int> inside(static_cast<std::size_t>(buckets));
        for (const Piece &piece : pieces) {
            const float scaled = startOf(piece) * static_cast<float>(buckets);
            const auto bucket = static_cast<std::size_t>(scaled);
            if (scaled != static_cast<float>(bucket) && ++inside[bucket] > 1)
                return false;
        }
    }
    return true;
}

std::string hexFloat(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
    return std::string(text) + "F";
}

void writeTables(std::ostream &out, const std::vector<std::vector<Piece>> &radii, int buckets)
{
    std::size_t pieceCount = 0;
    for (const auto &pieces : radii)
        pieceCount += pieces.size();

    out << "// Written by tools/makestrokeoffsets from ReferenceStrokeOffset with " << kMathsLibrary
        << "; make it\n// again rather than edit it.\n"
           "#pragma once\n\n"
           "#include <array>\n#include <cstddef>\n#include <cstdint>\n#include <limits>\n\n"
           "namespace frostloom {\n\n"
           "// A stretch of u over which the offset at one radius stays the same. It begins where "
           "the piece\n// before it ends, or at 0; the last piece of a radius ends at infinity.\n"
           "struct StrokePiece\n{\n    float end;\n    std::int8_t dx;\n    std::int8_t dy;\n};\n\n"
        << "inline constexpr int kStrokeRadii = " << radii.size() << ";\n"
        << "inline constexpr std::size_t kStrokeBucketCount = " << buckets << ";\n\n"
        << "// Radius after radius, 0 first: where each piece ends, and its dx and dy.\n"
        << "inline constexpr std::array<StrokePiece, " << pieceCount << "> kStrokePieces{{\n";
    for (std::size_t r = 0; r < radii.size(); ++r) {
        const auto &pieces = radii[r];
        out << "    // r = " << r << "\n";
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            const std::string end = p + 1 < pieces.size()
                                        ? hexFloat(startOf(pieces[p + 1]))
                                        : "std::numeric_limits<float>::infinity()";
            out << "    {" << end << ", " << pieces[p].offset.dx << ", " << pieces[p].offset.dy
                << "},\n";
        }
    }
    out << "}};\n\n"
        << "// At each radius, the piece the bucket [b, b + 1) / kStrokeBucketCount of u begins "
           "in,\n// sixteen buckets a line.\n// clang-format off\n"
        << "inline constexpr std::array<std::array<std::uint16_t, kStrokeBucketCount>, "
           "kStrokeRadii>\n    kStrokeBucketPiece{{\n";
    std::size_t first = 0;
    for (const auto &pieces : radii) {
        out << "        {";
        std::size_t piece = 0;
        for (int b = 0; b < buckets; ++b) {
            const float bucketStart = static_cast<float>(b) / static_cast<float>(buckets);
            while (piece + 1 < pieces.size() && startOf(pieces[piece + 1]) <= bucketStart)
                ++piece;
            out << (b == 0 ? "" : ",") << (b % 16 == 0 ? "\n         " : " ") << first + piece;
        }
        out << "},\n";
        first += pieces.size();
    }
    out << "    }};\n// clang-format on\n\n} // namespace frostloom\n";
}

} // namespace

int main()
{
    std::vector<std::vector<Piece>> radii;
    for (int r = 0; r < kRadii; ++r)
        radii.push_back(piecesOf(r));

    int buckets = 1;
    while (!bucketsSeparate(radii, buckets)) {
        buckets *= 2;
        if (buckets > (1 << 16)) {
            std::cerr << "makestrokeoffsets: two thresholds lie too close for buckets of u\n";
            return 1;
        }
    }

    std::ostringstream text;
    writeTables(text, radii, buckets);
    std::cout << text.str() << std::flush;
    if (!std::cout) {
        std::cerr << "makestrokeoffsets: could not write the tables to standard output\n";
        return 1;
    }
    return 0;
}

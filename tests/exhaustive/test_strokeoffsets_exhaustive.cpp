/*
 * Checks, for every non-negative float below 1 and every radius, that StrokeOffsetAt gives exactly
 * what ReferenceStrokeOffsets gives. Worker threads claim blocks of bit patterns from a shared
 * atomic counter, keep their own tallies, and merge them under the mutex once no block is left.
 * The totals are read only after run has joined every worker.
 */
#include "strokeoffsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

using namespace frostloom;

namespace {

// Non-negative floats sort like their bit patterns, so patterns 0 to kOne - 1 are exactly the
// floats in [0, 1), zero and subnormals included: 1065353216 values.
constexpr std::uint32_t kOne = 0x3F800000; // the bit pattern of 1; below it lies [0, 1)
// kOne is 1016 blocks of 2^20, so the last block ends exactly at kOne.
constexpr std::uint32_t kChunk = 1U << 20;
constexpr std::size_t kMismatchesShown = 20;

struct Mismatch
{
    std::uint32_t bits;
    int r;
    StrokeOffset table;
    StrokeOffset formula;
};

class Comparison
{
public:
    void run()
    {
        const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t)
            workers.emplace_back([this] { work(); });
        for (std::thread &worker : workers)
            worker.join();
    }

    std::uint64_t compared() const { return m_compared; }
    std::uint64_t mismatchCount() const { return m_mismatchCount; }
    const std::vector<Mismatch> &firstMismatches() const { return m_shown; }

private:
    void work()
    {
        std::uint64_t compared = 0;
        std::uint64_t mismatches = 0;
        std::vector<Mismatch> shown;
        for (;;) {
            // fetch_add gives each block to exactly one thread, and once the counter reaches kOne
            // every later claim stops that worker.
            const std::uint32_t begin = m_next.fetch_add(kChunk);
            if (begin >= kOne)
                break;
            const std::uint32_t end = std::min(begin + kChunk, kOne);
            for (std::uint32_t bits = begin; bits < end; ++bits) {
                const float u = std::bit_cast<float>(bits);
                const auto formula = ReferenceStrokeOffsets(u);
                for (int r = 0; r < kStrokeRadii; ++r) {
                    const StrokeOffset table = StrokeOffsetAt(u, r);
                    const StrokeOffset expected = formula[static_cast<std::size_t>(r)];
                    if (table != expected) {
                        ++mismatches;
                        // The cap is per worker, so the merged list can hold up to 20 entries per
                        // thread, grouped in the order the workers finish.
                        if (shown.size() < kMismatchesShown)
                            shown.push_back({bits, r, table, expected});
                    }
                }
            }
            // Counts values of u, not u and radius pairs, so a full scan totals exactly kOne.
            compared += end - begin;
        }
        const std::lock_guard lock(m_mutex);
        m_compared += compared;
        m_mismatchCount += mismatches;
        m_shown.insert(m_shown.end(), shown.begin(), shown.end());
    }

    std::atomic<std::uint32_t> m_next{0};
    std::mutex m_mutex;
    std::uint64_t m_compared = 0;
    std::uint64_t m_mismatchCount = 0;
    std::vector<Mismatch> m_shown;
};

} // namespace

// Every float u with 0 <= u < 1, whatever its precision, and every radius: the tables give what
// the maths library's cosine and sine give, bit for bit. The scan that made the tables looked
// only at multiples of 2^-24; this proves nothing changes between them.
TEST(StrokeOffsetsExhaustive, TablesEqualTheFormulaForEveryFloatInUnitInterval)
{
    Comparison comparison;
    comparison.run();
    EXPECT_EQ(comparison.compared(), std::uint64_t{kOne});
    EXPECT_EQ(comparison.mismatchCount(), 0U);
    for (const Mismatch &m : comparison.firstMismatches()) {
        ADD_FAILURE() << std::hexfloat << "u " << std::bit_cast<float>(m.bits) << " r " << m.r
                      << ": table (" << m.table.dx << ", " << m.table.dy << "), formula ("
                      << m.formula.dx << ", " << m.formula.dy << ")";
    }
}

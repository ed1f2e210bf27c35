// A command line of frostloom-gen, its arguments separated by NUL bytes as the kernel hands them
// over. A usage error is an answer, one line shown as it is; what an accepted line gives must
// hold together, and the line printed for a tile is one line.

#include "fuzzcheck.h"
#include "genoptions.h"
#include "names.h"
#include "outputnames.h"
#include "remakecommand.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

using namespace frostloom;

namespace {

// A pattern the tool accepted names its files as printf would with the index for every
// placeholder; beyond a few placeholders the comparison is not worth the arguments.
void checkPattern(std::string_view option, const std::string &file, int index)
{
    const NamePattern pattern(option, file);
    std::size_t placeholders = 0;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] == '%')
            placeholders += file[++i] != '%';
    }
    if (placeholders > 4)
        return;
    const int n = snprintf(nullptr, 0, file.c_str(), index, index, index, index);
    FUZZ_CHECK(n >= 0);
    std::string expected(static_cast<std::size_t>(n) + 1, '\0');
    snprintf(expected.data(), expected.size(), file.c_str(), index, index, index, index);
    expected.pop_back();
    FUZZ_CHECK(pattern.name(index) == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string_view> args;
    for (std::size_t pos = 0; pos < input.size();) {
        const std::size_t end = std::min(input.find('\0', pos), input.size());
        args.push_back(input.substr(pos, end - pos));
        pos = end + 1;
    }

    GenOptions options;
    try {
        options = ParseGenOptions(args);
    } catch (const UsageError &error) {
        // One line, shown as it is: what it echoes is escaped and shortened.
        const std::string message = error.what();
        FUZZ_CHECK(DisplayName(message) == message);
        FUZZ_CHECK(message.size() < 600);
        return 0;
    }

    for (const ColumnTexts &texts : options.columns) {
        for (const Entry entry : {Entry::Red, Entry::Green, Entry::Blue})
            FUZZ_CHECK(EntryLength(EntryText(texts, entry)) <= 3);
    }
    FUZZ_CHECK(!(options.seed && options.uniformsFile));
    FUZZ_CHECK(!(options.count && options.uniformsFile));
    if (options.count)
        FUZZ_CHECK(*options.count >= 1 && *options.count <= kMaxCount);
    if (options.sheetFile)
        FUZZ_CHECK(options.count.value_or(1) <= kMaxSheetCount);

    if (options.seed) {
        FUZZ_CHECK(std::isfinite(*options.seed));
        // The seed a remade command line names is this very seed.
        FUZZ_CHECK(ParseSeed(SeedText(*options.seed)) == *options.seed);
        try {
            const std::vector<float> seeds =
                ConsecutiveSeeds(*options.seed, options.count.value_or(1));
            FUZZ_CHECK(seeds.size() == static_cast<std::size_t>(options.count.value_or(1)));
            for (std::size_t i = 1; i < seeds.size(); ++i)
                FUZZ_CHECK(seeds[i] > seeds[i - 1]);
        } catch (const UsageError &) {
            FUZZ_CHECK(options.count.value_or(1) > 1);
        }
    }
    if (options.count) {
        if (options.tileFile)
            checkPattern("--tile", *options.tileFile, *options.count);
        if (options.previewFile)
            checkPattern("--preview", *options.previewFile, *options.count);
        // The line printed for the last tile is one line of its own, whatever the names hold.
        const OutputNames names(options);
        const std::string line =
            RemakeCommand(options, options.seed.value_or(0.0F), names.tile(*options.count),
                          names.preview(*options.count));
        FUZZ_CHECK(DisplayName(line) == line);
        for (const ColumnTexts &texts : options.columns) {
            for (const Entry entry : {Entry::Red, Entry::Green, Entry::Blue, Entry::Percent})
                FUZZ_CHECK(QuotableOnOneLine(EntryText(texts, entry)));
        }
        for (const auto &name : {names.tile(*options.count), names.preview(*options.count)})
            FUZZ_CHECK(!name || QuotableOnOneLine(*name));
    }
    return 0;
}

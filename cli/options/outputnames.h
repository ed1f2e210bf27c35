#pragma once

#include "genoptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace frostloom {

// A file name in which %d, %03d and the like stand for a tile's index and %% for a percent sign,
// as printf writes them. Only these forms are taken, so a stray % in a name is reported rather
// than passed to a formatter.
class NamePattern
{
public:
    // option names the option in messages. Throws UsageError.
    NamePattern(std::string_view option, std::string_view pattern);

    // A name taken as it stands, % and all.
    static NamePattern Literal(std::string_view name);

    bool hasPlaceholder() const;
    // index counts from 1.
    std::string name(int index) const;

private:
    NamePattern() = default;

    struct Placeholder
    {
        bool zeroPadded = false;
        int width = 0;
    };
    std::vector<std::variant<std::string, Placeholder>> m_parts;
};

// Where each tile of a run and its preview go. With --count the --tile and --preview names are
// patterns; without it they are taken as they stand, so a name that worked before --count
// existed still does. Throws UsageError for a malformed pattern, or one without a placeholder
// when there is more than one tile.
class OutputNames
{
public:
    explicit OutputNames(const GenOptions &options);

    // index counts from 1.
    std::optional<std::string> tile(int index) const;
    std::optional<std::string> preview(int index) const;

private:
    std::optional<NamePattern> m_tile;
    std::optional<NamePattern> m_preview;
};

// count consecutive seeds from first: first, first + 1, ..., each rounded to single precision.
// Throws UsageError when single precision cannot tell two of them apart, since those tiles would
// come out the same.
std::vector<float> ConsecutiveSeeds(float first, int count);

} // namespace frostloom

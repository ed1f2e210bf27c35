#pragma once

#include "genoptions.h"

#include <optional>
#include <string>
#include <string_view>

namespace frostloom {

// The shortest decimal that --seed reads back as this very seed.
std::string SeedText(float seed);

// One argument as a POSIX shell (dash as well as bash) reads it back unchanged, written on one
// line of valid UTF-8 without a control character, so that a line-by-line reader of a list of
// commands takes each command whole: plain words as they are, other text between single
// quotes, and text holding a control character or bytes that are not valid UTF-8 as the output
// of printf with octal escapes. The shell drops line feeds at the end of that output, so an
// argument ending in one is not given back (see QuotableOnOneLine); nor is a NUL byte, which no
// argument holds.
std::string ShellQuoted(std::string_view arg);

// False exactly when ShellQuoted cannot give the argument back: when it ends in a line feed.
bool QuotableOnOneLine(std::string_view arg);

// The command line that makes this one tile again: the columns that differ from their defaults,
// the seed, the format if one was given, --indexed and the file names. With neither name it asks
// for --stats, the one thing such a tile gave, so that the line still has something to do. The
// palette file is the run's rather than the tile's, and the columns that make it are in the line,
// so it stays out. A tile of a set gives the set's mode and the tile's setIndex, with the set's
// first seed as the seed.
std::string RemakeCommand(const GenOptions &options, float seed,
                          const std::optional<std::string> &tileFile,
                          const std::optional<std::string> &previewFile,
                          std::optional<int> setIndex = std::nullopt);

// The command line that makes the run's whole sheet again, and nothing else: the columns, the
// first seed, the set's mode and the tile it picks, the count, the sheet and its layout, the format
// if one was given.
std::string SheetRemakeCommand(const GenOptions &options, float firstSeed);

// The command line that makes the run's tileset again, its picture and its .tsx file, and nothing
// else: the columns, the first seed, the count, the kind of set, the tileset and its layout, the
// format if one was given.
std::string TilesetRemakeCommand(const GenOptions &options, float firstSeed);

} // namespace frostloom

#pragma once

#include "console.h"
#include "genoptions.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string_view>

#include <unistd.h>

namespace frostloom {

// The one Console frostloom-gen fails and prints through.
const Console &GenConsole();

// A batch's files are flushed to disk together, a chunk at a time: the tiles of a chunk take
// their names, and their lines go out, once the chunk is on disk. A chunk ends when its first
// tile has waited this long, so that a script reading along is not kept waiting, or at this many
// bytes, which bounds the flush that follows and what a device written through holds in memory;
// also when its files hold as many descriptors or temporaries as the writer may keep
// (ImageBatch::atDescriptorLimit). Each flush costs a wait on the disk whatever it holds, so no
// count of tiles ends a chunk of its own, unless a test sets one.
struct ChunkLimits
{
    std::size_t tiles = std::numeric_limits<std::size_t>::max();
    std::uint64_t bytes = 64ULL * 1024 * 1024;
    std::chrono::steady_clock::duration wait = std::chrono::seconds(1);
};

// What the process gives a run, the real things by default; a test puts its own files, limits
// and clock in their place. Messages go to standard error, through GenConsole.
struct GenProcess
{
    int standardInput = STDIN_FILENO;   // read for --uniforms -
    int standardOutput = STDOUT_FILENO; // the picture named "-", else the printed lines
    ChunkLimits chunks;
    std::function<std::chrono::steady_clock::time_point()> now = [] {
        return std::chrono::steady_clock::now();
    };
};

// The arguments after the program's name: --help and --version are answered, a usage error is
// reported, anything else is run. Returns the exit status.
int RunGenCommandLine(std::span<const std::string_view> args, const GenProcess &process = {});

// One run from options as ParseGenOptions gives them, neither --help nor --version among them:
// every tile made and written, its line printed once its files are in place, then the sheet,
// then standard output. Returns the exit status; every failure has been reported by then.
int RunGen(const GenOptions &options, const GenProcess &process = {});

} // namespace frostloom

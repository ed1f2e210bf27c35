// The least a batch's writing can cost, set beside frostloom-gen by bench/durability.sh: the
// same tiles and previews, from the same seeds through the same generator and encoder, made and
// encoded into memory before the clock starts. Timed is only the writing: each file created
// under a temporary name beside its target and written in one call, one flush of the file
// system, the renames, one flush of the directory. Prints the milliseconds that took.
// Usage: flush-once COUNT TARGET_DIR   (writes tN.bmp and pN.bmp for seeds 1 to COUNT)
#include "colorcolumn.h"
#include "icegenerator.h"
#include "imageencoding.h"
#include "outputnames.h"
#include "picture.h"
#include "randomsource.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace frostloom;

namespace {

int fail(const std::string &what)
{
    std::fprintf(stderr, "flush-once: %s: %s\n", what.c_str(), std::strerror(errno));
    return 1;
}

std::string Encoded(const Picture &picture)
{
    MemorySink sink;
    std::string reason;
    if (!EncodeImage(picture, ImageFormat::Bmp, sink, &reason)) {
        std::fprintf(stderr, "flush-once: %s\n", reason.c_str());
        std::exit(1);
    }
    return std::move(sink.bytes());
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: flush-once COUNT TARGET_DIR\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const std::string target = argv[2];

    ColumnSettings settings;
    for (int k = 0; k < kColumnCount; ++k)
        settings[static_cast<std::size_t>(k)] = ReadColumnSetting({k, DefaultTexts(k)});
    const std::vector<float> seeds = ConsecutiveSeeds(1.0F, count);
    BuiltinRandomSource source;
    float seed = 0.0F;
    IceGenerator generator(source, [&seed] { return seed; });
    IceCanvases canvases;
    std::vector<std::pair<std::string, std::string>> files; // name, bytes
    for (int i = 0; i < count; ++i) {
        seed = seeds[static_cast<std::size_t>(i)];
        ResetCanvases(canvases, settings[kIceColumn].colour);
        generator.Generate(settings, canvases);
        const std::string index = std::to_string(i + 1);
        files.emplace_back("t" + index + ".bmp", Encoded(CanvasPicture(canvases.tile)));
        files.emplace_back("p" + index + ".bmp", Encoded(CanvasPicture(canvases.preview)));
    }

    const auto start = std::chrono::steady_clock::now();
    for (const auto &[name, bytes] : files) {
        const std::string temporary = target + "/.tmp-" + name;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())
            || ::close(fd) != 0)
            return fail(temporary);
    }
    const int directory = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0 || ::syncfs(directory) != 0)
        return fail(target);
    for (const auto &[name, bytes] : files) {
        if (::rename((target + "/.tmp-" + name).c_str(), (target + "/" + name).c_str()) != 0)
            return fail(target + "/" + name);
    }
    if (::fsync(directory) != 0)
        return fail(target);
    const auto took = std::chrono::steady_clock::now() - start;
    ::close(directory);
    std::printf("%lld\n", static_cast<long long>(
                              std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    return 0;
}

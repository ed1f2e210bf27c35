#include "stagesteps.h"

#include "stagecalls.h"

#include "bytepath.h"
#include "descriptordevice.h"
#include "filelook.h"
#include "systemcalls.h"
#include "temporarysweep.h"

#include <chrono>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace frostloom {

std::string TemporaryName(const std::string &directory, unsigned attempt)
{
    static unsigned long long counter = 0;
    const auto clock = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    // Asked once: the process that names its temporaries is the one that started.
    static const auto process = static_cast<unsigned long long>(::getpid());
    const unsigned long long mix = clock ^ (process << 32U) ^ (++counter * 0x9E3779B9ULL) ^ attempt;
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (unsigned long long value = mix; suffix.size() < kTemporaryRandomLength; value /= 36)
        suffix += kDigits[value % 36];
    return JoinPath(directory, std::string(kTemporaryPrefix) + suffix);
}

namespace {

// The file's bytes into the sink: given, or the picture encoded.
bool Encode(const ImageFile &file, ByteSink &sink, std::string *reason)
{
    if (!file.bytes)
        return EncodeImage(file.picture, file.format, sink, reason, file.encoding);
    if (sink.Write(*file.bytes))
        return true;
    *reason = sink.reason();
    if (reason->empty())
        *reason = "the file could not be written whole";
    return false;
}

// Pictures up to this size are encoded into memory and written in one call: a batch's tiles and
// previews cost one write each. A larger one, a sheet, goes out in runs as it is encoded, so
// that no second copy of it is held.
constexpr std::uint64_t kEncodedInMemoryUpTo = 8 * 1024 * 1024;

} // namespace

std::optional<std::string> WriteEncoded(ImageTarget &target, int fd)
{
    const ImageFile &file = *target.file;
    std::string reason;
    const std::uint64_t pixels = static_cast<std::uint64_t>(file.picture.width())
                                 * static_cast<std::uint64_t>(file.picture.height());
    if (file.bytes || pixels * 3 <= kEncodedInMemoryUpTo) {
        // Kept from one picture to the next, so that a batch does not allocate a buffer a file.
        static thread_local MemorySink sink;
        sink.bytes().clear();
        if (!file.bytes && !Encode(file, sink, &reason))
            return Failure(target.fileName, reason);
        const std::string &bytes = file.bytes ? *file.bytes : sink.bytes();
        if (const int error = WriteAll(fd, bytes); error != 0)
            return Failure(target.fileName, SystemReason(error));
        target.size = bytes.size();
        return std::nullopt;
    }
    DescriptorDevice device(fd);
    if (!Encode(file, device, &reason) || !device.flushAll()) {
        return Failure(target.fileName,
                       device.error() != 0 ? SystemReason(device.error()) : reason);
    }
    target.size = device.taken();
    return std::nullopt;
}

std::optional<std::string> EncodeInMemory(ImageTarget &target)
{
    MemorySink sink;
    std::string reason;
    if (!Encode(*target.file, sink, &reason))
        return Failure(target.fileName, reason);
    target.bytes = std::move(sink.bytes());
    target.size = target.bytes.size();
    return std::nullopt;
}

std::optional<std::string> ResolveTarget(ImageTarget &target)
{
    const std::string &name = target.fileName;
    if (name.empty())
        return Failure(name, "the file name is empty");
    if (auto reason = Look(name, &target.status, &target.exists))
        return Failure(name, *reason);
    if (!target.exists) {
        if (LastPartOf(name).empty())
            return Failure(name, "the name ends in a slash, so it can only name a directory");
        target.path = name;
        return std::nullopt;
    }
    if (S_ISDIR(target.status.st_mode))
        return Failure(name, "it is a directory");
    return ResolveExistingTarget(target);
}

} // namespace frostloom

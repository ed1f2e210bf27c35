/*
 * Splits and joins paths by their separator bytes alone. DirectoryOf and LastPartOf cut at the
 * last separator, CleanAbsolutePath rebuilds an absolute path from its parts, and JoinPath puts a
 * name under a directory. On Windows the backslash counts as a separator everywhere except in
 * CleanAbsolutePath, which splits at "/" only.
 */
#include "bytepath.h"

#include <vector>

namespace frostloom {

namespace {

// Windows takes a backslash between the parts of a name as well as a slash.
#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\";
#else
constexpr std::string_view kSeparators = "/";
#endif

} // namespace

std::string DirectoryOf(std::string_view path)
{
    const auto slash = path.find_last_of(kSeparators);
    if (slash == std::string_view::npos)
        return ".";
    if (slash == 0)
        return std::string(path.substr(0, 1));
    // "C:\name" lies in the drive's root, where "C:" alone is the drive's current directory.
    if (kSeparators.size() > 1 && slash == 2 && path[1] == ':')
        return std::string(path.substr(0, 3));
    return std::string(path.substr(0, slash));
}

std::string LastPartOf(std::string_view path)
{
    const auto slash = path.find_last_of(kSeparators);
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string CleanAbsolutePath(std::string_view absolute)
{
    std::vector<std::string_view> parts;
    while (!absolute.empty()) {
        const auto slash = absolute.find('/');
        const std::string_view part = absolute.substr(0, slash);
        absolute.remove_prefix(slash == std::string_view::npos ? absolute.size() : slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // ".." at the top is dropped: "/../x" gives "/x".
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty())
        return "/";
    std::string clean;
    for (const std::string_view part : parts)
        clean.append(1, '/').append(part);
    return clean;
}

std::string JoinPath(std::string_view directory, std::string_view name)
{
    std::string joined(directory);
    // A directory that already ends in a separator, such as "C:\" on Windows, gets no slash added.
    if (joined.empty() || kSeparators.find(joined.back()) == std::string_view::npos)
        joined += '/';
    return joined.append(name);
}

} // namespace frostloom

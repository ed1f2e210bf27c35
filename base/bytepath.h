#pragma once

#include <string>
#include <string_view>

namespace frostloom {

// Paths as the system's bytes (see names.h), taken apart and put together by their slashes
// alone: the file system is never asked, so a link, a missing directory or a name that is no
// text makes no difference here. A relative path stays relative and an absolute one absolute;
// a relative one is read, as the system reads it, against the current directory.

// The directory the last part is named in: all before the last slash, "/" where that slash is
// the first byte ("/x" and "/" itself), and "." for a path with no slash, which names its file in
// the current directory. Slashes repeated before the last part stay ("a/" for "a//b"), as does
// all before a slash that ends the path ("a/b" for "a/b/"): the system reads them as the same
// directory, and nothing here decides more than it would.
std::string DirectoryOf(std::string_view path);

// All after the last slash: the whole path where it has none, empty where it ends in one ("/" and
// "a/" alike), which only a directory can be.
std::string LastPartOf(std::string_view path);

// The absolute path with ".", ".." and repeated slashes taken out by their letters, ".." at the top
// staying at "/": "/a/b" for "/a//./c/../b/". Links are not looked at, so ".." after a link goes
// back to the directory the link is in, where the system would go above where it leads. A path
// that does not start with a slash is read as if it did.
std::string CleanAbsolutePath(std::string_view absolute);

// The name in the directory, one slash between them however the directory ends ("a/b" for "a"
// and for "a/"; "/b" for "/").
std::string JoinPath(std::string_view directory, std::string_view name);

} // namespace frostloom

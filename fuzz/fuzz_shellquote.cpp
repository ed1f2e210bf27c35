// One argument as a batch's command line quotes it, read back by the shells a reader of those
// lines may run them with: dash, which has no more than POSIX, and bash. Every argument the
// quoting takes must come back byte for byte from a quoted form that is one line of valid UTF-8
// without a control character.

#include "fuzzcheck.h"
#include "names.h"
#include "remakecommand.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

using namespace frostloom;

namespace {

// What the shell printed on its standard output, or nothing when it could not be run or did not
// end well. Both ends of the pipe are closed and the child reaped on every path.
std::optional<std::string> printThroughShell(const char *shell, const std::string &script)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    char *const argv[] = {const_cast<char *>(shell), const_cast<char *>("-c"),
                          const_cast<char *>(script.c_str()), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, shell, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (error != 0) {
        close(fds[0]);
        std::fprintf(stderr, "cannot run %s\n", shell);
        return std::nullopt;
    }
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string arg(reinterpret_cast<const char *>(data), size);
    // No argument holds a NUL byte, and the tool refuses one that ends in a line feed.
    if (arg.find('\0') != std::string::npos || !QuotableOnOneLine(arg))
        return 0;

    const std::string quoted = ShellQuoted(arg);
    FUZZ_CHECK(DisplayName(quoted) == quoted);
    FUZZ_CHECK(quoted.find("\u2028") == std::string::npos
               && quoted.find("\u2029") == std::string::npos);

    const std::string script = "printf %s " + quoted;
    for (const char *shell : {"/bin/sh", "/bin/bash"}) {
        const auto out = printThroughShell(shell, script);
        FUZZ_CHECK(out.has_value());
        FUZZ_CHECK(*out == arg);
    }
    return 0;
}

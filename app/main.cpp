#include "application.h"
#include "appoptions.h"
#include "systemcalls.h"
#include "versiontext.h"

#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

using namespace frostloom;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// If standard error itself fails there is no one left to tell.
int Fail(int status, const std::string &message)
{
    WriteAll(STDERR_FILENO, "frostloom: " + message + "\n");
    return status;
}

// Every byte is checked, so that a full disk or a closed descriptor behind standard output
// ends the program with a message rather than a truncated help and status 0.
int Print(std::string_view text)
{
    if (const int error = WriteAll(STDOUT_FILENO, text); error != 0)
        return Fail(kExitFailure, "cannot write to standard output: " + SystemReason(error));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    static char fallbackName[] = "frostloom";
    char *const programName = argc > 0 ? argv[0] : fallbackName;
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    AppOptions options = ParseAppOptions(args);
    if (options.usageError)
        return Fail(kExitUsage, *options.usageError + " (see frostloom --help)");
    switch (options.action) {
    case AppOptions::Action::Help: return Print(AppUsage());
    case AppOptions::Action::Version: return Print(VersionText("frostloom", FROSTLOOM_VERSION));
    case AppOptions::Action::Run: break;
    }

    // Qt is given its options in the one form it reads; the vector stays alive as long as the
    // application object, which keeps the pointers.
    std::vector<char *> qtArgv{programName};
    for (std::string &arg : options.qtArguments)
        qtArgv.push_back(arg.data());
    const int qtArgc = static_cast<int>(qtArgv.size());
    qtArgv.push_back(nullptr);
    return RunApplication(qtArgc, qtArgv.data());
}

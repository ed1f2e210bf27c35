#include "application.h"
#include "appoptions.h"
#include "console.h"
#include "versiontext.h"

#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

using namespace frostloom;

namespace {

const Console kConsole("frostloom", "see frostloom --help");

} // namespace

int main(int argc, char *argv[])
{
    static char fallbackName[] = "frostloom";
    char *const programName = argc > 0 ? argv[0] : fallbackName;
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    AppOptions options = ParseAppOptions(args);
    if (options.usageError)
        return kConsole.UsageFailure(*options.usageError);
    switch (options.action) {
    case AppOptions::Action::Help: return kConsole.Print(STDOUT_FILENO, AppUsage());
    case AppOptions::Action::Version:
        return kConsole.Print(STDOUT_FILENO, VersionText("frostloom", FROSTLOOM_VERSION));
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

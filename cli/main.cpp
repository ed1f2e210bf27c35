/*
 * Setting up the process yields the arguments as strings, which are handed on as views. Any
 * exception that escapes, running out of memory included, becomes a one-line message and
 * kExitFailure.
 */
#include "console.h"
#include "genrun.h"
#include "processsetup.h"

#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

using namespace frostloom;

int main(int argc, char *argv[])
{
    try {
        const std::vector<std::string> arguments = SetUpProcess(argc, argv);
        // The views borrow from arguments, which outlives the run.
        const std::vector<std::string_view> args(arguments.begin(), arguments.end());
        return RunGenCommandLine(args);
    } catch (const std::bad_alloc &) {
        return GenConsole().Fail(kExitFailure, "not enough memory");
    } catch (const std::exception &error) {
        return GenConsole().Fail(kExitFailure, error.what());
    }
}

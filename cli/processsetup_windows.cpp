#include "processsetup.h"

#include "temporaryregistry.h"
#include "widenames.h"

#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

namespace frostloom {

std::vector<std::string> SetUpProcess(int, char *[])
{
    // A picture sent to standard output goes byte for byte, no line break made two.
    for (FILE *stream : {stdin, stdout, stderr})
        ::_setmode(::_fileno(stream), _O_BINARY);
    // Ctrl+C, Ctrl+Break and closing the console remove the hidden temporaries.
    RemoveTemporariesOnSignals();
    // The arguments as the system has them, UTF-16, not the C library's narrowed copy in the
    // code page, which loses every character outside it.
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> wide(
        ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(NarrowName(wide.get()[i]));
    return arguments;
}

} // namespace frostloom

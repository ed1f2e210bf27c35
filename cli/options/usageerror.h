#pragma once

#include <stdexcept>

namespace frostloom {

// A command line or an input file the tool cannot take; the message is one line, without the
// program's name.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace frostloom

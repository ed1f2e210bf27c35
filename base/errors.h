#pragma once

#include <stdexcept>
#include <string>

namespace frostloom {

// Every failure the core can raise. The message is complete and meant for the user as it stands:
// it starts with the kind of error and names what failed, where that is known.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A value does not fit the whole-number width it is rounded or added into.
class OverflowError : public Error
{
public:
    explicit OverflowError(const std::string &what) : Error("Overflow: " + what) {}
};

class DivisionByZeroError : public Error
{
public:
    explicit DivisionByZeroError(const std::string &what) : Error("Division by zero: " + what) {}
};

// A scripted random source was asked for more numbers than its script holds.
class RandomNumbersExhaustedError : public Error
{
public:
    explicit RandomNumbersExhaustedError(const std::string &what)
        : Error("Out of random numbers: " + what)
    {
    }
};

} // namespace frostloom

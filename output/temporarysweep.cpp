/*
 * Recognises the names the writer gives its temporaries by length, prefix and a
 * lowercase-alphanumeric tail.
 */
#include "temporarysweep.h"

namespace frostloom {

bool IsTemporaryName(std::string_view name)
{
    if (name.size() != kTemporaryPrefix.size() + kTemporaryRandomLength
        || !name.starts_with(kTemporaryPrefix))
        return false;
    for (const char c : name.substr(kTemporaryPrefix.size())) {
        // Uppercase letters are rejected too.
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace frostloom

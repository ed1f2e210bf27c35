#pragma once

#include "writetarget.h"

#include <optional>
#include <string>

namespace frostloom {

// Internal to the output layer: the steps that stage a group, none of which changes a target.
// Each returns nothing, or one line that names the file and the reason.

// A hidden name in the directory for a temporary, one of kTemporaryPrefix's pattern; the
// attempt makes each retry's name another.
std::string TemporaryName(const std::string &directory, unsigned attempt);

// The target's picture, or its given bytes, written to fd, with target.size set.
std::optional<std::string> WriteEncoded(ImageTarget &target, int fd);

// Where a name leads and how it is to be written.
std::optional<std::string> ResolveTarget(ImageTarget &target);

// The picture encoded into memory, for a target that is written as it is.
std::optional<std::string> EncodeInMemory(ImageTarget &target);

// The picture written beside its target under a name of its own, not yet in place nor flushed;
// or, where the directory takes no new file, encoded into memory to be written in place. The
// descriptor that wrote it stays open in the target, holding the temporary's lock (see
// temporarysweep.h), to flush it through.
std::optional<std::string> WriteTemporary(ImageTarget &target);

} // namespace frostloom

#pragma once

#include <QByteArray>
#include <QList>

namespace frostloom {

// The names of a directory's subdirectories, hidden ones left out, in the order a person looks
// for them as they are shown. Throws PlatformError naming the directory when it cannot be read.
QList<QByteArray> ReadSubdirectories(const QByteArray &directory);

} // namespace frostloom

#pragma once

#include <QString>

namespace frostloom {

// Holds back what Qt says while the application object is being made. If no display can be
// opened there, Qt's own account is several lines about platform plugins followed by an abort;
// the guard replaces it with one line that says what is wrong and how to run without a screen,
// and ends the program with status 1. Once the application stands, release() passes on what
// was held back and leaves Qt's messages alone from then on.
class DisplayGuard
{
public:
    explicit DisplayGuard(QString programName);
    ~DisplayGuard();

    DisplayGuard(const DisplayGuard &) = delete;
    DisplayGuard &operator=(const DisplayGuard &) = delete;

    void release();

    // What the program's one line says when no display can be opened, after its name.
    static QString NoDisplayReason(const QString &programName);
};

} // namespace frostloom

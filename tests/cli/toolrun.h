#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

// frostloom-gen run as a script runs it, in a directory of the test's own.
namespace frostloom::toolrun {

struct ToolRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the tool in dir. The wait is only a guard against a hang, not a measure of speed.
inline ToolRun runGen(const QString &dir, const QStringList &args, const QByteArray &input = {})
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral(FROSTLOOM_GEN_PATH), args);
    ToolRun run;
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "cannot start " FROSTLOOM_GEN_PATH ": "
                      << process.errorString().toStdString();
        return run;
    }
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the tool did not finish";
        return run;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        ADD_FAILURE() << "the tool crashed";
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// A /bin/sh script with $GEN the tool and $GOLDEN the seed-1 tile; started through launcher
// (a program and its arguments, which end in the shell's), where one is given.
inline ToolRun runShell(const QString &dir, const char *script, const QStringList &launcher = {})
{
    QProcess process;
    process.setWorkingDirectory(dir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GEN"), QStringLiteral(FROSTLOOM_GEN_PATH));
    environment.insert(QStringLiteral("GOLDEN"),
                       QStringLiteral(FROSTLOOM_GOLDEN_DIR "/seed1-default-tile.bmp"));
    process.setProcessEnvironment(environment);
    const QStringList shell{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                            QString::fromUtf8(script)};
    const QStringList command = launcher + shell;
    process.start(command.front(), command.mid(1));
    ToolRun run;
    if (!process.waitForStarted() || !process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the shell did not run to its end: " << script;
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

} // namespace frostloom::toolrun

// Every kind of PNG file frostloom-gen writes, read by strict readers made by others: pngcheck
// checks every chunk, its order and its CRC and inflates the rows; Pillow decodes every pixel.
// The tool's own encoder is not theirs, so a chunk that only our reader forgives shows here.
#include "toolrun.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>
#include <string>

namespace frostloom {
namespace {

using toolrun::runGen;
using toolrun::ToolRun;

struct PngKind
{
    const char *name;
    QStringList args;
    const char *file; // UTF-8, as the system's bytes
};

void PrintTo(const PngKind &c, std::ostream *os)
{
    *os << c.name;
}

struct ReaderRun
{
    bool started = false;
    int exitCode = -1;
    std::string output; // standard output and error together
};

ReaderRun runReader(const QString &program, const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    ReaderRun run;
    if (!process.waitForStarted())
        return run;
    run.started = true;
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAll().toStdString();
    return run;
}

// The Debian python3, which has Pillow from python3-pil; the one first on PATH may not.
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kPngcheck = QStringLiteral("pngcheck");

class PngReaders : public testing::TestWithParam<PngKind>
{
protected:
    // The file the row's run writes, or an empty string after a failure.
    QString written()
    {
        const PngKind &c = GetParam();
        if (!m_dir.isValid()) {
            ADD_FAILURE() << "no temporary directory";
            return {};
        }
        const ToolRun run = runGen(m_dir.path(), c.args);
        if (run.exitCode != 0) {
            ADD_FAILURE() << "frostloom-gen exited " << run.exitCode << ": " << run.err;
            return {};
        }
        const QString path = m_dir.filePath(QString::fromUtf8(c.file));
        if (!QFileInfo::exists(path)) {
            ADD_FAILURE() << c.file << " was not written";
            return {};
        }
        return path;
    }

private:
    QTemporaryDir m_dir;
};

TEST_P(PngReaders, PngcheckFindsNoFaultNorWarning)
{
    if (!runReader(kPngcheck, {QStringLiteral("-h")}).started)
        GTEST_SKIP() << "pngcheck is not installed (package pngcheck)";
    const QString path = written();
    ASSERT_FALSE(path.isEmpty());
    // -v lists every chunk; -t also shows the text chunks, so that a bad keyword or text shows.
    const ReaderRun run = runReader(kPngcheck, {QStringLiteral("-vt"), path});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const QString said = QString::fromStdString(run.output);
    EXPECT_FALSE(said.contains(QStringLiteral("warning"), Qt::CaseInsensitive)) << run.output;
    EXPECT_FALSE(said.contains(QStringLiteral("ERROR"))) << run.output;
    EXPECT_TRUE(said.contains(QStringLiteral("No errors detected"))) << run.output;
}

TEST_P(PngReaders, PillowDecodesEveryPixel)
{
    if (runReader(kPython, {QStringLiteral("-c"), QStringLiteral("import PIL.Image")}).exitCode
        != 0)
        GTEST_SKIP() << "no Pillow for " << kPython.toStdString() << " (package python3-pil)";
    const QString path = written();
    ASSERT_FALSE(path.isEmpty());
    // Pillow warns, rather than fails, on some faults it forgives: warnings are errors here. The
    // name goes through argv as bytes, not through the script's text.
    const QString script = QStringLiteral("import sys, warnings\n"
                                          "warnings.simplefilter('error')\n"
                                          "from PIL import Image\n"
                                          "im = Image.open(sys.argv[1])\n"
                                          "im.load()\n"
                                          "print(im.format, im.mode, im.size[0], im.size[1])\n");
    const ReaderRun run = runReader(kPython, {QStringLiteral("-c"), script, path});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.rfind("PNG ", 0), 0U) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PngReaders,
    testing::Values(
        PngKind{"RgbTile", {"--seed", "1", "--tile", "t.png"}, "t.png"},
        PngKind{"IndexedTile", {"--seed", "1", "--indexed", "--tile", "t.png"}, "t.png"},
        // The command line in the Comment names the file, so its text is not ASCII.
        PngKind{"TextThatIsNotAscii",
                {"--seed", "1", "--tile", QString::fromUtf8("glac\xC3\xA9-\xE6\xB0\xB7.png")},
                "glac\xC3\xA9-\xE6\xB0\xB7.png"},
        PngKind{"Preview", {"--seed", "1", "--preview", "p.png"}, "p.png"},
        PngKind{"Sheet", {"--count", "5", "--seed", "1", "--sheet", "s.png"}, "s.png"},
        PngKind{"IndexedSheet",
                {"--count", "3", "--seed", "1", "--indexed", "--sheet", "s.png"},
                "s.png"},
        PngKind{"Tileset", {"--count", "6", "--seed", "1", "--tileset", "ts.png"}, "ts.png"}),
    [](const testing::TestParamInfo<PngKind> &info) { return std::string(info.param.name); });

} // namespace
} // namespace frostloom

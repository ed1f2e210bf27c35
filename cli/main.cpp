#include "batch.h"
#include "canvasimage.h"
#include "errors.h"
#include "genoptions.h"
#include "icegenerator.h"
#include "imagefiles.h"
#include "names.h"
#include "systemcalls.h"

#include <QImage>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace frostloom;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr std::size_t kReadChunk = 64 * 1024;

// A standard stream the caller closed is held by /dev/null opened the wrong way round: using it
// still fails, as it would have, and no file the tool opens can take its number and so receive
// text meant for a terminal.
void HoldClosedStandardStreams()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

// Every message is shown through DisplayName, so no byte of a name or an input file can reach
// a terminal as a control sequence. If standard error itself fails there is no one left to tell.
int Fail(int status, const std::string &message)
{
    WriteAll(STDERR_FILENO, "frostloom-gen: " + DisplayName(message) + "\n");
    return status;
}

int UsageFailure(const std::string &reason)
{
    return Fail(kExitUsage, reason + " (see --help)");
}

// Text goes out unbuffered with every write checked, so a full disk or a closed pipe behind
// standard output is seen at the line it hits.
int Print(std::string_view text)
{
    if (const int error = WriteAll(STDOUT_FILENO, text); error != 0)
        return Fail(kExitFailure, "cannot write to standard output: " + SystemReason(error));
    return 0;
}

std::vector<float> ReadUniforms(const std::string &fileName)
{
    const bool standardInput = fileName == "-";
    const std::string shown =
        standardInput ? std::string("standard input") : "\"" + DisplayExcerpt(fileName) + "\"";
    const auto cannotRead = [&](int error) {
        return UsageError("cannot read " + shown + ": " + SystemReason(error));
    };
    Descriptor opened;
    if (!standardInput) {
        opened = Descriptor(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
        if (!opened.valid())
            throw cannotRead(errno);
    }
    const int fd = standardInput ? STDIN_FILENO : opened.get();

    UniformsReader reader(standardInput ? std::string("standard input") : fileName);
    std::vector<char> chunk(kReadChunk);
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw cannotRead(errno);
        }
        if (got == 0)
            break;
        reader.Feed({chunk.data(), static_cast<std::size_t>(got)});
    }
    return reader.Finish();
}

// Pixels are copied row by row: a sheet of many previews is large, and a painter would convert
// through a second buffer. Returns false when the converted preview cannot be had.
bool CopyInto(QImage &sheet, const QImage &preview, int left)
{
    const QImage rows = preview.convertToFormat(QImage::Format_RGB888);
    if (rows.isNull())
        return false;
    const auto rowBytes = static_cast<std::size_t>(rows.width()) * 3;
    for (int y = 0; y < rows.height(); ++y)
        std::memcpy(sheet.scanLine(y) + static_cast<std::ptrdiff_t>(left) * 3,
                    rows.constScanLine(y), rowBytes);
    return true;
}

// Every failure Qt could warn of here is checked and reported in the tool's own words; its
// warnings would only add stray lines to the terminal.
void QuietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        WriteAll(STDERR_FILENO, "frostloom-gen: " + DisplayName(message.toStdString()) + "\n");
}

// What a batch that stops leaves behind: the tiles before the failing one, each with its line.
std::string TilesInPlace(int done)
{
    if (done == 0)
        return {};
    return done == 1 ? std::string(" The first tile is in place.")
                     : " The first " + std::to_string(done) + " tiles are in place.";
}

int Run(int argc, char *argv[])
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    GenOptions options;
    std::unique_ptr<RandomSource> source;
    try {
        options = ParseGenOptions(args);
        if (options.help)
            return Print(GenUsage());
        if (options.version)
            return Print("frostloom-gen " FROSTLOOM_VERSION "\n");
        if (options.uniformsFile)
            source = std::make_unique<ScriptedRandomSource>(ReadUniforms(*options.uniformsFile));
        else
            source = std::make_unique<BuiltinRandomSource>();
    } catch (const UsageError &error) {
        return UsageFailure(error.what());
    }

    const int count = options.count.value_or(1);
    std::vector<float> seeds;
    std::optional<OutputNames> names;
    try {
        if (!options.uniformsFile)
            seeds = ConsecutiveSeeds(options.seed.value_or(TimeOfDaySeconds()), count);
        names.emplace(options);
    } catch (const UsageError &error) {
        return UsageFailure(error.what());
    }

    // Every name the run will write, resolved before the first tile: two spellings of one file
    // would have one output silently replace the other.
    std::vector<LabelledName> outputs;
    for (int i = 1; i <= count; ++i) {
        if (auto tile = names->tile(i))
            outputs.push_back({"--tile", std::move(*tile)});
        if (auto preview = names->preview(i))
            outputs.push_back({"--preview", std::move(*preview)});
    }
    if (options.sheetFile)
        outputs.push_back({"--sheet", *options.sheetFile});
    if (const auto problem = FindSharedFile(outputs)) {
        if (problem->kind == OutputProblem::SameFile)
            return UsageFailure(problem->message);
        return Fail(kExitFailure, problem->message);
    }
    outputs.clear();
    outputs.shrink_to_fit();

    // The same steps as Random Ice: every column read in full, then the reset, then the tile.
    // The columns are the same for every tile, so they are read once.
    ColumnSettings settings;
    try {
        for (int k = 0; k < kColumnCount; ++k) {
            const ColorColumn column{k, options.columns[static_cast<std::size_t>(k)]};
            settings[static_cast<std::size_t>(k)].colour = ReadColumnColor(column);
            settings[static_cast<std::size_t>(k)].percent = ReadColumnPercent(column);
        }
    } catch (const Error &error) {
        return Fail(kExitFailure, error.what());
    }

    float seed = 0.0F;
    IceGenerator generator(*source, [&seed] { return seed; });
    auto canvases = std::make_unique<IceCanvases>();
    QImage sheet;
    const auto noRoomForSheet = [&] {
        return Fail(kExitFailure,
                    "not enough memory for a sheet of " + std::to_string(count) + " previews");
    };
    if (options.sheetFile) {
        sheet =
            QImage(count * PreviewCanvas::kWidth, PreviewCanvas::kHeight, QImage::Format_RGB888);
        if (sheet.isNull())
            return noRoomForSheet();
    }

    for (int i = 0; i < count; ++i) {
        if (!seeds.empty())
            seed = seeds[static_cast<std::size_t>(i)];
        GenerationStats stats;
        try {
            ResetCanvases(*canvases, settings[kIceColumn].colour);
            stats = generator.Generate(settings, *canvases);
        } catch (const Error &error) {
            return Fail(kExitFailure, error.what());
        }

        const std::optional<std::string> tileFile = names->tile(i + 1);
        const std::optional<std::string> previewFile = names->preview(i + 1);
        std::vector<ImageFile> files;
        if (tileFile)
            files.push_back({CanvasImage(canvases->tile), *tileFile});
        if (previewFile)
            files.push_back({CanvasImage(canvases->preview), *previewFile});
        if (const auto failure = WriteBmpFiles(files))
            return Fail(kExitFailure, *failure + TilesInPlace(i));
        if (!sheet.isNull()
            && !CopyInto(sheet, CanvasImage(canvases->preview), i * PreviewCanvas::kWidth))
            return noRoomForSheet();

        // Each line goes out as its tile is in place, so a script reading along can start on it.
        std::string lines;
        if (options.count && !seeds.empty())
            lines += RemakeCommand(options, seed, tileFile, previewFile) + '\n';
        if (options.stats) {
            lines += "uniforms=" + std::to_string(stats.uniforms)
                     + " strokes=" + std::to_string(stats.strokes)
                     + " covered=" + std::to_string(stats.covered) + '\n';
        }
        if (const int status = Print(lines); status != 0)
            return status;
    }

    if (options.sheetFile) {
        if (const auto failure = WriteBmpFiles({{sheet, *options.sheetFile}}))
            return Fail(kExitFailure, *failure + TilesInPlace(count));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    HoldClosedStandardStreams();
    // A reader that goes away (a FIFO's, a pipe's) is a write error to report, not a signal
    // that ends the tool before it can say which files are in place.
    std::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(QuietQtMessages);
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc &) {
        return Fail(kExitFailure, "not enough memory");
    } catch (const std::exception &error) {
        return Fail(kExitFailure, error.what());
    }
}

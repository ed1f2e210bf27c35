#include "canvasimage.h"
#include "console.h"
#include "descriptordevice.h"
#include "errors.h"
#include "genoptions.h"
#include "genusage.h"
#include "icegenerator.h"
#include "imageencoding.h"
#include "imagefiles.h"
#include "names.h"
#include "outputnames.h"
#include "remakecommand.h"
#include "systemcalls.h"
#include "uniformsreader.h"
#include "versiontext.h"

#include <QImage>
#include <QtGlobal>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace frostloom;

namespace {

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

const Console kConsole("frostloom-gen", "see --help");

int Fail(int status, const std::string &message)
{
    return kConsole.Fail(status, message);
}

int UsageFailure(const std::string &reason)
{
    return kConsole.UsageFailure(reason);
}

int Print(int fd, std::string_view text)
{
    return kConsole.Print(fd, text);
}

// A file or stream the tool cannot read: not a usage error, as the command line was sound.
class ReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

std::vector<float> ReadUniforms(const std::string &fileName)
{
    const bool standardInput = fileName == kStandardOutput;
    const std::string shown =
        standardInput ? std::string("standard input") : "\"" + DisplayExcerpt(fileName) + "\"";
    const auto cannotRead = [&](int error) {
        return ReadError("cannot read " + shown + ": " + SystemReason(error));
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
bool CopyInto(QImage &sheet, const QImage &preview, int left, int top)
{
    const QImage rows = preview.convertToFormat(QImage::Format_RGB888);
    if (rows.isNull())
        return false;
    const auto rowBytes = static_cast<std::size_t>(rows.width()) * 3;
    for (int y = 0; y < rows.height(); ++y)
        std::memcpy(sheet.scanLine(top + y) + static_cast<std::ptrdiff_t>(left) * 3,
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

bool IsStandardOutput(const std::optional<std::string> &name)
{
    return name && *name == kStandardOutput;
}

ImageFormat FormatOf(const GenOptions &options, const std::string &name)
{
    return options.format.value_or(FormatForName(name));
}

// A batch's files are flushed to disk together, a chunk at a time: the tiles of a chunk take
// their names, and their lines go out, once the chunk is on disk. A chunk ends at this many
// tiles, at this many bytes, or when its first tile has waited this long, so that a script
// reading along is not kept waiting.
constexpr std::size_t kChunkTiles = 256;
constexpr std::uint64_t kChunkBytes = 64ULL * 1024 * 1024;
constexpr auto kChunkWait = std::chrono::seconds(1);

int Run(int argc, char *argv[])
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    GenOptions options;
    try {
        options = ParseGenOptions(args);
    } catch (const UsageError &error) {
        return UsageFailure(error.what());
    }
    if (options.help)
        return Print(STDOUT_FILENO, GenUsage());
    if (options.version)
        return Print(STDOUT_FILENO, VersionText("frostloom-gen", FROSTLOOM_VERSION));
    if (!options.tileFile && !options.previewFile && !options.sheetFile && !options.stats)
        return UsageFailure("nothing to do: give --tile, --preview, --sheet or --stats");

    const bool pictureToStandardOutput = IsStandardOutput(options.tileFile)
                                         || IsStandardOutput(options.previewFile)
                                         || IsStandardOutput(options.sheetFile);
    // Binary data would scramble a terminal; it is for a pipe or a file.
    if (pictureToStandardOutput && ::isatty(STDOUT_FILENO) == 1)
        return UsageFailure("standard output is a terminal; send the picture to a pipe or a file");
    // The stream holds the picture alone, so the lines go to standard error.
    const int textOut = pictureToStandardOutput ? STDERR_FILENO : STDOUT_FILENO;

    std::unique_ptr<RandomSource> source;
    try {
        if (options.uniformsFile)
            source = std::make_unique<ScriptedRandomSource>(ReadUniforms(*options.uniformsFile));
        else
            source = std::make_unique<BuiltinRandomSource>();
    } catch (const UsageError &error) {
        return UsageFailure(error.what());
    } catch (const ReadError &error) {
        return Fail(kExitFailure, error.what());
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
    const auto addOutput = [&](const char *label, std::optional<std::string> name) {
        if (name && *name != kStandardOutput)
            outputs.push_back({label, std::move(*name)});
    };
    for (int i = 1; i <= count; ++i) {
        addOutput("--tile", names->tile(i));
        addOutput("--preview", names->preview(i));
    }
    addOutput("--sheet", options.sheetFile);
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
            settings[static_cast<std::size_t>(k)] =
                ReadColumnSetting({k, options.columns[static_cast<std::size_t>(k)]});
        }
    } catch (const Error &error) {
        return Fail(kExitFailure, error.what());
    }

    float seed = 0.0F;
    IceGenerator generator(*source, [&seed] { return seed; });
    auto canvases = std::make_unique<IceCanvases>();
    QImage sheet;
    const int sheetColumns = options.sheetColumns.value_or(count);
    const std::string noRoomForSheet =
        "not enough memory for a sheet of " + std::to_string(count) + " previews";
    if (options.sheetFile) {
        const int sheetRows = (count + sheetColumns - 1) / sheetColumns;
        sheet = QImage(sheetColumns * PreviewCanvas::kWidth, sheetRows * PreviewCanvas::kHeight,
                       QImage::Format_RGB888);
        if (sheet.isNull())
            return Fail(kExitFailure, noRoomForSheet);
        // The cells no preview fills stay black.
        sheet.fill(Qt::black);
    }

    ImageBatch batch;
    std::vector<std::string> waitingLines; // one for each staged tile
    int inPlace = 0;
    std::chrono::steady_clock::time_point chunkStart;
    // Puts the staged tiles in place and sends the lines of those that are; returns the exit
    // status when that failed.
    const auto commit = [&](const std::string &laterFailure = {}) -> int {
        const ImageBatch::Outcome outcome = batch.Commit();
        for (std::size_t k = 0; k < outcome.groupsInPlace; ++k) {
            if (const int status = Print(textOut, waitingLines[k]); status != 0)
                return status;
        }
        inPlace += static_cast<int>(outcome.groupsInPlace);
        waitingLines.clear();
        if (outcome.failure)
            return Fail(kExitFailure, *outcome.failure + TilesInPlace(inPlace));
        if (!laterFailure.empty())
            return Fail(kExitFailure, laterFailure + TilesInPlace(inPlace));
        return 0;
    };

    std::optional<QImage> toStandardOutput;
    for (int i = 0; i < count; ++i) {
        if (!seeds.empty())
            seed = seeds[static_cast<std::size_t>(i)];
        GenerationStats stats;
        try {
            ResetCanvases(*canvases, settings[kIceColumn].colour);
            stats = generator.Generate(settings, *canvases);
        } catch (const Error &error) {
            return commit(error.what());
        }

        const std::optional<std::string> tileFile = names->tile(i + 1);
        const std::optional<std::string> previewFile = names->preview(i + 1);
        std::vector<ImageFile> files;
        const auto addFile = [&](const std::optional<std::string> &name, const QImage &image) {
            if (!name)
                return;
            if (*name == kStandardOutput)
                toStandardOutput = image.copy();
            else
                files.push_back({image, *name, FormatOf(options, *name)});
        };
        addFile(tileFile, CanvasImage(canvases->tile));
        addFile(previewFile, CanvasImage(canvases->preview));
        if (toStandardOutput && toStandardOutput->isNull())
            return commit("not enough memory for the picture");
        if (batch.stagedGroups() == 0)
            chunkStart = std::chrono::steady_clock::now();
        if (const auto failure = batch.Stage(files))
            return commit(*failure);
        if (!sheet.isNull()
            && !CopyInto(sheet, CanvasImage(canvases->preview),
                         (i % sheetColumns) * PreviewCanvas::kWidth,
                         (i / sheetColumns) * PreviewCanvas::kHeight))
            return commit(noRoomForSheet);

        std::string lines;
        if (options.count && !seeds.empty())
            lines += RemakeCommand(options, seed, tileFile, previewFile) + '\n';
        if (options.stats) {
            lines += "uniforms=" + std::to_string(stats.uniforms)
                     + " strokes=" + std::to_string(stats.strokes)
                     + " covered=" + std::to_string(stats.covered) + '\n';
        }
        waitingLines.push_back(std::move(lines));
        if (i + 1 == count || batch.stagedGroups() >= kChunkTiles
            || batch.stagedBytes() >= kChunkBytes
            || std::chrono::steady_clock::now() - chunkStart >= kChunkWait) {
            if (const int status = commit(); status != 0)
                return status;
        }
    }

    if (options.sheetFile && *options.sheetFile != kStandardOutput) {
        if (const auto failure = WriteImageFiles(
                {{sheet, *options.sheetFile, FormatOf(options, *options.sheetFile)}}))
            return Fail(kExitFailure, *failure + TilesInPlace(count));
    }
    // Standard output comes last: what went into it cannot be taken back.
    if (IsStandardOutput(options.sheetFile))
        toStandardOutput = std::move(sheet);
    if (toStandardOutput) {
        DescriptorDevice out(STDOUT_FILENO);
        std::string reason;
        if (!EncodeImage(*toStandardOutput, *options.format, out, &reason) || !out.flushAll()) {
            if (out.error() != 0)
                reason = SystemReason(out.error());
            return Fail(kExitFailure, "cannot write to standard output: " + reason);
        }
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

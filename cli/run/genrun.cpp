#include "genrun.h"

#include "bytepath.h"
#include "descriptordevice.h"
#include "errors.h"
#include "fileidentity.h"
#include "genusage.h"
#include "icegenerator.h"
#include "imageencoding.h"
#include "imagewriter.h"
#include "names.h"
#include "outputnames.h"
#include "palette.h"
#include "picture.h"
#include "remakecommand.h"
#include "setgenerator.h"
#include "systemcalls.h"
#include "tilesetlayout.h"
#include "uniformsreader.h"
#include "versiontext.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace frostloom {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

// A file or stream the tool cannot read: not a usage error, as the command line was sound.
class ReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// "-" is the process's standard input.
std::vector<float> ReadUniforms(const std::string &fileName, int standardInput)
{
    const bool fromStandardInput = fileName == kStandardOutput;
    const std::string shown = fromStandardInput ? std::string("standard input") : Quoted(fileName);
    const auto cannotRead = [&](int error) {
        return ReadError("cannot read " + shown + ": " + SystemReason(error));
    };
    Descriptor opened;
    if (!fromStandardInput) {
        int error = 0;
        opened = OpenForReading(fileName, &error);
        if (!opened.valid())
            throw cannotRead(error);
    }
    const int fd = fromStandardInput ? standardInput : opened.get();

    UniformsReader reader(fromStandardInput ? std::string("standard input") : fileName);
    std::vector<char> chunk(kReadChunk);
    for (;;) {
        int error = 0;
        const long got = ReadSome(fd, chunk.data(), chunk.size(), &error);
        if (got < 0)
            throw cannotRead(error);
        if (got == 0)
            break;
        reader.Feed({chunk.data(), static_cast<std::size_t>(got)});
    }
    return reader.Finish();
}

// Pixels are copied row by row into the sheet's three bytes a pixel: a sheet of many previews is
// large, and no second buffer is made on the way.
void CopyInto(Picture &sheet, const PreviewCanvas &preview, int left, int top)
{
    for (int y = 0; y < PreviewCanvas::kHeight; ++y) {
        std::uint8_t *out = sheet.mutableRow(top + y) + static_cast<std::ptrdiff_t>(left) * 3;
        for (const RgbColor colour : preview.row(y)) {
            *out++ = colour.red();
            *out++ = colour.green();
            *out++ = colour.blue();
        }
    }
}

// A tile into its cell of a tileset, each border repeated extrude pixels outward. Beyond a tile
// that wraps lies its own far side, so that is what is repeated; a tile that does not wrap, as an
// edge set's does not, meets whichever tile of the kind its edge has, and only its own outermost
// pixels are sure to fit any of them.
void CopyTileInto(Picture &tileset, const TileCanvas &tile, int left, int top, int extrude,
                  bool wraps)
{
    constexpr int size = TileCanvas::kWidth;
    static_assert(TileCanvas::kHeight == size);
    const auto beyond = [&](int at) {
        return wraps ? (at + size) % size : std::clamp(at, 0, size - 1);
    };
    for (int y = -extrude; y < size + extrude; ++y) {
        const auto source = tile.row(beyond(y));
        std::uint8_t *out =
            tileset.mutableRow(top + y) + static_cast<std::ptrdiff_t>(left - extrude) * 3;
        for (int x = -extrude; x < size + extrude; ++x) {
            const RgbColor colour = source[static_cast<std::size_t>(beyond(x))];
            *out++ = colour.red();
            *out++ = colour.green();
            *out++ = colour.blue();
        }
    }
}

// What a batch that stops leaves behind: the tiles before the failing one, each with its line.
std::string TilesInPlace(int done)
{
    if (done == 0)
        return {};
    return done == 1 ? std::string(" The first tile is in place.")
                     : " The first " + std::to_string(done) + " tiles are in place.";
}

std::string NoRoomForSheet(int count)
{
    return "not enough memory for a sheet of " + std::to_string(count) + " previews";
}

std::string NoRoomForTileset(int count)
{
    return "not enough memory for a tileset of " + std::to_string(count) + " tiles";
}

std::string StatsLine(const GenerationStats &stats)
{
    return "uniforms=" + std::to_string(stats.uniforms) + " strokes="
           + std::to_string(stats.strokes) + " covered=" + std::to_string(stats.covered) + '\n';
}

bool IsStandardOutput(const std::optional<std::string> &name)
{
    return name && *name == kStandardOutput;
}

ImageFormat FormatOf(const GenOptions &options, const std::string &name)
{
    return options.format.value_or(FormatForName(name));
}

// The longest name the system takes: the whole path below PATH_MAX, its last part within its
// directory's own limit. The limit is asked once for each directory in a row, as a batch's names
// mostly share theirs.
class NameLimits
{
public:
    bool tooLong(const std::string &name)
    {
        if (name.size() >= PATH_MAX)
            return true;
        const std::string lastPart = LastPartOf(name);
        if (lastPart.size() <= kPortableNameMax)
            return false;
        std::string directory = DirectoryOf(name);
        if (directory != m_directory) {
            // No answer, as for a directory not there yet, leaves the common limit; the check for
            // shared files reports a missing directory in its own words.
            m_nameMax = NameMaxIn(directory);
            m_directory = std::move(directory);
        }
        return lastPart.size() > m_nameMax;
    }

private:
    // POSIX has every file system take names this long: a shorter last part needs no question.
    static constexpr std::size_t kPortableNameMax = 14;
    std::string m_directory; // never empty once asked, so the first name asks
    std::size_t m_nameMax = std::string::npos;
};

constexpr std::string_view kSoftware = "frostloom-gen " FROSTLOOM_VERSION;

// One run, in the steps run() takes them. Each step returns kExitSuccess to go on, or the exit
// status once it has reported why the run stops.
class GenRun
{
public:
    GenRun(const GenOptions &options, const GenProcess &process)
        : m_options(options), m_process(process), m_count(options.count.value_or(1)),
          m_sheetColumns(options.sheetColumns.value_or(NearSquareColumns(m_count))),
          m_tilesetLayout(TilesetLayout::Of(options))
    {
    }

    int run()
    {
        using Step = int (GenRun::*)();
        for (const Step step :
             {&GenRun::chooseStreams, &GenRun::takeRandomSource, &GenRun::nameTiles,
              &GenRun::resolveOutputs, &GenRun::readColumns, &GenRun::makeSheet,
              &GenRun::makeTileset, &GenRun::makeTiles, &GenRun::writeSheet, &GenRun::writeTileset,
              &GenRun::writePaletteFile, &GenRun::writeStandardOutput}) {
            if (const int status = (this->*step)(); status != kExitSuccess)
                return status;
        }
        return kExitSuccess;
    }

private:
    int chooseStreams()
    {
        if (!m_options.tileFile && !m_options.previewFile && !m_options.sheetFile
            && !m_options.tilesetFile && !m_options.paletteFile && !m_options.stats) {
            return m_console.UsageFailure("nothing to do: give --tile, --preview, --sheet, "
                                          "--tileset, --palette-file or --stats");
        }
        const bool pictureToStandardOutput = IsStandardOutput(m_options.tileFile)
                                             || IsStandardOutput(m_options.previewFile)
                                             || IsStandardOutput(m_options.sheetFile);
        // Binary data would scramble a terminal; it is for a pipe or a file.
        if (pictureToStandardOutput && IsTerminal(m_process.standardOutput)) {
            return m_console.UsageFailure(
                "standard output is a terminal; send the picture to a pipe or a file");
        }
        // The stream holds the picture alone, so the lines go to standard error.
        m_textOut = pictureToStandardOutput ? STDERR_FILENO : m_process.standardOutput;
        return kExitSuccess;
    }

    int takeRandomSource()
    {
        try {
            if (m_options.uniformsFile) {
                m_source = std::make_unique<ScriptedRandomSource>(
                    ReadUniforms(*m_options.uniformsFile, m_process.standardInput));
            } else {
                m_source = std::make_unique<BuiltinRandomSource>();
            }
        } catch (const UsageError &error) {
            return m_console.UsageFailure(error.what());
        } catch (const ReadError &error) {
            return m_console.Fail(kExitFailure, error.what());
        }
        return kExitSuccess;
    }

    // A list of numbers draws every tile from its start, so the tiles have seeds only without one.
    int nameTiles()
    {
        try {
            if (!m_options.uniformsFile)
                takeSeeds(m_options.seed.value_or(TimeOfDaySeconds()));
            m_names.emplace(m_options);
        } catch (const UsageError &error) {
            return m_console.UsageFailure(error.what());
        }
        return kExitSuccess;
    }

    // A set's shared splashes take the first seed and its tile I the I-th seed after it, so that a
    // tile's line needs the first seed and I alone.
    void takeSeeds(float first)
    {
        if (!SetModeOf(m_options)) {
            m_seeds = ConsecutiveSeeds(first, m_count);
            return;
        }
        m_firstIndex = m_options.setIndex.value_or(1);
        const std::vector<float> seeds = ConsecutiveSeeds(first, m_firstIndex + m_count);
        m_setSeed = first;
        m_seeds.assign(seeds.begin() + m_firstIndex, seeds.end());
    }

    // Every name the run will write, resolved before the first tile: two spellings of one file
    // would have one output silently replace the other. Each name is checked as it is made, so a
    // pattern too long for the system fails at its first name, whatever the count.
    int resolveOutputs()
    {
        std::vector<LabelledName> outputs;
        NameLimits limits;
        std::optional<std::string> tooLong;
        const auto addOutput = [&](const char *label, std::optional<std::string> name) {
            if (tooLong || !name || *name == kStandardOutput)
                return;
            if (limits.tooLong(*name))
                tooLong = std::move(*name);
            else
                outputs.push_back({label, std::move(*name)});
        };
        for (int i = 1; i <= m_count && !tooLong; ++i) {
            addOutput("--tile", m_names->tile(i));
            addOutput("--preview", m_names->preview(i));
        }
        addOutput("--sheet", m_options.sheetFile);
        if (m_options.tilesetFile) {
            addOutput("--tileset", m_options.tilesetFile);
            addOutput("--tileset", TilesetFileName(*m_options.tilesetFile));
        }
        addOutput("--palette-file", m_options.paletteFile);
        if (tooLong) {
            return m_console.Fail(kExitFailure, "Cannot write " + Quoted(*tooLong) + ": "
                                                    + SystemReason(ENAMETOOLONG) + ".");
        }
        if (const auto problem = FindSharedFile(outputs)) {
            if (problem->kind == OutputProblem::SameFile)
                return m_console.UsageFailure(problem->message);
            return m_console.Fail(kExitFailure, problem->message);
        }
        return checkStandardOutputTarget(outputs);
    }

    // A picture sent to standard output that the shell redirected onto a named output would be
    // replaced by that output, or replace it: the same loss as two names of one file.
    int checkStandardOutputTarget(const std::vector<LabelledName> &outputs)
    {
        const char *label = IsStandardOutput(m_options.tileFile)      ? "--tile"
                            : IsStandardOutput(m_options.previewFile) ? "--preview"
                            : IsStandardOutput(m_options.sheetFile)   ? "--sheet"
                                                                      : nullptr;
        const std::optional<FileIdentity> stream =
            label == nullptr ? std::nullopt : IdentityOfStream(m_process.standardOutput);
        if (!stream)
            return kExitSuccess;
        // A name not there yet cannot be the stream, which is open on a file that is.
        for (const LabelledName &output : outputs) {
            const std::optional<FileIdentity> named = IdentityOf(output.fileName);
            if (named && named->exists && *named == *stream) {
                return m_console.UsageFailure(std::string(label) + " - (standard output) and "
                                              + output.label + " \"" + DisplayName(output.fileName)
                                              + "\" name the same file");
            }
        }
        return kExitSuccess;
    }

    // The same steps as Random Ice: every column read in full, then the reset, then the tile.
    // The columns are the same for every tile, so they are read once.
    int readColumns()
    {
        try {
            for (int k = 0; k < kColumnCount; ++k) {
                m_settings[static_cast<std::size_t>(k)] =
                    ReadColumnSetting({k, m_options.columns[static_cast<std::size_t>(k)]});
            }
        } catch (const Error &error) {
            return m_console.Fail(kExitFailure, error.what());
        }
        // A script's typo is read as the window would read it, with a word on what it became.
        for (const std::string &warning : EntryWarnings(m_options, m_settings)) {
            if (const int status = m_console.Warn(warning); status != kExitSuccess)
                return status;
        }
        std::array<RgbColor, kColumnCount> colours;
        for (std::size_t k = 0; k < colours.size(); ++k)
            colours[k] = m_settings[k].colour;
        m_palette = ColumnPalette(colours);
        for (const PaletteEntry &entry : m_palette)
            m_paletteColours.push_back(entry.colour);
        return kExitSuccess;
    }

    // A picture's palette and texts: the command line that remakes it, where one is known.
    EncodingOptions encodingFor(const std::optional<std::string> &commandLine) const
    {
        return {m_options.indexed, m_paletteColours, PictureTexts(kSoftware, commandLine)};
    }

    int makeSheet()
    {
        if (!m_options.sheetFile)
            return kExitSuccess;
        const int sheetRows = (m_count + m_sheetColumns - 1) / m_sheetColumns;
        // The cells no preview fills stay black, as a picture is made.
        m_sheet = Picture::Allocate(m_sheetColumns * PreviewCanvas::kWidth,
                                    sheetRows * PreviewCanvas::kHeight, PixelLayout::Rgb24);
        if (m_sheet.isNull())
            return m_console.Fail(kExitFailure, NoRoomForSheet(m_count));
        return kExitSuccess;
    }

    int makeTileset()
    {
        if (!m_options.tilesetFile)
            return kExitSuccess;
        // The options bound the layout well within an int a side. The margin, the spacing and the
        // cells no tile fills stay black, as a picture is made.
        m_tileset =
            Picture::Allocate(static_cast<int>(m_tilesetLayout.width()),
                              static_cast<int>(m_tilesetLayout.height()), PixelLayout::Rgb24);
        if (m_tileset.isNull())
            return m_console.Fail(kExitFailure, NoRoomForTileset(m_count));
        return kExitSuccess;
    }

    int makeTiles()
    {
        IceGenerator generator(*m_source, [this] { return m_seed; });
        m_canvases = std::make_unique<IceCanvases>();
        for (int i = 0; i < m_count; ++i) {
            if (const int status = makeTile(generator, i); status != kExitSuccess)
                return status;
        }
        return kExitSuccess;
    }

    // i counts from 0. A failure puts the tiles staged before this one in place first.
    int makeTile(IceGenerator &generator, int i)
    {
        if (!m_seeds.empty())
            m_seed = m_seeds[static_cast<std::size_t>(i)];
        GenerationStats stats;
        try {
            ResetCanvases(*m_canvases, m_settings[kIceColumn].colour);
            if (const auto mode = SetModeOf(m_options)) {
                stats = GenerateSetTile({*mode, *m_setSeed, m_firstIndex + i, m_seed}, m_settings,
                                        *m_canvases);
            } else {
                stats = generator.Generate(m_settings, *m_canvases);
            }
        } catch (const Error &error) {
            return commit(error.what());
        }

        const std::optional<std::string> tileFile = m_names->tile(i + 1);
        const std::optional<std::string> previewFile = m_names->preview(i + 1);
        // Known wherever the tile has a seed, printed or not, so that running a printed line
        // writes the very bytes of the batch's files.
        std::optional<std::string> command;
        if (!m_seeds.empty() && m_setSeed) {
            command = RemakeCommand(m_options, *m_setSeed, tileFile, previewFile, m_firstIndex + i);
        } else if (!m_seeds.empty()) {
            command = RemakeCommand(m_options, m_seed, tileFile, previewFile);
        }
        if (const auto failure = stage(tileFile, previewFile, encodingFor(command)))
            return commit(*failure);
        placeOnSheet(i);
        placeInTileset(i);

        std::string lines;
        // A batch that writes only a sheet or a tileset has a line for each of those alone.
        if (command && PrintsRemakeLines(m_options)
            && (tileFile || previewFile || (!m_options.sheetFile && !m_options.tilesetFile)))
            lines += *command + '\n';
        if (m_options.stats)
            lines += StatsLine(stats);
        m_waitingLines.push_back(std::move(lines));
        if (i + 1 == m_count || chunkIsFull())
            return commit();
        return kExitSuccess;
    }

    // Stages the tile's files, and keeps the picture that goes to standard output; the reason
    // when that failed.
    std::optional<std::string> stage(const std::optional<std::string> &tileFile,
                                     const std::optional<std::string> &previewFile,
                                     const EncodingOptions &encoding)
    {
        std::vector<ImageFile> files;
        const auto addFile = [&](const std::optional<std::string> &name, const Picture &image) {
            if (!name)
                return;
            if (*name == kStandardOutput) {
                m_toStandardOutput = image.copy();
                m_standardOutputEncoding = encoding;
            } else {
                files.push_back({image, *name, FormatOf(m_options, *name), encoding});
            }
        };
        addFile(tileFile, CanvasPicture(m_canvases->tile));
        addFile(previewFile, CanvasPicture(m_canvases->preview));
        if (m_toStandardOutput && m_toStandardOutput->isNull())
            return "not enough memory for the picture";
        if (m_batch.stagedGroups() == 0)
            m_chunkStart = m_process.now();
        return m_batch.Stage(files);
    }

    void placeOnSheet(int i)
    {
        if (!m_sheet.isNull())
            CopyInto(m_sheet, m_canvases->preview, (i % m_sheetColumns) * PreviewCanvas::kWidth,
                     (i / m_sheetColumns) * PreviewCanvas::kHeight);
    }

    // An edge set's tiles fit only where their edges' kinds meet, not beside themselves.
    void placeInTileset(int i)
    {
        if (!m_tileset.isNull())
            CopyTileInto(m_tileset, m_canvases->tile, m_tilesetLayout.tileLeft(i),
                         m_tilesetLayout.tileTop(i), m_tilesetLayout.extrude, !m_options.edgeSet);
    }

    bool chunkIsFull() const
    {
        const ChunkLimits &limits = m_process.chunks;
        return m_batch.stagedGroups() >= limits.tiles || m_batch.stagedBytes() >= limits.bytes
               || m_process.now() - m_chunkStart >= limits.wait || m_batch.atDescriptorLimit();
    }

    // Puts the staged tiles in place and sends the lines of those that are; a failure that came
    // after the staging is reported once that is done.
    int commit(const std::string &laterFailure = {})
    {
        const ImageBatch::Outcome outcome = m_batch.Commit();
        // The chunk's lines go out in one write, as they are all in place at once.
        std::string lines;
        for (std::size_t k = 0; k < outcome.groupsInPlace; ++k)
            lines += m_waitingLines[k];
        if (!lines.empty()) {
            if (const int status = m_console.Print(m_textOut, lines); status != kExitSuccess)
                return status;
        }
        m_inPlace += static_cast<int>(outcome.groupsInPlace);
        m_waitingLines.clear();
        if (outcome.failure)
            return m_console.Fail(kExitFailure, *outcome.failure + TilesInPlace(m_inPlace));
        if (!laterFailure.empty())
            return m_console.Fail(kExitFailure, laterFailure + TilesInPlace(m_inPlace));
        return kExitSuccess;
    }

    int writeSheet()
    {
        if (!m_options.sheetFile || IsStandardOutput(m_options.sheetFile))
            return kExitSuccess;
        const std::string &name = *m_options.sheetFile;
        if (const auto failure =
                writeAlone({m_sheet, name, FormatOf(m_options, name), encodingFor(sheetCommand())}))
            return m_console.Fail(kExitFailure, *failure + TilesInPlace(m_count));
        return printSheetLine();
    }

    // The picture and its .tsx file as one group: both are on disk before either takes its name,
    // so a failure on the way leaves both as they were.
    int writeTileset()
    {
        if (!m_options.tilesetFile)
            return kExitSuccess;
        const std::string &name = *m_options.tilesetFile;
        std::optional<std::string> command;
        if (!m_seeds.empty())
            command = TilesetRemakeCommand(m_options, m_setSeed.value_or(m_seeds.front()));
        ImageFile description;
        description.fileName = *TilesetFileName(name);
        description.bytes =
            TilesetFileText(m_tilesetLayout, name, m_options.matchingEdges, m_options.edgeSet);
        if (const auto failure = writeGroup(
                {{m_tileset, name, FormatOf(m_options, name), encodingFor(command)}, description}))
            return m_console.Fail(kExitFailure, *failure + TilesInPlace(m_count));
        m_tileset = Picture();
        if (!command || !PrintsRemakeLines(m_options))
            return kExitSuccess;
        return m_console.Print(m_textOut, *command + '\n');
    }

    // Files after the tiles, written as a group of their own through the run's batch, so that no
    // directory is swept twice in a run.
    std::optional<std::string> writeGroup(const std::vector<ImageFile> &files)
    {
        if (auto failure = m_batch.Stage(files))
            return failure;
        return m_batch.Commit().failure;
    }

    std::optional<std::string> writeAlone(const ImageFile &file)
    {
        return writeGroup(std::vector<ImageFile>{file});
    }

    // The line that remakes the whole sheet, wherever the tiles have seeds.
    std::optional<std::string> sheetCommand() const
    {
        if (m_seeds.empty())
            return std::nullopt;
        return SheetRemakeCommand(m_options, m_setSeed.value_or(m_seeds.front()));
    }

    // The palette of every picture the run writes: the columns', then the black of a sheet's
    // empty cells or a tileset's gaps where that adds a colour, as it does to their own palette.
    int writePaletteFile()
    {
        if (!m_options.paletteFile)
            return kExitSuccess;
        std::vector<PaletteEntry> palette = m_palette;
        const RgbColor black = RgbColor::fromComponents(0, 0, 0);
        const bool emptyCells = (m_options.sheetFile && m_count % m_sheetColumns != 0)
                                || (m_options.tilesetFile && m_tilesetLayout.hasGaps());
        if (emptyCells && std::none_of(palette.begin(), palette.end(), [&](const PaletteEntry &e) {
                return e.colour == black;
            }))
            palette.push_back({black, "Black"});
        const std::string &name = *m_options.paletteFile;
        ImageFile file;
        file.fileName = name;
        file.bytes = PaletteFileText(palette, *PaletteFileFormatForName(name));
        if (const auto failure = writeAlone(file))
            return m_console.Fail(kExitFailure, *failure + TilesInPlace(m_count));
        return kExitSuccess;
    }

    int printSheetLine()
    {
        if (!PrintsRemakeLines(m_options))
            return kExitSuccess;
        return m_console.Print(m_textOut, *sheetCommand() + '\n');
    }

    // Standard output comes last: what went into it cannot be taken back.
    int writeStandardOutput()
    {
        if (IsStandardOutput(m_options.sheetFile)) {
            m_toStandardOutput = std::move(m_sheet);
            m_standardOutputEncoding = encodingFor(sheetCommand());
        }
        if (!m_toStandardOutput)
            return kExitSuccess;
        DescriptorDevice out(m_process.standardOutput);
        std::string reason;
        if (!EncodeImage(*m_toStandardOutput, *m_options.format, out, &reason,
                         m_standardOutputEncoding)
            || !out.flushAll()) {
            if (out.error() != 0)
                reason = SystemReason(out.error());
            return m_console.Fail(kExitFailure, "cannot write to standard output: " + reason);
        }
        return IsStandardOutput(m_options.sheetFile) ? printSheetLine() : kExitSuccess;
    }

    const GenOptions &m_options;
    const GenProcess &m_process;
    const Console &m_console = GenConsole();
    const int m_count;
    const int m_sheetColumns;
    const TilesetLayout m_tilesetLayout;
    int m_textOut = STDOUT_FILENO;

    std::unique_ptr<RandomSource> m_source;
    std::vector<float> m_seeds; // none when the numbers come from a list
    std::optional<float> m_setSeed;
    int m_firstIndex = 1; // of the run's first tile in its set
    std::optional<OutputNames> m_names;
    ColumnSettings m_settings;
    std::vector<PaletteEntry> m_palette;
    std::vector<RgbColor> m_paletteColours;
    std::unique_ptr<IceCanvases> m_canvases;
    float m_seed = 0.0F;
    Picture m_sheet;
    Picture m_tileset;

    ImageBatch m_batch;
    std::vector<std::string> m_waitingLines; // one for each staged tile
    int m_inPlace = 0;
    std::chrono::steady_clock::time_point m_chunkStart;
    std::optional<Picture> m_toStandardOutput;
    EncodingOptions m_standardOutputEncoding;
};

} // namespace

const Console &GenConsole()
{
    static const Console console("frostloom-gen", "see --help");
    return console;
}

int RunGenCommandLine(std::span<const std::string_view> args, const GenProcess &process)
{
    GenOptions options;
    try {
        options = ParseGenOptions(args);
    } catch (const UsageError &error) {
        return GenConsole().UsageFailure(error.what());
    }
    if (options.help)
        return GenConsole().Print(process.standardOutput, GenUsage());
    if (options.version) {
        return GenConsole().Print(process.standardOutput,
                                  VersionText("frostloom-gen", FROSTLOOM_VERSION));
    }
    return RunGen(options, process);
}

int RunGen(const GenOptions &options, const GenProcess &process)
{
    return GenRun(options, process).run();
}

} // namespace frostloom

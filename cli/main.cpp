#include "batch.h"
#include "bmpwriter.h"
#include "canvasimage.h"
#include "errors.h"
#include "genoptions.h"
#include "icegenerator.h"

#include <QFile>
#include <QString>

#include <cstring>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace frostloom;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int usageError(const std::string &reason)
{
    std::cerr << "frostloom-gen: " << reason << " (see --help)\n";
    return kExitUsage;
}

std::string readAll(const std::string &fileName)
{
    if (fileName == "-")
        return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    QFile file(QString::fromLocal8Bit(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError("cannot read \"" + fileName + "\": " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw UsageError("cannot read \"" + fileName + "\": " + file.errorString().toStdString());
    return bytes.toStdString();
}

// Pixels are copied row by row: a sheet of many previews is large, and a painter would convert
// through a second buffer.
void CopyInto(QImage &sheet, const QImage &preview, int left)
{
    const QImage rows = preview.convertToFormat(QImage::Format_RGB888);
    const auto rowBytes = static_cast<std::size_t>(rows.width()) * 3;
    for (int y = 0; y < rows.height(); ++y)
        std::memcpy(sheet.scanLine(y) + static_cast<std::ptrdiff_t>(left) * 3,
                    rows.constScanLine(y), rowBytes);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    GenOptions options;
    std::unique_ptr<RandomSource> source;
    try {
        options = ParseGenOptions(args);
        if (options.help) {
            std::cout << GenUsage();
            return 0;
        }
        if (options.version) {
            std::cout << "frostloom-gen " FROSTLOOM_VERSION "\n";
            return 0;
        }
        if (options.uniformsFile) {
            const std::string name = *options.uniformsFile;
            source = std::make_unique<ScriptedRandomSource>(
                ParseUniforms(readAll(name), name == "-" ? "standard input" : name));
        } else {
            source = std::make_unique<BuiltinRandomSource>();
        }
    } catch (const UsageError &error) {
        return usageError(error.what());
    }

    const int count = options.count.value_or(1);
    std::vector<float> seeds;
    std::optional<OutputNames> names;
    try {
        if (!options.uniformsFile)
            seeds = ConsecutiveSeeds(options.seed.value_or(TimeOfDaySeconds()), count);
        names.emplace(options);
    } catch (const UsageError &error) {
        return usageError(error.what());
    }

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
        std::cerr << "frostloom-gen: " << error.what() << '\n';
        return kExitFailure;
    }

    float seed = 0.0F;
    IceGenerator generator(*source, [&seed] { return seed; });
    auto canvases = std::make_unique<IceCanvases>();
    QImage sheet;
    if (options.sheetFile) {
        sheet =
            QImage(count * PreviewCanvas::kWidth, PreviewCanvas::kHeight, QImage::Format_RGB888);
        if (sheet.isNull()) {
            std::cerr << "frostloom-gen: not enough memory for a sheet of " << count
                      << " previews\n";
            return kExitFailure;
        }
    }

    for (int i = 0; i < count; ++i) {
        if (!seeds.empty())
            seed = seeds[static_cast<std::size_t>(i)];
        GenerationStats stats;
        try {
            ResetCanvases(*canvases, settings[kIceColumn].colour);
            stats = generator.Generate(settings, *canvases);
        } catch (const Error &error) {
            std::cerr << "frostloom-gen: " << error.what() << '\n';
            return kExitFailure;
        }

        const std::optional<std::string> tileFile = names->tile(i + 1);
        const std::optional<std::string> previewFile = names->preview(i + 1);
        QList<BmpFile> files;
        if (tileFile)
            files.append({CanvasImage(canvases->tile), QString::fromLocal8Bit(*tileFile)});
        if (previewFile)
            files.append({CanvasImage(canvases->preview), QString::fromLocal8Bit(*previewFile)});
        if (QString message; !WriteBmpFiles(files, &message)) {
            std::cerr << "frostloom-gen: " << message.toStdString() << '\n';
            return kExitFailure;
        }
        if (!sheet.isNull())
            CopyInto(sheet, CanvasImage(canvases->preview), i * PreviewCanvas::kWidth);

        // Each line goes out as its tile is done, so a script reading along can start on it.
        if (options.count && !seeds.empty())
            std::cout << RemakeCommand(options, seed, tileFile, previewFile) << '\n';
        if (options.stats) {
            std::cout << "uniforms=" << stats.uniforms << " strokes=" << stats.strokes
                      << " covered=" << stats.covered << '\n';
        }
        std::cout.flush();
    }

    if (options.sheetFile) {
        if (QString message;
            !WriteBmpFile(sheet, QString::fromLocal8Bit(*options.sheetFile), &message)) {
            std::cerr << "frostloom-gen: " << message.toStdString() << '\n';
            return kExitFailure;
        }
    }
    return 0;
}

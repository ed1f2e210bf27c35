#include "bmpwriter.h"
#include "canvasimage.h"
#include "errors.h"
#include "genoptions.h"
#include "icegenerator.h"

#include <QFile>
#include <QString>

#include <iostream>
#include <iterator>
#include <memory>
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

    IceGenerator::SeedSupplier seed = TimeOfDaySeconds;
    if (options.seed)
        seed = [s = *options.seed] { return s; };
    IceGenerator generator(*source, seed);

    auto canvases = std::make_unique<IceCanvases>();
    GenerationStats stats;
    try {
        // The same steps as Random Ice: every column read in full, then the reset, then the tile.
        ColumnSettings settings;
        for (int k = 0; k < kColumnCount; ++k) {
            const ColorColumn column{k, options.columns[static_cast<std::size_t>(k)]};
            settings[static_cast<std::size_t>(k)].colour = ReadColumnColor(column);
            settings[static_cast<std::size_t>(k)].percent = ReadColumnPercent(column);
        }
        ResetCanvases(*canvases, settings[kIceColumn].colour);
        stats = generator.Generate(settings, *canvases);
    } catch (const Error &error) {
        std::cerr << "frostloom-gen: " << error.what() << '\n';
        return kExitFailure;
    }

    QList<BmpFile> files;
    if (options.tileFile)
        files.append({CanvasImage(canvases->tile), QString::fromLocal8Bit(*options.tileFile)});
    if (options.previewFile)
        files.append(
            {CanvasImage(canvases->preview), QString::fromLocal8Bit(*options.previewFile)});
    if (QString message; !WriteBmpFiles(files, &message)) {
        std::cerr << "frostloom-gen: " << message.toStdString() << '\n';
        return kExitFailure;
    }
    if (options.stats) {
        std::cout << "uniforms=" << stats.uniforms << " strokes=" << stats.strokes
                  << " covered=" << stats.covered << '\n';
    }
    return 0;
}

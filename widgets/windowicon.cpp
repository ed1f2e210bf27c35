/*
 * Builds the window icon by running the ice generator with fixed deeper blues and a constant seed,
 * then copying out its tile and preview. Each picture gets a one-pixel frame and is reduced to an
 * 8-bit indexed image whose table holds the icon colours, the frame colour and black padding. Each
 * of WindowIconImages and LargeIconImage runs the generator afresh.
 */
#include "windowicon.h"

#include "canvasimage.h"
#include "colorcolumn.h"
#include "icegenerator.h"
#include "randomsource.h"

#include <QPainter>
#include <QPixmap>

#include <memory>

namespace frostloom {

namespace {

// Deeper blues than the column defaults, which are too pale to read as ice at 16 pixels.
constexpr std::array<RgbColor, kColumnCount> kIconColours{
    RgbColor::fromComponents(80, 128, 200), RgbColor::fromComponents(112, 160, 224),
    RgbColor::fromComponents(150, 192, 240), RgbColor::fromComponents(190, 220, 255),
    RgbColor::fromComponents(255, 255, 255)};
constexpr RgbColor kFrameColour = RgbColor::fromComponents(24, 48, 104);
// A constant seed makes every run draw the same tile.
constexpr float kIconSeed = 7.0F;
constexpr int kLargeIconScale = 4;

QImage Framed(const QImage &picture, const QVector<QRgb> &colourTable)
{
    // QPainter cannot draw on indexed images, so the frame is painted in RGB32 first.
    QImage framed = picture.convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&framed);
        painter.setPen(QColor(kFrameColour.red(), kFrameColour.green(), kFrameColour.blue()));
        // A one-pixel rectangle covers width plus one pixels, so shrinking by one keeps the
        // outline on the last row and column, e.g. 0 to 31 on a 32-pixel image.
        painter.drawRect(framed.rect().adjusted(0, 0, -1, -1));
    }
    // Every colour is in the table, so the conversion is exact.
    return framed.convertToFormat(QImage::Format_Indexed8, colourTable, Qt::ThresholdDither);
}

struct IconPictures
{
    QImage tile;
    QImage preview;
    QVector<QRgb> colourTable;
};

IconPictures DrawIconPictures()
{
    ColumnSettings settings;
    for (int k = 0; k < kColumnCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Only the colours change; each column keeps its default percent.
        settings[i] = {kIconColours[i], ColumnDefaults(k).percent};
    }
    BuiltinRandomSource source;
    IceGenerator generator(source, [] { return kIconSeed; });
    auto canvases = std::make_unique<IceCanvases>();
    ResetCanvases(*canvases, kIconColours[kIceColumn]);
    generator.Generate(settings, *canvases);

    // The canvas images only borrow the canvases' pixels, which go when this returns.
    IconPictures pictures{
        CanvasImage(canvases->tile).copy(), CanvasImage(canvases->preview).copy(), {}};
    for (RgbColor c : kIconColours)
        pictures.colourTable.append(qRgb(c.red(), c.green(), c.blue()));
    pictures.colourTable.append(
        qRgb(kFrameColour.red(), kFrameColour.green(), kFrameColour.blue()));
    // Black fills the table out to 16 entries.
    while (pictures.colourTable.size() < 16)
        pictures.colourTable.append(qRgb(0, 0, 0));
    return pictures;
}

} // namespace

QList<QImage> WindowIconImages()
{
    const IconPictures pictures = DrawIconPictures();
    // Fast transformation picks source pixels without blending, so the scaled images hold only
    // table colours.
    return {Framed(pictures.preview.copy(0, 0, 48, 48), pictures.colourTable),
            Framed(pictures.tile, pictures.colourTable),
            Framed(pictures.tile.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                   pictures.colourTable)};
}

QImage LargeIconImage()
{
    const IconPictures pictures = DrawIconPictures();
    // A 32-pixel tile would give 128 pixels.
    const int size = kLargeIconScale * pictures.tile.width();
    return Framed(pictures.tile.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                  pictures.colourTable);
}

QIcon WindowIcon()
{
    QIcon icon;
    for (const QImage &image : WindowIconImages())
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace frostloom

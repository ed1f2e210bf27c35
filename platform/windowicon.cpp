/*
 * Builds the window icon by running the ice generator once, with a fixed seed callback and a
 * deeper palette than the column defaults. WindowIconImages turns the generator's preview and tile
 * canvases into three images. Each gets a one-pixel dark frame and is reduced to an 8-bit indexed
 * image over a shared 16-entry table. WindowIcon packs those images into a QIcon.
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
constexpr float kIconSeed = 7.0F;

QImage Framed(const QImage &picture, const QVector<QRgb> &colourTable)
{
    // The frame is drawn on a 32-bit copy. Shrinking the rectangle by one keeps its right and
    // bottom lines on the image's last pixels rather than just outside them.
    QImage framed = picture.convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&framed);
        painter.setPen(QColor(kFrameColour.red(), kFrameColour.green(), kFrameColour.blue()));
        painter.drawRect(framed.rect().adjusted(0, 0, -1, -1));
    }
    // Every colour is in the table, so the conversion is exact.
    return framed.convertToFormat(QImage::Format_Indexed8, colourTable, Qt::ThresholdDither);
}

} // namespace

QList<QImage> WindowIconImages()
{
    ColumnSettings settings;
    // Each column keeps its default percentage but takes the icon palette's colour.
    for (int k = 0; k < kColumnCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        settings[i] = {kIconColours[i], ColumnDefaults(k).percent};
    }
    BuiltinRandomSource source;
    IceGenerator generator(source, [] { return kIconSeed; });
    auto canvases = std::make_unique<IceCanvases>();
    // The canvases start out in the ice column's colour before generating.
    ResetCanvases(*canvases, kIconColours[kIceColumn]);
    generator.Generate(settings, *canvases);

    QVector<QRgb> colourTable;
    for (RgbColor c : kIconColours)
        colourTable.append(qRgb(c.red(), c.green(), c.blue()));
    colourTable.append(qRgb(kFrameColour.red(), kFrameColour.green(), kFrameColour.blue()));
    // The palette colours and the frame colour come first, and black pads the table out to 16
    // entries.
    while (colourTable.size() < 16)
        colourTable.append(qRgb(0, 0, 0));

    const QImage preview = CanvasImage(canvases->preview);
    const QImage tile = CanvasImage(canvases->tile);
    // The three images are the preview's top-left 48 by 48 corner, the whole tile, and the tile
    // shrunk to 16 by 16. Nearest-pixel sampling creates no in-between colours, so the indexed
    // conversion stays exact.
    return {
        Framed(preview.copy(0, 0, 48, 48), colourTable), Framed(tile, colourTable),
        Framed(tile.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation), colourTable)};
}

QIcon WindowIcon()
{
    QIcon icon;
    // The icon holds one pixmap per image and picks the one nearest the size asked for.
    for (const QImage &image : WindowIconImages())
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace frostloom

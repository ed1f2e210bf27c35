#include "picturearea.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace frostloom {

namespace {

RgbColor FromQColor(const QColor &colour)
{
    return RgbColor::fromComponents(static_cast<std::uint8_t>(colour.red()),
                                    static_cast<std::uint8_t>(colour.green()),
                                    static_cast<std::uint8_t>(colour.blue()));
}

QRgb ToQRgb(RgbColor colour)
{
    return qRgb(colour.red(), colour.green(), colour.blue());
}

// Device coordinates come from scaling by ratios such as 1.75; a product that misses a whole
// number by no more than this is taken as that number.
constexpr qreal kRatioSlack = 1e-6;

// The image at size, each pixel repeated over the device pixels it covers, none blended with
// another: where size is a multiple of the image's, every pixel becomes an equal block. The image
// itself where the size is its own, and a null image where there is no memory for the copy.
QImage Enlarged(const QImage &image, QSize size)
{
    if (image.size() == size || image.isNull() || size.isEmpty())
        return image;
    const QImage source = image.depth() == 32 ? image : image.convertToFormat(QImage::Format_RGB32);
    QImage enlarged(size, source.format());
    if (source.isNull() || enlarged.isNull())
        return {};
    std::vector<int> column(static_cast<std::size_t>(size.width()));
    for (int x = 0; x < size.width(); ++x)
        column[static_cast<std::size_t>(x)] = x * source.width() / size.width();
    for (int y = 0; y < size.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(
            source.constScanLine(y * source.height() / size.height()));
        auto *to = reinterpret_cast<QRgb *>(enlarged.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            to[x] = from[column[static_cast<std::size_t>(x)]];
    }
    return enlarged;
}

// The device pixels that lie wholly within a rectangle given in device coordinates.
QRect WholePixelsWithin(const QRectF &rect)
{
    const auto inward = [](qreal edge, bool start) {
        return static_cast<int>(start ? std::ceil(edge - kRatioSlack)
                                      : std::floor(edge + kRatioSlack));
    };
    const int left = inward(rect.left(), true);
    const int top = inward(rect.top(), true);
    return {left, top, inward(rect.right(), false) - left, inward(rect.bottom(), false) - top};
}

} // namespace

// Forwards fills to the canvas or to the area's own image, then repaints the filled box.
class PictureArea::Surface final : public PixelSurface
{
public:
    explicit Surface(PictureArea &area) : m_area(area) {}

    int width() const override { return m_area.image().width(); }
    int height() const override { return m_area.image().height(); }

    void FillBox(int x1, int y1, int x2, int y2, RgbColor colour) override
    {
        const QRect box = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                                QPoint(std::max(x1, x2), std::max(y1, y2)))
                              .intersected(m_area.image().rect());
        if (box.isEmpty())
            return;
        if (m_area.m_canvas != nullptr) {
            m_area.m_canvas->FillBox(box.left(), box.top(), box.right(), box.bottom(), colour);
        } else {
            QImage &image = m_area.m_image;
            const QRgb pixel = ToQRgb(colour);
            for (int y = box.top(); y <= box.bottom(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                std::fill(line + box.left(), line + box.right() + 1, pixel);
            }
        }
        // The whole client area: at a fractional scale an image pixel need not stand within its
        // box's pixels on screen.
        m_area.update(m_area.contentsRect());
    }

private:
    PictureArea &m_area;
};

PictureArea::PictureArea(QWidget *parent)
    : QFrame(parent), m_backColor(FromQColor(palette().color(QPalette::Button))),
      m_surface(std::make_unique<Surface>(*this))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kBorder);
    setFocusPolicy(Qt::StrongFocus);
    // The image covers the client area and the border is drawn here; nothing shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureArea::~PictureArea() = default;

void PictureArea::AttachCanvas(PixelSurface &canvas, QImage view)
{
    m_canvas = &canvas;
    m_image = std::move(view);
    update();
}

// The own image follows the client area's size, which may change before the area is ever
// shown; what was drawn stays where it was, and new room takes the background colour.
const QImage &PictureArea::image() const
{
    const QSize size = contentsRect().size().expandedTo(QSize(0, 0));
    if (m_canvas == nullptr && m_image.size() != size) {
        QImage grown(size, QImage::Format_RGB32);
        // Where there is no memory for the new size (or no size yet) the area keeps the image
        // it has; fills are clipped to that image, so none can write past it.
        if (grown.isNull())
            return m_image;
        grown.fill(ToQRgb(m_backColor));
        if (!m_image.isNull()) {
            QPainter painter(&grown);
            painter.drawImage(0, 0, m_image);
        }
        m_image = std::move(grown);
    }
    return m_image;
}

PixelSurface &PictureArea::surface()
{
    return *m_surface;
}

void PictureArea::Clear()
{
    m_surface->FillBox(0, 0, m_surface->width() - 1, m_surface->height() - 1, m_backColor);
}

void PictureArea::CanvasChanged()
{
    update(contentsRect());
}

// A deep copy: a view over a canvas would otherwise go on changing with it.
QImage PictureArea::picture() const
{
    return image().copy();
}

void PictureArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect client = contentsRect();
    const bool clientExposed = event->rect().intersects(client);
    const QRectF clientOnDevice = painter.deviceTransform().mapRect(QRectF(client));
    const QRect whole = WholePixelsWithin(clientOnDevice);
    // The device pixels that a fractional scale cuts at the client area's edges.
    if (clientExposed && QRectF(whole) != clientOnDevice)
        painter.fillRect(client, QColor(ToQRgb(m_backColor)));
    // Before the image: at some scales the border's lines reach a device pixel into the client
    // area.
    drawFrame(&painter);
    if (clientExposed)
        DrawImage(painter, whole);
}

// Drawn in device pixels: at a fractional scale, drawn in the area's own coordinates, the canvas
// would be stretched over runs of one and two device pixels and cut off at the edges.
void PictureArea::DrawImage(QPainter &painter, const QRect &client) const
{
    const QTransform toDevice = painter.deviceTransform();
    const QImage &shown = image();
    QSize size = client.size();
    if (m_canvas != nullptr) {
        // The scale the painter maps with; the device's own ratio reads 1 where a widget is
        // rendered into an image of another.
        const qreal ratio = std::hypot(toDevice.m11(), toDevice.m12());
        size = shown.size() * std::max(1, static_cast<int>(std::floor(ratio + kRatioSlack)));
    }
    const QImage enlarged = Enlarged(shown, size);
    const QImage &drawn = enlarged.isNull() ? shown : enlarged;
    painter.save();
    // Translation alone is left, so the image is copied pixel for pixel.
    painter.setWorldTransform(toDevice.inverted());
    painter.setClipRect(client);
    painter.drawImage(client.topLeft(), drawn);
    // A canvas smaller than the client area leaves room the image does not cover.
    const QRegion rest = QRegion(client) - QRegion(QRect(client.topLeft(), drawn.size()));
    for (const QRect &r : rest)
        painter.fillRect(r, QColor(ToQRgb(m_backColor)));
    painter.restore();
}

} // namespace frostloom

#include "picturearea.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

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
        m_area.update(box.translated(m_area.contentsRect().topLeft()));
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
    const QImage &shown = image();
    if (event->rect().intersects(client)) {
        painter.setClipRect(client);
        painter.drawImage(client.topLeft(), shown);
        // A canvas smaller than the client area leaves room the image does not cover.
        const QRegion rest = QRegion(client) - QRegion(QRect(client.topLeft(), shown.size()));
        for (const QRect &r : rest)
            painter.fillRect(r, QColor(ToQRgb(m_backColor)));
        painter.setClipping(false);
    }
    drawFrame(&painter);
}

} // namespace frostloom

#pragma once

#include "canvas.h"
#include "canvasimage.h"
#include "rgbcolor.h"

#include <QFrame>
#include <QImage>

#include <memory>

class QPainter;

namespace frostloom {

// A drawing area with a sunken 2-pixel border. Everything drawn goes into an image of exactly
// the client area's size, and the area only ever shows that image: nothing is lost when the
// area is covered, and drawing works while it is hidden.
//
// The image is the area's own, or a core canvas the area shows in place (ShowCanvas), so that
// a generation painting the canvas needs no copy to reach the screen. A canvas is shown whole
// and crisp at every scale: each of its pixels a square of n x n device pixels, n the whole part
// of the device pixel ratio, from the client area's top-left corner; the rest of the client area
// shows the background colour. An own image covers the client area, each pixel where its
// coordinates put it, rounded to whole device pixels.
class PictureArea : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kBorder = 2;

    explicit PictureArea(QWidget *parent = nullptr);
    ~PictureArea() override;

    // The canvas must outlive the area, and the area's client size should be the canvas's.
    template <int W, int H> void ShowCanvas(PixelCanvas<W, H> &canvas)
    {
        AttachCanvas(canvas, CanvasImage(canvas));
    }

    // Drawing in client-area pixels; what it fills is repainted.
    PixelSurface &surface();

    void SetBackColor(RgbColor colour) { m_backColor = colour; }

    // The whole image takes the background colour; earlier drawing is gone.
    void Clear();

    // To be called after the attached canvas was painted directly, to bring it on screen.
    void CanvasChanged();

    QSize clientSize() const { return contentsRect().size(); }

    // A copy of the image's pixels, opaque RGB, the client area's size.
    QImage picture() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Surface;

    void AttachCanvas(PixelSurface &canvas, QImage view);
    // The image into the client area, given in device pixels.
    void DrawImage(QPainter &painter, const QRect &client) const;
    const QImage &image() const;

    RgbColor m_backColor;
    PixelSurface *m_canvas = nullptr;
    mutable QImage m_image;
    std::unique_ptr<Surface> m_surface;
};

} // namespace frostloom

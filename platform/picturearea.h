#pragma once

#include "canvas.h"
#include "canvasimage.h"
#include "rgbcolor.h"

#include <QFrame>
#include <QImage>

#include <memory>

namespace frostloom {

// A drawing area with a sunken 2-pixel border. Everything drawn goes into an image of exactly
// the client area's size, and the area only ever shows that image, one screen pixel per image
// pixel: nothing is lost when the area is covered, and drawing works while it is hidden.
//
// The image is the area's own, or a core canvas the area shows in place (ShowCanvas), so that
// a generation painting the canvas needs no copy to reach the screen.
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
    const QImage &image() const;

    RgbColor m_backColor;
    PixelSurface *m_canvas = nullptr;
    mutable QImage m_image;
    std::unique_ptr<Surface> m_surface;
};

} // namespace frostloom

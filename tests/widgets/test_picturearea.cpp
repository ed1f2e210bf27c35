/*
 * Checks PictureArea from its image, picture(), up to what the screen shows. The checks cover the
 * 2-pixel border around the client area and FillBox's inclusive, clipped corners. They cover the
 * button-face background that stays until Clear, drawing kept while the area is hidden, and a
 * canvas shown in place and drawn into through the area. They also check device pixels at many
 * ratios and fractional places, comparing what RenderedAt paints against the exact colour each
 * device pixel should have. The canvas must appear in whole squares, and an image of the area's
 * own must leave no background seam.
 */
#include "canvas.h"
#include "picturearea.h"
#include "rendertesting.h"

#include <QApplication>
#include <QTest>

#include <cmath>
#include <cstdint>

using namespace frostloom;

namespace {

// An opaque QRgb, comparable with what QImage::pixel returns for an RGB32 image.
QRgb Rgb(RgbColor c)
{
    return qRgb(c.red(), c.green(), c.blue());
}

// Counts exact matches, alpha included, so both sides must be opaque colours.
int CountPixels(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

// The client area as the screen shows it.
QImage Shown(PictureArea &area)
{
    // The grab is cropped to contentsRect to drop the border, then converted so that its pixels
    // compare as opaque RGB32.
    return area.grab().toImage().copy(area.contentsRect()).convertToFormat(QImage::Format_RGB32);
}

// An ink unlike the button face and the test background (1, 2, 3), so counts of it are
// unambiguous.
const RgbColor kInk = RgbColor::fromComponents(10, 120, 230);

// The device pixels wholly inside the client area of an area standing at place.
QRect ClientOnDevice(const PictureArea &area, QPoint place, qreal ratio)
{
    // QRectF built from a QRect has an exclusive right edge (x + width), so the floored right and
    // bottom are exclusive device ends. That makes right − left the width of the device pixels
    // wholly inside. The 1e-6 keeps a product that should be whole from rounding one pixel
    // outward. Take an area at (137, 41) at ratio 1.25. Its client starts at (139, 43) and is 256
    // wide, which gives left ceil(173.75) = 174, right floor(493.75) = 493 and a width of 319.
    const QRectF client = QRectF(area.contentsRect().translated(place));
    const int left = static_cast<int>(std::ceil(client.left() * ratio - 1e-6));
    const int top = static_cast<int>(std::ceil(client.top() * ratio - 1e-6));
    const int right = static_cast<int>(std::floor(client.right() * ratio + 1e-6));
    const int bottom = static_cast<int>(std::floor(client.bottom() * ratio + 1e-6));
    return QRect(left, top, right - left, bottom - top);
}

// Every pixel a colour of its own along both axes, so that a pixel shown twice or left out
// shifts the colours of its neighbours.
void PaintPattern(PreviewCanvas &canvas)
{
    // Red is x and green is y, each cast to a byte. Blue mixes both, so no two of the 256 × 256
    // pixels share a colour.
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            canvas.Plot(
                x, y,
                RgbColor::fromComponents(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                         static_cast<std::uint8_t>((x * 7 + y * 13) % 256)));
        }
    }
}

} // namespace

class TestPictureArea : public QObject
{
    Q_OBJECT

private slots:
    void borderLeavesTheClientArea();
    void fillBoxIncludesBothCorners_data();
    void fillBoxIncludesBothCorners();
    void backgroundIsButtonFaceUntilSet();
    void drawingWhileHiddenIsKeptAndShown();
    void aCanvasIsShownInPlace();
    void aCanvasIsShownWholeInSquaresAtEveryRatio_data();
    void aCanvasIsShownWholeInSquaresAtEveryRatio();
    void anOwnImageCoversTheClientAreaAtEveryRatio_data();
    void anOwnImageCoversTheClientAreaAtEveryRatio();
};

// The 2-pixel border takes 4 from each dimension: 31 × 27 becomes 27 × 23.
void TestPictureArea::borderLeavesTheClientArea()
{
    PictureArea area;
    area.setGeometry(0, 0, 31, 27);
    QCOMPARE(area.clientSize(), QSize(27, 23));
    QCOMPARE(area.picture().size(), QSize(27, 23));
    QCOMPARE(area.contentsRect().topLeft(), QPoint(2, 2));
}

// Both corners are inclusive and the box is clipped to the 27 × 23 image. For example, (5, 5) to
// (2, 3) fills x 2 to 5 and y 3 to 5, which is 4 × 3. (−5, 20) to (1, 40) clips to x 0 to 1 and y
// 20 to 22, which is 2 × 3.
void TestPictureArea::fillBoxIncludesBothCorners_data()
{
    QTest::addColumn<QRect>("corners"); // x1, y1 in topLeft, x2, y2 in bottomRight
    QTest::addColumn<int>("filled");

    QTest::newRow("one corner twice") << QRect(QPoint(3, 4), QPoint(3, 4)) << 1;
    QTest::newRow("both corners included") << QRect(QPoint(0, 0), QPoint(26, 22)) << 27 * 23;
    QTest::newRow("corners in either order") << QRect(QPoint(5, 5), QPoint(2, 3)) << 4 * 3;
    QTest::newRow("partly off the image") << QRect(QPoint(-5, 20), QPoint(1, 40)) << 2 * 3;
    QTest::newRow("wholly off the image") << QRect(QPoint(30, 30), QPoint(40, 40)) << 0;
}

void TestPictureArea::fillBoxIncludesBothCorners()
{
    QFETCH(QRect, corners);
    QFETCH(int, filled);
    PictureArea area;
    area.setGeometry(0, 0, 31, 27);
    area.surface().FillBox(corners.left(), corners.top(), corners.right(), corners.bottom(), kInk);
    QCOMPARE(CountPixels(area.picture(), Rgb(kInk)), filled);
}

// A 14 × 14 area has a 10 × 10 client, hence 100 pixels.
void TestPictureArea::backgroundIsButtonFaceUntilSet()
{
    PictureArea area;
    area.setGeometry(0, 0, 14, 14);
    const QRgb face = area.palette().color(QPalette::Button).rgb();
    QCOMPARE(CountPixels(area.picture(), face), 100);

    area.surface().FillBox(0, 0, 3, 3, kInk);
    const RgbColor back = RgbColor::fromComponents(1, 2, 3);
    area.SetBackColor(back);
    // The 4 × 4 box drawn before SetBackColor is still there. Only Clear repaints the image in the
    // new colour.
    QCOMPARE(CountPixels(area.picture(), Rgb(kInk)), 16); // setting it alone changes nothing
    area.Clear();
    QCOMPARE(CountPixels(area.picture(), Rgb(back)), 100);
}

// The area is hidden when drawn into. It must keep the drawing in its image and repaint from that
// image once it is uncovered.
void TestPictureArea::drawingWhileHiddenIsKeptAndShown()
{
    QWidget window;
    window.resize(100, 100);
    auto *area = new PictureArea(&window);
    area->setGeometry(10, 10, 36, 36);
    area->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    area->surface().FillBox(0, 0, 31, 15, kInk);
    QImage expected = area->picture();
    // Corners (0, 0) and (31, 15) are inclusive, so 32 × 16 pixels are inked.
    QCOMPARE(CountPixels(expected, Rgb(kInk)), 32 * 16);

    // Covered by a sibling and uncovered again: repainted from the image, pixel for pixel.
    area->show();
    auto *cover = new QWidget(&window);
    cover->setGeometry(0, 0, 100, 100);
    cover->setAutoFillBackground(true);
    cover->show();
    QApplication::processEvents();
    cover->hide();
    QApplication::processEvents();
    QCOMPARE(Shown(*area), expected);
}

// The area shows the canvas's own pixels. Changes reach the picture only after CanvasChanged, and
// FillBox through the area's surface lands in the canvas.
void TestPictureArea::aCanvasIsShownInPlace()
{
    TileCanvas canvas;
    PictureArea area;
    area.setGeometry(0, 0, 36, 36);
    area.ShowCanvas(canvas);

    canvas.Fill(RgbColor::fromComponents(200, 0, 0));
    canvas.Plot(31, 31, kInk);
    area.CanvasChanged();
    const QImage picture = area.picture();
    QCOMPARE(picture.pixel(0, 0), qRgb(200, 0, 0));
    QCOMPARE(picture.pixel(31, 31), Rgb(kInk));
    QCOMPARE(Shown(area), picture);

    // Drawing through the area goes into the canvas.
    area.surface().FillBox(0, 0, 0, 0, kInk);
    QCOMPARE(canvas.pixel(0, 0), kInk);
}

// The side is the whole part of the ratio: 1 up to 1.75, 2 for 2 and 2.5, 3 for 3. The odd places
// put the area's client off whole device pixels.
void TestPictureArea::aCanvasIsShownWholeInSquaresAtEveryRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("place"); // of the area in its window
    QTest::addColumn<int>("side");     // of a canvas pixel on the device

    QTest::newRow("1") << 1.0 << QPoint(0, 0) << 1;
    QTest::newRow("1.25") << 1.25 << QPoint(0, 0) << 1;
    QTest::newRow("1.25, area off whole device pixels") << 1.25 << QPoint(137, 41) << 1;
    QTest::newRow("1.5") << 1.5 << QPoint(0, 0) << 1;
    QTest::newRow("1.5, area off whole device pixels") << 1.5 << QPoint(301, 41) << 1;
    QTest::newRow("1.75, area off whole device pixels") << 1.75 << QPoint(137, 3) << 1;
    QTest::newRow("2") << 2.0 << QPoint(300, 40) << 2;
    QTest::newRow("2.5") << 2.5 << QPoint(3, 1) << 2;
    QTest::newRow("3") << 3.0 << QPoint(300, 40) << 3;
}

void TestPictureArea::aCanvasIsShownWholeInSquaresAtEveryRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(QPoint, place);
    QFETCH(int, side);

    PreviewCanvas canvas;
    PaintPattern(canvas);
    QWidget window;
    // The window leaves 10 logical pixels around the 260-pixel area at its place.
    window.resize(place.x() + 270, place.y() + 270);
    auto *area = new PictureArea(&window);
    area->setGeometry(QRect(place, QSize(260, 260)));
    area->ShowCanvas(canvas);
    const RgbColor back = RgbColor::fromComponents(1, 2, 3);
    area->SetBackColor(back);

    const QImage shown = RenderedAt(window, ratio);
    const QRect client = ClientOnDevice(*area, place, ratio);
    // The 256 × 256 canvas starts at the client's first whole device pixel. It is scaled by side,
    // and any client left over must show the background colour.
    const QRect picture(client.topLeft(), QSize(256, 256) * side);
    QVERIFY(client.contains(picture));
    for (int y = client.top(); y <= client.bottom(); ++y) {
        for (int x = client.left(); x <= client.right(); ++x) {
            const QPoint offset = QPoint(x, y) - picture.topLeft();
            // At side 2, device offset (5, 3) from the picture's corner must show canvas pixel (2,
            // 1). Outside the picture, the back colour is expected.
            const QRgb expected = picture.contains(x, y)
                                      ? Rgb(canvas.pixel(offset.x() / side, offset.y() / side))
                                      : Rgb(back);
            if (shown.pixel(x, y) != expected) {
                QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2) is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shown.pixel(x, y), 8, 16)
                                     .arg(expected, 8, 16)));
            }
        }
    }
}

// Places that put the 31 × 27 area off whole device pixels at fractional ratios.
void TestPictureArea::anOwnImageCoversTheClientAreaAtEveryRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("place");

    QTest::newRow("1") << 1.0 << QPoint(80, 40);
    QTest::newRow("1.25, area off whole device pixels") << 1.25 << QPoint(253, 40);
    QTest::newRow("1.5, area off whole device pixels") << 1.5 << QPoint(253, 41);
    QTest::newRow("1.75") << 1.75 << QPoint(120, 40);
    QTest::newRow("2") << 2.0 << QPoint(253, 40);
}

// A swatch painted corner to corner leaves none of its client area in the background colour.
void TestPictureArea::anOwnImageCoversTheClientAreaAtEveryRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(QPoint, place);

    QWidget window;
    window.resize(300, 80);
    auto *area = new PictureArea(&window);
    area->setGeometry(QRect(place, QSize(31, 27)));
    area->SetBackColor(RgbColor::fromComponents(1, 2, 3));
    // Clear first, so the whole image starts in the test background and any gap would show it.
    area->Clear();
    // (0, 0) to (26, 22) inclusive covers the entire 27 × 23 client.
    area->surface().FillBox(0, 0, 26, 22, kInk);

    const QImage shown = RenderedAt(window, ratio);
    const QRect client = ClientOnDevice(*area, place, ratio);
    // Every device pixel wholly inside the client must be ink, with not one left in the background
    // colour.
    QCOMPARE(CountPixels(shown.copy(client), Rgb(kInk)), client.width() * client.height());
}

QTEST_MAIN(TestPictureArea)
#include "test_picturearea.moc"

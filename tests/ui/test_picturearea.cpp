/*
 * Drives PictureArea widgets through their public drawing calls and checks the off-screen picture
 * against what the screen shows. Each test sizes an area with setGeometry, which leaves a
 * two-pixel border on every side. It then draws through surface().FillBox or a TileCanvas and
 * counts or compares pixels of picture() and of a grab of the client area.
 */
#include "canvas.h"
#include "picturearea.h"

#include <QApplication>
#include <QTest>

using namespace frostloom;

namespace {

// Builds an opaque QRgb from the three components, so it can be compared with pixels read back
// from an image.
QRgb Rgb(RgbColor c)
{
    return qRgb(c.red(), c.green(), c.blue());
}

// Counts only exact matches; a pixel that differs in any channel is not counted.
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
    // grab() includes the border, so only contentsRect is kept, then converted to one fixed 32-bit
    // format before any comparison.
    return area.grab().toImage().copy(area.contentsRect()).convertToFormat(QImage::Format_RGB32);
}

const RgbColor kInk = RgbColor::fromComponents(10, 120, 230);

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
};

void TestPictureArea::borderLeavesTheClientArea()
{
    PictureArea area;
    area.setGeometry(0, 0, 31, 27);
    // 31 by 27, less two pixels on each side, gives a 27 by 23 client area starting at (2, 2).
    QCOMPARE(area.clientSize(), QSize(27, 23));
    QCOMPARE(area.picture().size(), QSize(27, 23));
    QCOMPARE(area.contentsRect().topLeft(), QPoint(2, 2));
}

void TestPictureArea::fillBoxIncludesBothCorners_data()
{
    QTest::addColumn<QRect>("corners"); // x1, y1 in topLeft, x2, y2 in bottomRight
    QTest::addColumn<int>("filled");

    QTest::newRow("one corner twice") << QRect(QPoint(3, 4), QPoint(3, 4)) << 1;
    QTest::newRow("both corners included") << QRect(QPoint(0, 0), QPoint(26, 22)) << 27 * 23;
    // QRect keeps the points as given without normalising, so left() is 5 and right() is 2;
    // FillBox has to order them itself, covering x 2 to 5 and y 3 to 5, 4 by 3 pixels.
    QTest::newRow("corners in either order") << QRect(QPoint(5, 5), QPoint(2, 3)) << 4 * 3;
    // x from -5 to 1 clips to 0 to 1, and y from 20 to 40 clips to 20 to 22, the last row of the
    // 23-high picture, giving 2 by 3.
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

void TestPictureArea::backgroundIsButtonFaceUntilSet()
{
    PictureArea area;
    // 14 by 14 less the border leaves a 10 by 10 picture, 100 pixels.
    area.setGeometry(0, 0, 14, 14);
    const QRgb face = area.palette().color(QPalette::Button).rgb();
    QCOMPARE(CountPixels(area.picture(), face), 100);

    area.surface().FillBox(0, 0, 3, 3, kInk);
    const RgbColor back = RgbColor::fromComponents(1, 2, 3);
    area.SetBackColor(back);
    QCOMPARE(CountPixels(area.picture(), Rgb(kInk)), 16); // setting it alone changes nothing
    area.Clear();
    QCOMPARE(CountPixels(area.picture(), Rgb(back)), 100);
}

void TestPictureArea::drawingWhileHiddenIsKeptAndShown()
{
    QWidget window;
    window.resize(100, 100);
    auto *area = new PictureArea(&window);
    // 36 by 36 gives a 32 by 32 picture; the box below fills its top half, 32 by 16 pixels, while
    // the area is still hidden.
    area->setGeometry(10, 10, 36, 36);
    area->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    area->surface().FillBox(0, 0, 31, 15, kInk);
    QImage expected = area->picture();
    QCOMPARE(CountPixels(expected, Rgb(kInk)), 32 * 16);

    // Covered by a sibling and uncovered again: repainted from the image, pixel for pixel.
    area->show();
    // Made after the area, this sibling stacks above it and covers the whole window, so hiding it
    // makes the area repaint.
    auto *cover = new QWidget(&window);
    cover->setGeometry(0, 0, 100, 100);
    cover->setAutoFillBackground(true);
    cover->show();
    QApplication::processEvents();
    cover->hide();
    QApplication::processEvents();
    QCOMPARE(Shown(*area), expected);
}

void TestPictureArea::aCanvasIsShownInPlace()
{
    TileCanvas canvas;
    PictureArea area;
    area.setGeometry(0, 0, 36, 36);
    area.ShowCanvas(canvas);

    canvas.Fill(RgbColor::fromComponents(200, 0, 0));
    canvas.Plot(31, 31, kInk);
    // Called after the canvas is drawn on and before picture() is read; (31, 31) is the last pixel
    // of the 32 by 32 client area.
    area.CanvasChanged();
    const QImage picture = area.picture();
    QCOMPARE(picture.pixel(0, 0), qRgb(200, 0, 0));
    QCOMPARE(picture.pixel(31, 31), Rgb(kInk));
    QCOMPARE(Shown(area), picture);

    // Drawing through the area goes into the canvas.
    area.surface().FillBox(0, 0, 0, 0, kInk);
    QCOMPARE(canvas.pixel(0, 0), kInk);
}

QTEST_MAIN(TestPictureArea)
#include "test_picturearea.moc"

/*
 * Runs window-geometry checks on the main window and the save dialog, with Qt's scale factor fixed
 * before the application object exists. There are four checks. Minimum sizes must hold the client
 * areas. FitIntoArea must move a frame only as far as it has to. The save dialog must open wholly
 * inside the main window's screen. The introduction must hide every device pixel of the controls
 * beneath it at several device pixel ratios. Each window-based check builds its own FrmMain with a
 * reporter that only warns, so no message box can stop a run.
 */
#include "currentplace.h"
#include "frmmain.h"
#include "frmsave.h"
#include "rendertesting.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <memory>

using namespace frostloom;

namespace {

// The scale the whole test runs at: the offscreen screen, 800 device pixels wide, is 640 logical
// pixels wide, too narrow for the save dialog at its place.
constexpr char kScale[] = "1.25";

// Given as the reporter, this sends each message to qWarning and shows no window.
void Quiet(QWidget *, const QString &message)
{
    qWarning("%s", qPrintable(message));
}

// Only reportError is set. FrmMain's constructor supplies the rest itself: a random source of its
// own, the time-of-day seed and the process's place.
MainWindowServices QuietServices()
{
    MainWindowServices services;
    services.reportError = Quiet;
    return services;
}

} // namespace

class TestWindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void windowsCannotShrinkBelowTheirClientAreas_data();
    void windowsCannotShrinkBelowTheirClientAreas();
    void aFrameIsMovedJustEnoughToFit_data();
    void aFrameIsMovedJustEnoughToFit();
    void theDialogOpensWholeOnTheMainWindowsScreen();
    void theIntroductionHidesWhatLiesBeneath_data();
    void theIntroductionHidesWhatLiesBeneath();
};

// Client sizes in logical pixels: the main window's and the save dialog's.
void TestWindowGeometry::windowsCannotShrinkBelowTheirClientAreas_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QSize>("client");

    QTest::newRow("main window") << false << QSize(585, 373);
    QTest::newRow("save dialog") << true << QSize(474, 438);
}

// The save dialog is parented to a main window that stays hidden. The main window row shows the
// main window alone.
void TestWindowGeometry::windowsCannotShrinkBelowTheirClientAreas()
{
    QFETCH(bool, dialog);
    QFETCH(QSize, client);

    FrmMain main(QuietServices());
    std::unique_ptr<FrmSave> save;
    QWidget *window = &main;
    if (dialog) {
        save = std::make_unique<FrmSave>(CurrentPlace::Process(), Quiet, &main);
        window = save.get();
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // In logical pixels, which the window system scales with the windows.
    QCOMPARE(window->minimumSize(), client);
    // The platform window must carry the same minimum, not only the widget, or the window system
    // could shrink the window anyway.
    QCOMPARE(window->windowHandle()->minimumSize(), client);
    // Asks for half the size, for example 292 × 186 for the main window, and expects the minimum
    // to hold it at 585 × 373.
    window->resize(client / 2);
    QCOMPARE(window->size(), client);
}

// Place (166, 74) with a 484 × 466 frame reaches to 650 and 540, exclusive. An area 650 × 540
// holds it as it is, and one a pixel narrower moves it to x 165. An area 500 high gives y = 500 −
// 466 = 34. An area 640 × 496 gives (156, 30). When the area lies to the right or below the place,
// the frame is pushed to the area's edge. A frame larger than the area keeps its top-left corner
// at the area's top-left.
void TestWindowGeometry::aFrameIsMovedJustEnoughToFit_data()
{
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("placed");

    const QPoint fixed(166, 74);
    const QSize dialog(484, 466);
    QTest::newRow("room enough") << fixed << dialog << QRect(0, 0, 1280, 1024) << fixed;
    QTest::newRow("touching the right and bottom edges")
        << fixed << dialog << QRect(0, 0, 650, 540) << fixed;
    QTest::newRow("a pixel too narrow")
        << fixed << dialog << QRect(0, 0, 649, 540) << QPoint(165, 74);
    QTest::newRow("too low") << fixed << dialog << QRect(0, 0, 1280, 500) << QPoint(166, 34);
    QTest::newRow("scale 2 on 1280 x 1024, a panel below")
        << fixed << dialog << QRect(0, 0, 640, 496) << QPoint(156, 30);
    QTest::newRow("screen right of the place")
        << fixed << dialog << QRect(1280, 0, 1280, 1024) << QPoint(1280, 74);
    QTest::newRow("panel above the place")
        << QPoint(166, 10) << dialog << QRect(0, 32, 800, 568) << QPoint(166, 32);
    QTest::newRow("larger than the area: its top-left corner stays in")
        << fixed << dialog << QRect(0, 24, 400, 300) << QPoint(0, 24);
}

void TestWindowGeometry::aFrameIsMovedJustEnoughToFit()
{
    QFETCH(QPoint, place);
    QFETCH(QSize, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, placed);

    QCOMPARE(FitIntoArea(place, frame, available), placed);
}

// The dialog is created only once the main window is exposed, so the dialog places itself against
// a screen that is already known.
void TestWindowGeometry::theDialogOpensWholeOnTheMainWindowsScreen()
{
    FrmMain main(QuietServices());
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    FrmSave dialog(CurrentPlace::Process(), Quiet, &main);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // At its place it would reach past the screen's right edge (the screen is 640 logical pixels
    // wide), and only there: it stands against that edge, as high as ever.
    const QRect available = main.screen()->availableGeometry();
    const QRect frame = dialog.frameGeometry();
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())));
    // Only the horizontal position may change: the frame's right edge lands on the screen's, and
    // the client top stays where the dialog puts it.
    QCOMPARE(frame.right(), available.right());
    QCOMPARE(dialog.geometry().top(), FrmSave::kClientPlace.y());
}

// Whole and fractional ratios. The fractional ones are where a border can miss device pixels.
void TestWindowGeometry::theIntroductionHidesWhatLiesBeneath_data()
{
    QTest::addColumn<qreal>("ratio");

    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0})
        QTest::addRow("%g", ratio) << ratio;
}

// The labels and the line beneath the introduction are shown, only covered by it: not one
// device pixel of theirs may show through.
void TestWindowGeometry::theIntroductionHidesWhatLiesBeneath()
{
    // Each ratio renders the same laid-out window again, so the check does not depend on the
    // test's global scale.
    QFETCH(qreal, ratio);

    FrmMain main(QuietServices());
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const auto *intro = main.findChild<QPlainTextEdit *>(QStringLiteral("txtIntro"));
    QVERIFY(intro != nullptr);
    const QRect box = intro->geometry();
    // Only the device pixels wholly inside the box are compared: left and top round up, and the
    // exclusive right and bottom ends round down. Take the box (20, 24) 540 × 297 at ratio 1.25.
    // It gives left 25 and top 30, and right floor(560 × 1.25) − 1 = 699 and bottom floor(321 ×
    // 1.25) − 1 = 400.
    const QRect onDevice(QPoint(static_cast<int>(std::ceil(box.left() * ratio)),
                                static_cast<int>(std::ceil(box.top() * ratio))),
                         QPoint(static_cast<int>(std::floor((box.right() + 1) * ratio)) - 1,
                                static_cast<int>(std::floor((box.bottom() + 1) * ratio)) - 1));

    // Renders with everything beneath the box present. Then it hides each visible direct child
    // lying wholly inside the box, except the introduction itself, and renders again. Both images
    // must match pixel for pixel.
    const QImage withBeneath = RenderedAt(main, ratio).copy(onDevice);
    QList<QWidget *> beneath;
    for (QWidget *child : main.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child != intro && child->isVisible() && box.contains(child->geometry())) {
            beneath << child;
            child->hide();
        }
    }
    // At least ten controls must have been hidden, or an equal image would prove nothing.
    QVERIFY(beneath.size() >= 10);
    QCOMPARE(RenderedAt(main, ratio).copy(onDevice), withBeneath);
}

int main(int argc, char *argv[])
{
    // Set before QApplication is constructed, because Qt reads QT_SCALE_FACTOR when the
    // application starts.
    qputenv("QT_SCALE_FACTOR", kScale);
    QApplication app(argc, argv);
    TestWindowGeometry test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_windowgeometry.moc"

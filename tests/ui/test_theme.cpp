/*
 * Checks the program's classic palette, and checks that its main and save windows keep their look
 * when the desktop turns dark. One group of tests reads ClassicPalette directly: it requires every
 * brush to be set and text to stand above a contrast floor against its surface. The other group
 * grabs a window under the classic look, then turns the desktop dark through an application
 * palette or a style sheet. It requires an identical grab, either of a window made afterwards or
 * of the one already showing.
 */
#include "application.h"
#include "currentplace.h"
#include "frmmain.h"
#include "frmsave.h"
#include "windowcontrols.h"

#include <QPalette>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace frostloom;

namespace {

enum class Desktop { DarkPalette, StyleSheet };

// Error reporter handed to the windows: it ignores the widget and passes the message to qWarning.
void Quiet(QWidget *, const QString &message)
{
    qWarning("%s", qPrintable(message));
}

// Any name other than "main" gives the save window.
std::unique_ptr<QWidget> MakeWindow(const QString &which)
{
    if (which == QLatin1String("main")) {
        MainWindowServices services;
        services.reportError = Quiet;
        return std::make_unique<FrmMain>(std::move(services));
    }
    return std::make_unique<FrmSave>(CurrentPlace::Process(), Quiet);
}

QPalette DarkPalette()
{
    const QColor surface(45, 45, 45);
    // Arguments follow QPalette's order: window text, button, light, dark, mid, text, bright text,
    // base, window. Buttons and the window therefore take (45, 45, 45), and entry fields the
    // darker (30, 30, 30).
    QPalette dark(Qt::white, surface, surface.lighter(150), surface.darker(150), surface, Qt::white,
                  Qt::white, QColor(30, 30, 30), surface);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::Disabled, QPalette::Text, Qt::gray);
    return dark;
}

// Applied to the whole application: dark backgrounds, light text and bordered controls.
const QString kDarkStyleSheet = QStringLiteral(
    "QWidget { background-color: #202020; color: #e0e0e0; }"
    "QPushButton, QLineEdit, QListView, QComboBox { border: 1px solid #555; border-radius: 3px; }");

// What the window shows, with every event it was sent dealt with.
QImage Shown(QWidget &window)
{
    QCoreApplication::processEvents();
    // A second pass handles events that were posted while the first pass ran.
    QCoreApplication::processEvents();
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The WCAG contrast ratio of two opaque colours.
double Contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) {
            // Channels from 0 to 1 are made linear before weighting. White against black gives
            // luminances 1 and 0 and a ratio of 1.05 / 0.05 = 21, the largest possible, while
            // equal colours give 1.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void theClassicPaletteLeavesNoRoleToTheDesktop();
    void theClassicPaletteIsReadable_data();
    void theClassicPaletteIsReadable();
    void windowsLookTheSameOnADarkDesktop_data();
    void windowsLookTheSameOnADarkDesktop();
};

// Each row leaves the application as the program starts it.
void TestTheme::cleanup()
{
    // Without this, a row that turned the desktop dark would leave it dark for the next row.
    QApplication::setPalette(ClassicPalette());
    qApp->setStyleSheet(QString());
}

void TestTheme::theClassicPaletteLeavesNoRoleToTheDesktop()
{
    const QPalette classic = ClassicPalette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            // NoRole names no colour, so it is skipped; any other role left unset would be
            // resolved from the desktop's palette rather than the classic one.
            if (role == QPalette::NoRole)
                continue;
            QVERIFY2(classic.isBrushSet(group, static_cast<QPalette::ColorRole>(role)),
                     qPrintable(QStringLiteral("group %1, role %2 unset").arg(group).arg(role)));
        }
    }
}

void TestTheme::theClassicPaletteIsReadable_data()
{
    // Groups and roles are stored as int and cast back in the test; least is the lowest contrast
    // ratio accepted, 7 for text and 3 for selected text.
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("surface");
    QTest::addColumn<double>("least");

    QTest::newRow("window text") << int(QPalette::Active) << int(QPalette::WindowText)
                                 << int(QPalette::Window) << 7.0;
    QTest::newRow("entry text") << int(QPalette::Active) << int(QPalette::Text)
                                << int(QPalette::Base) << 7.0;
    QTest::newRow("button caption")
        << int(QPalette::Active) << int(QPalette::ButtonText) << int(QPalette::Button) << 7.0;
    QTest::newRow("selected text") << int(QPalette::Active) << int(QPalette::HighlightedText)
                                   << int(QPalette::Highlight) << 3.0;
    QTest::newRow("inactive window text")
        << int(QPalette::Inactive) << int(QPalette::WindowText) << int(QPalette::Window) << 7.0;
}

void TestTheme::theClassicPaletteIsReadable()
{
    QFETCH(int, group);
    QFETCH(int, text);
    QFETCH(int, surface);
    QFETCH(double, least);

    const QPalette classic = ClassicPalette();
    const auto g = static_cast<QPalette::ColorGroup>(group);
    const double contrast = Contrast(classic.color(g, static_cast<QPalette::ColorRole>(text)),
                                     classic.color(g, static_cast<QPalette::ColorRole>(surface)));
    QVERIFY2(contrast >= least, qPrintable(QString::number(contrast)));
}

void TestTheme::windowsLookTheSameOnADarkDesktop_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<Desktop>("desktop");
    QTest::addColumn<bool>("madeOnIt"); // made on the dark desktop, or there before it turned

    // Two windows times four desktops gives eight rows; each kind of dark desktop is tried on a
    // new window and on one already showing.
    for (const QString &window : {QStringLiteral("main"), QStringLiteral("save")}) {
        QTest::addRow("%s window, dark palette", qPrintable(window))
            << window << Desktop::DarkPalette << true;
        QTest::addRow("%s window, palette turned dark", qPrintable(window))
            << window << Desktop::DarkPalette << false;
        QTest::addRow("%s window, style sheet", qPrintable(window))
            << window << Desktop::StyleSheet << true;
        QTest::addRow("%s window, style sheet set later", qPrintable(window))
            << window << Desktop::StyleSheet << false;
    }
}

// Not one pixel may change: the windows' fixed text colours were chosen for the classic
// surfaces, and a dark one under them leaves the text unreadable.
void TestTheme::windowsLookTheSameOnADarkDesktop()
{
    QFETCH(QString, window);
    QFETCH(Desktop, desktop);
    QFETCH(bool, madeOnIt);

    // Wrapped in a function so each branch below can turn the desktop dark at its own point.
    const std::function<void()> turnDark = [desktop] {
        if (desktop == Desktop::DarkPalette)
            QApplication::setPalette(DarkPalette());
        else
            qApp->setStyleSheet(kDarkStyleSheet);
    };

    std::unique_ptr<QWidget> classic = MakeWindow(window);
    classic->show();
    QVERIFY(QTest::qWaitForWindowExposed(classic.get()));
    // Grabbed before anything turns dark; every row is compared against this classic look.
    const QImage expected = Shown(*classic);

    std::unique_ptr<QWidget> shown;
    if (madeOnIt) {
        // The classic window is destroyed first, so only the window made on the dark desktop is
        // exposed to it.
        classic.reset();
        turnDark();
        // As in the program, where a platform theme sets its style sheet once the event loop
        // runs, and windows are made by commands, later.
        QCoreApplication::processEvents();
        shown = MakeWindow(window);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    } else {
        // The window made under the classic look stays up and must redraw unchanged once the
        // desktop turns.
        shown = std::move(classic);
        turnDark();
    }
    const QImage image = Shown(*shown);
    // Equal sizes make every (x, y) in the loop valid for both images.
    QCOMPARE(image.size(), expected.size());
    int changed = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            changed += image.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    }
    QCOMPARE(changed, 0);
    // The desktop did turn dark: the palette stays, the style sheet is dropped.
    if (desktop == Desktop::DarkPalette)
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(45, 45, 45));
    else
        QCOMPARE(qApp->styleSheet(), QString());
}

int main(int argc, char *argv[])
{
    // The program's Application is made here in place of QTEST_MAIN, with Quiet for its errors;
    // qExec still receives argc and argv, so test options apply.
    Application app(argc, argv, Quiet);
    TestTheme test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_theme.moc"

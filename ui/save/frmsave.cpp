#include "frmsave.h"

#include "clipboard.h"
#include "commandbutton.h"
#include "currentplace.h"
#include "directorylist.h"
#include "drivelist.h"
#include "imageformat.h"
#include "names.h"
#include "platformerror.h"
#include "systempath.h"
#include "windowcontrols.h"
#include "windowfonts.h"
#include "windowicon.h"

#include <QAbstractItemView>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>

#include <string_view>

namespace frostloom {

namespace {

// 8.25 and 12 points at 96 dots per inch.
constexpr int kSmallBoldPixels = 11;
constexpr int kTitlePixels = 16;

// The first control character of a name, as messages show it ("\x1B").
QString FirstControlCharacter(const QString &name)
{
    for (const QChar c : name) {
        const QByteArray bytes = QString(c).toUtf8();
        if (HasControlCharacter(ByteView(bytes)))
            return ShownPath(bytes);
    }
    return {};
}

// The dialog's fixed place, moved just enough that the whole dialog, frame included, fits on
// the screen that holds the main window: at a large scale or on a small screen the place alone
// would put Save and Cancel out of reach. The dialog's frame is not known before it is shown;
// that of the main window, drawn by the same window manager, stands in for it.
QPoint ClientPlaceOnScreen(const QWidget *parent)
{
    const QWidget *window = parent != nullptr ? parent->window() : nullptr;
    QScreen *screen = window != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return FrmSave::kClientPlace;
    QMargins frame;
    if (window != nullptr) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    const QPoint corner(frame.left(), frame.top());
    return FitIntoArea(FrmSave::kClientPlace - corner,
                       QSize(FrmSave::kClientWidth, FrmSave::kClientHeight).grownBy(frame),
                       screen->availableGeometry())
           + corner;
}

} // namespace

FrmSave::FrmSave(CurrentPlace &place, ErrorReporter reportError, QWidget *parent)
    : QDialog(parent), m_place(place), m_reportError(std::move(reportError))
{
    if (!m_reportError)
        m_reportError = MessageBoxReporter();

    setObjectName(QStringLiteral("frmSave"));
    setWindowTitle(QStringLiteral("Save Bitmap Picture"));
    setWindowIcon(WindowIcon());
    // An ordinary sizable frame with its minimize and maximize boxes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setFont(DefaultWindowFont());
    UseClassicColours(this);
    setMinimumSize(kClientWidth, kClientHeight);
    setGeometry(QRect(ClientPlaceOnScreen(parent), QSize(kClientWidth, kClientHeight)));

    CreateControls();
    UseClassicStyle(this);

    setTabOrder(m_cmdCancel, m_cmdSave);
    setTabOrder(m_cmdSave, m_drvList);
    setTabOrder(m_drvList, m_dirList);
    setTabOrder(m_dirList, m_txtFilName);
    m_cmdCancel->setFocus();

    connect(m_drvList, &DriveList::driveChanged, this, &FrmSave::drvList_Change);
    connect(m_dirList, &DirectoryList::pathChanged, this, &FrmSave::dirList_Change);
    connect(m_dirList, &DirectoryList::openFailed, this,
            [this](const QString &message) { m_reportError(this, message); });
    connect(m_cmdSave, &QPushButton::clicked, this, &FrmSave::cmdSave_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &FrmSave::cmdCancel_Click);
}

FrmSave::~FrmSave() = default;

void FrmSave::CreateControls()
{
    const QFont smallBold = WindowFont(kSmallBoldPixels, true);
    const QColor black(0, 0, 0);

    QLabel *title = MakeFittingLabel(this, "Label1", QStringLiteral("Select the Output Directory."),
                                     WindowFont(kTitlePixels, true), {8, 8});
    QLabel *dirsLabel = MakeFittingLabel(
        this, "lblDirsLabel", QStringLiteral("The Selected Output Directory:"), smallBold, {8, 40});
    m_lblDirs =
        MakeFittingLabel(this, "lblDirs", QStringLiteral("Browse here:"), smallBold, {8, 59});
    QLabel *fileLabel =
        MakeFittingLabel(this, "lblFileName", QStringLiteral("Output File Name (without path):"),
                         smallBold, {187, 280});
    QLabel *drivesLabel =
        MakeFittingLabel(this, "Label5", QStringLiteral("Drives:"), smallBold, {8, 391});
    for (QLabel *label : {title, dirsLabel, m_lblDirs, fileLabel, drivesLabel})
        SetTextColour(label, QPalette::WindowText, black);

    m_dirList = new DirectoryList(m_place, this);
    m_dirList->setObjectName(QStringLiteral("dirList"));
    m_dirList->setGeometry(8, 80, 167, 291);

    m_txtFilName = new QLineEdit(DefaultFileName(), this);
    m_txtFilName->setObjectName(QStringLiteral("txtFilName"));
    m_txtFilName->setGeometry(187, 300, 280, 19);

    const QFont buttonFont = LargeWindowFont(true);
    m_cmdSave = MakeButton(this, QStringLiteral("cmdSave"), QStringLiteral("Save"),
                           QRect(227, 345, 80, 27));
    m_cmdCancel = MakeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"),
                             QRect(344, 345, 80, 27));
    m_cmdSave->setFont(buttonFont);
    m_cmdCancel->setFont(buttonFont);

    m_drvList = new DriveList(m_place.Drives(), m_place.CurrentDrive(), this);
    m_drvList->setObjectName(QStringLiteral("drvList"));
    m_drvList->setGeometry(8, 407, 167, 21);

    MakeCreditLabel(this, {413, 417});

    // The lists' captions stand apart from them, so a screen reader would not find them.
    m_dirList->setAccessibleName(QStringLiteral("Output directory"));
    m_dirList->setAccessibleDescription(
        QStringLiteral("Enter or a double-click opens the highlighted directory"));
    m_drvList->setAccessibleName(QStringLiteral("Drives"));
    m_drvList->view()->setAccessibleName(QStringLiteral("Drives"));
    // Qt on Linux names a drop-down list by its current entry and leaves the caption to the
    // label that the list is labelled by.
    drivesLabel->setBuddy(m_drvList);
    fileLabel->setBuddy(m_txtFilName);
    m_txtFilName->setAccessibleName(QStringLiteral("Output file name"));
    m_txtFilName->setAccessibleDescription(
        QStringLiteral("Without path: the file goes into the output directory"));
    m_lblDirs->setAccessibleDescription(QStringLiteral("The selected output directory"));
    m_cmdSave->setAccessibleDescription(QStringLiteral("Saves the tile under the typed name"));
    m_cmdCancel->setAccessibleDescription(QStringLiteral("Closes without saving"));
}

QPushButton *FrmSave::cmdSave() const
{
    return m_cmdSave;
}

QPushButton *FrmSave::cmdCancel() const
{
    return m_cmdCancel;
}

void FrmSave::drvList_Change()
{
    const std::optional<QString> error = Attempt([this] {
        const Drive drive = m_drvList->drive();
        m_place.MakeDriveCurrent(drive);
        m_dirList->SetPathToDrive(drive);
    });
    if (error) {
        // The list goes back to the drive that is in fact current, without a second change.
        Attempt([this] {
            const QSignalBlocker quiet(m_drvList);
            m_drvList->SetDrive(m_place.CurrentDrive());
        });
    }
    Report(error);
}

void FrmSave::dirList_Change()
{
    const std::optional<QString> error = Attempt([this] {
        m_place.MakeDirectoryCurrent(m_dirList->path());
        m_lblDirs->setText(ShownPath(m_dirList->path()));
        m_lblDirs->adjustSize();
    });
    if (error) {
        // The list goes back to where the process is, where a name without a directory lands.
        Attempt([this] {
            const QByteArray current = m_place.CurrentDirectory();
            const QSignalBlocker quiet(m_dirList);
            if (!current.isEmpty())
                m_dirList->SetPath(current);
        });
    }
    Report(error);
}

void FrmSave::cmdSave_Click()
{
    Report(Attempt([this] {
        const QString name = m_txtFilName->text();
        const QByteArray bytes = QFile::encodeName(name);
        const std::string_view view = ByteView(bytes);
        if (HasControlCharacter(view)) {
            throw PlatformError(QStringLiteral("The file name \"%1\" holds the control character "
                                               "%2; type the name without it.")
                                    .arg(QString::fromStdString(DisplayExcerpt(view)),
                                         FirstControlCharacter(name)));
        }
        if (const std::optional<std::string> refusal = RefusedImageName(view))
            throw PlatformError(QString::fromStdString(*refusal));
        Answer(name == CancelWord() ? std::nullopt : std::optional(name), name, Accepted);
    }));
}

void FrmSave::cmdCancel_Click()
{
    Report(Attempt([this] { Answer(std::nullopt, CancelWord(), Rejected); }));
}

void FrmSave::reject()
{
    cmdCancel_Click();
}

void FrmSave::Answer(std::optional<QString> answer, const QString &clipboardText, DialogCode code)
{
    m_answer = std::move(answer);
    Report(Attempt([&clipboardText] { PutClipboardText(clipboardText); }));
    done(code);
}

void FrmSave::Report(const std::optional<QString> &error)
{
    if (error)
        m_reportError(this, *error);
}

} // namespace frostloom

/*
 * This is the main window, with every control at a fixed place. Controls seen in the first frame
 * are made in the constructor. The colour columns, their labels and Save are made on the loop's
 * turn after the first expose, or sooner whenever Deferred() is needed. Random Ice reads all five
 * columns, paints their swatches, resets both canvases in the ice colour and generates. A tile
 * finished with a seed is recorded in m_history, which feeds Previous/Next Tile and the command
 * line Copy and Save use. The canvases are made on first use and then shown in place by the two
 * picture areas. Every command runs through Run, and Attempt's message, if any, goes to
 * m_reportError.
 */
#include "frmmain.h"

#include "bytepath.h"
#include "canvasimage.h"
#include "clipboard.h"
#include "commandbutton.h"
#include "commanderror.h"
#include "currentplace.h"
#include "frmsave.h"
#include "genoptions.h"
#include "imageformat.h"
#include "imagewriter.h"
#include "introtext.h"
#include "picturearea.h"
#include "platformerror.h"
#include "remakecommand.h"
#include "swatch.h"
#include "systempath.h"
#include "windowcontrols.h"
#include "windowfonts.h"
#include "windowicon.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <vector>

namespace frostloom {

namespace {

// Left edges of the five columns. The ice column stands further off, with the line between.
constexpr std::array<int, kColumnCount> kColumnLeft{80, 120, 160, 200, 253};
// 31 × 27 gives a PictureArea a 27 × 23 client inside its 2-pixel border, the box PaintSwatch
// fills.
constexpr int kColumnWidth = 31;
constexpr int kEntryHeight = 27;

// Row tops 40 pixels apart. Reset buttons are taller than the other rows, with 280 + 40 reaching
// the intro's bottom at 320.
constexpr int kSwatchTop = 40;
constexpr int kRedTop = 80;
constexpr int kGreenTop = 120;
constexpr int kBlueTop = 160;
constexpr int kPercentTop = 200;
constexpr int kSetTop = 240;
constexpr int kResetTop = 280;
constexpr int kResetHeight = 40;

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);

// Decodes the standard string as UTF-8.
QString ToQString(const std::string &text)
{
    return QString::fromStdString(text);
}

// A label of fixed size whose caption wraps at blanks.
QLabel *MakeBoxLabel(QWidget *parent, const char *name, const QString &caption, const QFont &font,
                     const QRect &box, Qt::Alignment alignment)
{
    QLabel *label = MakeLabel(parent, name, caption, font);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setGeometry(box);
    return label;
}

// Entries start hidden; ShowColumnView shows them.
QLineEdit *MakeEntry(QWidget *parent, const QString &name, const QString &text, const QRect &box)
{
    auto *entry = new QLineEdit(text, parent);
    entry->setObjectName(name);
    entry->setAlignment(Qt::AlignCenter);
    entry->setGeometry(box);
    entry->setVisible(false);
    return entry;
}

// Made hidden; callers decide when each is shown.
PictureArea *MakePictureArea(QWidget *parent, const QString &name, const QRect &box)
{
    auto *area = new PictureArea(parent);
    SetAccessibleRole(area, QAccessible::Graphic);
    area->setObjectName(name);
    area->setGeometry(box);
    area->setVisible(false);
    return area;
}

// For example, ("txtRed", 2) gives "txtRed(2)".
QString Indexed(const char *name, int k)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(k);
}

QString CaptionOf(int k)
{
    return ToQString(std::string(ColumnCaption(k)));
}

} // namespace

// The controls the introduction hides, but for the preview and the tile: nothing of them is in
// the first frame, so they are made after it.
struct FrmMain::DeferredControls
{
    // Each array is indexed by column k, 0 to kColumnCount − 1, and filled by
    // CreateDeferredControls. A column's entry is null until then.
    QLabel *lblSetColor = nullptr;
    QLabel *lblResult = nullptr;
    QLabel *lblWarning1 = nullptr;
    std::array<PictureArea *, kColumnCount> picColor{};
    std::array<QLineEdit *, kColumnCount> txtRed{};
    std::array<QLineEdit *, kColumnCount> txtGreen{};
    std::array<QLineEdit *, kColumnCount> txtBlue{};
    std::array<QLineEdit *, kColumnCount> txtPercent{};
    std::array<CommandButton *, kColumnCount> cmdSetOK{};
    std::array<CommandButton *, kColumnCount> cmdReset{};
    CommandButton *cmdSave = nullptr;

    // A column's controls in the order the layout makes them.
    std::array<QWidget *, 7> ColumnOf(std::size_t i) const
    {
        // Matches the order CreateDeferredControls makes them in: swatch, red, green, blue,
        // percent, OK, Reset.
        return {picColor[i],   txtRed[i],   txtGreen[i], txtBlue[i],
                txtPercent[i], cmdSetOK[i], cmdReset[i]};
    }

    // Every one of them.
    std::vector<QWidget *> All() const
    {
        // Four single controls and seven per column, 39 for five columns.
        std::vector<QWidget *> all{lblSetColor, lblResult, lblWarning1, cmdSave};
        for (std::size_t i = 0; i < kColumnCount; ++i) {
            const std::array<QWidget *, 7> column = ColumnOf(i);
            all.insert(all.end(), column.begin(), column.end());
        }
        return all;
    }
};

// A null place falls back to the process's current place, which FileToWrite and the save dialog
// use.
FrmMain::FrmMain(MainWindowServices services, QWidget *parent)
    : QWidget(parent), m_reportError(std::move(services.reportError)),
      m_place(services.place ? services.place : &CurrentPlace::Process())
{
    RandomSource *random = services.random;
    // Without a given random source, the window owns a built-in one for its whole life.
    if (random == nullptr) {
        m_ownRandom = std::make_unique<BuiltinRandomSource>();
        random = m_ownRandom.get();
    }
    IceGenerator::SeedSupplier seed =
        services.seed ? std::move(services.seed) : IceGenerator::SeedSupplier(TimeOfDaySeconds);
    // The seed is kept as the generator takes it, so the tile's command line names that very one.
    m_generator = std::make_unique<IceGenerator>(*random, [this, seed = std::move(seed)] {
        // Records each seed the generator asks for. cmdRandom_Click clears m_usedSeed before
        // generating and records a tile only if a seed was taken.
        m_usedSeed = seed();
        return *m_usedSeed;
    });
    // With no reporter given, errors go to message boxes.
    if (!m_reportError)
        m_reportError = MessageBoxReporter();

    SetAccessibleRole(this, QAccessible::Window);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Draw Ice Randomly"));
    setWindowIcon(WindowIcon());
    setFont(DefaultWindowFont());
    UseClassicColours(this);
    // Every control keeps its place, so a smaller window would only cut some off.
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);

    // The order matters. Controls exist before the style and connections reach them. The actions
    // exist before UpdatePreviewMenu enables them. m_picIce exists before its event filter is
    // installed.
    CreateControls();
    UseClassicStyle(this);
    ConnectCommands();
    CreatePreviewActions();
    NameControls();
    UpdatePreviewMenu();
    m_cmdRandom->setFocus();
}

FrmMain::~FrmMain() = default;

void FrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The controls the first frame does not show are made once it is on the screen.
    if (!m_deferred && !m_awaitingFirstFrame && windowHandle() != nullptr) {
        m_awaitingFirstFrame = true;
        windowHandle()->installEventFilter(this);
    }
}

FrmMain::DeferredControls &FrmMain::Deferred() const
{
    // Being made alters nothing a reader of the window could tell, so a reader may make them.
    if (!m_deferred)
        const_cast<FrmMain *>(this)->MakeDeferredControls();
    return *m_deferred;
}

IceCanvases &FrmMain::Canvases() const
{
    // m_canvases is set only after both areas show their canvases, so a failure partway leaves it
    // null and the next call tries again.
    if (!m_canvases) {
        auto made = std::make_unique<IceCanvases>();
        m_picIce->ShowCanvas(made->preview);
        m_picOutput->ShowCanvas(made->tile);
        m_canvases = std::move(made);
    }
    return *m_canvases;
}

PictureArea *FrmMain::picIce() const
{
    // Makes the canvases first, so the area returned is already showing its canvas.
    Canvases();
    return m_picIce;
}

PictureArea *FrmMain::picOutput() const
{
    Canvases();
    return m_picOutput;
}

void FrmMain::MakeDeferredControls()
{
    auto made = std::make_unique<DeferredControls>();
    CreateDeferredControls(*made);
    // m_deferred must be set before the steps below, which each call Deferred(). Otherwise they
    // would build the controls a second time.
    m_deferred = std::move(made);
    StackDeferredControls();
    SetTabOrder();
    ConnectColumnCommands();
    NameDeferredControls();
}

void FrmMain::CreateControls()
{
    // The row labels and the Clear, Random Ice and Exit buttons use this bold large font. The
    // captions and the warning use the default.
    const QFont bold = LargeWindowFont(true);
    const QFont defaultFont = DefaultWindowFont();

    // Labels and the line first: whatever is made later covers them where they overlap.
    const std::array<QPoint, kColumnCount> captionPlaces{
        QPoint(84, 67), QPoint(124, 67), QPoint(164, 67), QPoint(204, 67), QPoint(261, 67)};
    const std::array<const char *, kColumnCount> captionNames{"lblBG1", "lblBG2", "lblBG3",
                                                              "lblBG4", "lblIce"};
    for (int k = 0; k < kColumnCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        QLabel *caption =
            MakeFittingLabel(this, captionNames[i], ToQString(std::string(ColumnCaption(k))),
                             defaultFont, captionPlaces[i]);
        // Kept as the anchor lblSetColor is stacked under.
        if (k == 0)
            m_lblBG1 = caption;
        // The ice column's caption alone paints no background of its own.
        if (k == kIceColumn)
            caption->setAutoFillBackground(false);
    }

    m_line1 = new QFrame(this);
    SetAccessibleRole(m_line1, QAccessible::Separator);
    m_line1->setObjectName(QStringLiteral("Line1"));
    m_line1->setFrameStyle(QFrame::VLine | QFrame::Plain);
    m_line1->setLineWidth(1);
    // Drawn between the fourth column (200 + 31 = 231) and the ice column at 253, from 40 down to
    // the intro's bottom at 320.
    m_line1->setGeometry(241, 40, 1, 281);

    MakeFittingLabel(this, "lblColor", QStringLiteral("Color:"), bold, {20, 44});
    struct RowLabel
    {
        const char *name;
        const char *caption;
        QRect box;
        QColor colour;
    };
    // Read after UseClassicColours, so the two plain rows use the window's own text colour.
    const QColor text = palette().color(QPalette::WindowText);
    const std::array<RowLabel, 5> rows{{
        {"lblRed", "Red (0-255):", QRect(20, 77, 51, 32), kRed},
        {"lblGreen", "Green (0-255):", QRect(20, 117, 50, 32), QColor(0, 255, 0)},
        {"lblBlue", "Blue (0-255):", QRect(20, 157, 50, 32), QColor(0, 0, 255)},
        {"lblLevel", "Percent. (0-100):", QRect(20, 196, 56, 32), text},
        {"lblDefault", "Back to Default:", QRect(20, 284, 57, 32), text},
    }};
    for (const RowLabel &row : rows) {
        QLabel *label = MakeBoxLabel(this, row.name, QLatin1String(row.caption), bold, row.box,
                                     Qt::AlignHCenter | Qt::AlignTop);
        SetTextColour(label, QPalette::WindowText, row.colour);
    }
    MakeFittingLabel(this, "lblSetOK", QStringLiteral("Set:"), bold, {20, 244});

    // Kept as the anchor lblResult is stacked under.
    m_lblAuthor = MakeCreditLabel(this, {20, 352});

    m_txtIntro = new QPlainTextEdit(this);
    m_txtIntro->setObjectName(QStringLiteral("txtIntro"));
    m_txtIntro->setFont(LargeWindowFont(false));
    // Covers 20 to 559 by 24 to 320, which is every label and the line made above it.
    m_txtIntro->setGeometry(20, 24, 540, 297);
    m_txtIntro->setPlainText(IntroText());
    m_txtIntro->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtIntro->setWordWrapMode(QTextOption::WordWrap);
    m_txtIntro->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtIntro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtIntro->document()->setDocumentMargin(1);
    m_txtIntro->setEnabled(false);
    // Disabled so that it takes no focus, typing, selection or scrolling, but still to be read.
    QPalette introPalette = m_txtIntro->palette();
    // Copies the active colours into the disabled group, so the text is not drawn greyed.
    introPalette.setColor(QPalette::Disabled, QPalette::Text,
                          introPalette.color(QPalette::Active, QPalette::Text));
    introPalette.setColor(QPalette::Disabled, QPalette::Base,
                          introPalette.color(QPalette::Active, QPalette::Base));
    m_txtIntro->setPalette(introPalette);
    // Its border is drawn partly translucent, and at a fractional scale misses some device
    // pixels: without a surface of its own the labels beneath would show through.
    m_txtIntro->setAutoFillBackground(true);

    // 260 − 4 leaves a 256-pixel client for 8 × 8 tiles of 32; 36 − 4 leaves 32 for one tile.
    m_picIce = MakePictureArea(this, QStringLiteral("picIce"), QRect(300, 40, 260, 260));
    m_picOutput = MakePictureArea(this, QStringLiteral("picOutput"), QRect(274, 0, 36, 36));

    m_cmdClear = MakeButton(this, QStringLiteral("cmdClear"), QStringLiteral("Clear Intro"),
                            QRect(96, 320, 77, 40));
    m_cmdRandom = MakeButton(this, QStringLiteral("cmdRandom"), QStringLiteral("Random Ice"),
                             QRect(283, 320, 90, 40));
    m_cmdExit = MakeButton(this, QStringLiteral("cmdExit"), QStringLiteral("Exit"),
                           QRect(483, 320, 77, 40));
    for (CommandButton *button : {m_cmdClear, m_cmdRandom, m_cmdExit})
        button->setFont(bold);

    // Centred under Random Ice, its lower edge on the window's.
    m_lblWarning2 =
        MakeFittingLabel(this, "lblWarning2", QStringLiteral("(Takes time.)"), defaultFont, {0, 0});
    SetTextColour(m_lblWarning2, QPalette::WindowText, kRed);
    // Random Ice spans 283 to 372, so its centre x is 327. A label 61 wide goes to 327 − 30 = 297,
    // and its bottom meets the window's at kClientHeight.
    m_lblWarning2->move(m_cmdRandom->geometry().center().x() - (m_lblWarning2->width() - 1) / 2,
                        kClientHeight - m_lblWarning2->height());
    // Put beneath every control made so far, so the buttons cover it where they overlap.
    m_lblWarning2->lower();
}

void FrmMain::CreateDeferredControls(DeferredControls &made)
{
    const QFont bold = LargeWindowFont(true);
    const QFont defaultFont = DefaultWindowFont();

    // Each deferred label is made hidden and shown by ShowColumnView.
    made.lblSetColor = MakeFittingLabel(
        this, "lblSetColor", QStringLiteral("Set the Color Components here:"), bold, {20, 16});
    SetTextColour(made.lblSetColor, QPalette::WindowText, kBlack);
    made.lblSetColor->setVisible(false);

    made.lblResult =
        MakeFittingLabel(this, "lblResult", QStringLiteral("The result is like this (8x8 @ 100%):"),
                         bold, {308, 13});
    SetTextColour(made.lblResult, QPalette::WindowText, kBlack);
    made.lblResult->setVisible(false);

    made.lblWarning1 = MakeBoxLabel(
        this, "lblWarning1",
        QStringLiteral("To see the 'Color' change after 'RGB' setting, click on 'OK'. (Unimportant "
                       "to the program, which read the 'RGB' text box changes, not the 'Color' "
                       "box.)"),
        defaultFont, QRect(20, 325, 238, 39), Qt::AlignLeft | Qt::AlignTop);
    SetTextColour(made.lblWarning1, QPalette::WindowText, kRed);
    made.lblWarning1->setVisible(false);

    for (int k = 0; k < kColumnCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const int left = kColumnLeft[i];
        const ColumnTexts texts = DefaultTexts(k);
        made.picColor[i] = MakePictureArea(this, Indexed("picColor", k),
                                           QRect(left, kSwatchTop, kColumnWidth, kEntryHeight));
        made.txtRed[i] = MakeEntry(this, Indexed("txtRed", k), ToQString(texts.red),
                                   QRect(left, kRedTop, kColumnWidth, kEntryHeight));
        made.txtGreen[i] = MakeEntry(this, Indexed("txtGreen", k), ToQString(texts.green),
                                     QRect(left, kGreenTop, kColumnWidth, kEntryHeight));
        made.txtBlue[i] = MakeEntry(this, Indexed("txtBlue", k), ToQString(texts.blue),
                                    QRect(left, kBlueTop, kColumnWidth, kEntryHeight));
        made.txtPercent[i] = MakeEntry(this, Indexed("txtPercent", k), ToQString(texts.percent),
                                       QRect(left, kPercentTop, kColumnWidth, kEntryHeight));
        // Only the three components are limited to kColourEntryLength; the percent entry is not.
        for (QLineEdit *component : {made.txtRed[i], made.txtGreen[i], made.txtBlue[i]})
            component->setMaxLength(kColourEntryLength);
        SetTextColour(made.txtRed[i], QPalette::Text, kRed);
        SetTextColour(made.txtGreen[i], QPalette::Text, QColor(0, 128, 0));
        SetTextColour(made.txtBlue[i], QPalette::Text, QColor(0, 0, 255));

        made.cmdSetOK[i] =
            MakeButton(this, QStringLiteral("cmdSetOK%1").arg(k), QStringLiteral("OK"),
                       QRect(left, kSetTop, kColumnWidth, kEntryHeight));
        // Buttons are made hidden; ShowColumnView shows them.
        made.cmdSetOK[i]->setVisible(false);
        made.cmdReset[i] =
            MakeButton(this, QStringLiteral("cmdReset%1").arg(k), QStringLiteral("Re- set"),
                       QRect(left, kResetTop, kColumnWidth, kResetHeight));
        made.cmdReset[i]->setVisible(false);
    }
    SetTextColour(made.txtGreen[0], QPalette::Base, QColor(255, 255, 255));

    made.cmdSave = MakeButton(this, QStringLiteral("cmdSave"), QStringLiteral("Save (1X1 @ 100%)"),
                              QRect(383, 320, 90, 40));
    made.cmdSave->setVisible(false);
    made.cmdSave->setFont(bold);

    // A style set on the window reaches no control made after it.
    for (QWidget *control : made.All())
        control->setStyle(style());
}

void FrmMain::StackDeferredControls()
{
    // Made last, these would otherwise stand above every control from CreateControls, including
    // the introduction.
    const DeferredControls &c = Deferred();
    // Restacking a control repaints the window where it stands, shown or not; the controls
    // made late are moved with no size, so that the window is not painted again for them.
    const auto stackUnder = [](QWidget *control, QWidget *above) {
        const QRect box = control->geometry();
        control->setGeometry(QRect(box.topLeft(), QSize()));
        control->stackUnder(above);
        control->setGeometry(box);
    };
    // m_lblBG1 lies under the intro, so lblSetColor does too.
    stackUnder(c.lblSetColor, m_lblBG1);
    stackUnder(c.lblResult, m_lblAuthor);
    // Under the introduction, over the credit, which it covers where they meet: the warning is
    // the one to read.
    stackUnder(c.lblWarning1, m_txtIntro);
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        for (QWidget *control : c.ColumnOf(i))
            stackUnder(control, m_picIce);
    }
    // Save goes just under Exit and so stays beneath the intro like the rest.
    stackUnder(c.cmdSave, m_cmdExit);
}

void FrmMain::SetTabOrder()
{
    const DeferredControls &c = Deferred();
    // Tab order runs through the preview, Save, Random Ice, Exit and the tile. Then come the
    // swatches, each column's four entries, all Reset buttons, all OK buttons, and last the intro
    // and Clear.
    std::vector<QWidget *> order{m_picIce, c.cmdSave, m_cmdRandom, m_cmdExit, m_picOutput};
    order.insert(order.end(), c.picColor.begin(), c.picColor.end());
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        order.insert(order.end(), {c.txtRed[i], c.txtGreen[i], c.txtBlue[i], c.txtPercent[i]});
    }
    order.insert(order.end(), c.cmdReset.begin(), c.cmdReset.end());
    order.insert(order.end(), c.cmdSetOK.begin(), c.cmdSetOK.end());
    order.insert(order.end(), {m_txtIntro, m_cmdClear});
    // Chains each control to the next; setTabOrder with consecutive pairs builds the whole
    // sequence.
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void FrmMain::ConnectCommands()
{
    connect(m_cmdClear, &QPushButton::clicked, this, &FrmMain::cmdClear_Click);
    connect(m_cmdRandom, &QPushButton::clicked, this, &FrmMain::cmdRandom_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &FrmMain::cmdExit_Click);
}

void FrmMain::ConnectColumnCommands()
{
    const DeferredControls &c = Deferred();
    connect(c.cmdSave, &QPushButton::clicked, this, &FrmMain::cmdSave_Click);
    // Each column's buttons call the handlers named after them.
    constexpr std::array<void (FrmMain::*)(), kColumnCount> setOK{
        &FrmMain::cmdSetOK0_Click, &FrmMain::cmdSetOK1_Click, &FrmMain::cmdSetOK2_Click,
        &FrmMain::cmdSetOK3_Click, &FrmMain::cmdSetOK4_Click};
    constexpr std::array<void (FrmMain::*)(), kColumnCount> reset{
        &FrmMain::cmdReset0_Click, &FrmMain::cmdReset1_Click, &FrmMain::cmdReset2_Click,
        &FrmMain::cmdReset3_Click, &FrmMain::cmdReset4_Click};
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        // Column i's OK and Reset go to cmdSetOK<i>_Click and cmdReset<i>_Click from the two
        // tables.
        connect(c.cmdSetOK[i], &QPushButton::clicked, this, setOK[i]);
        connect(c.cmdReset[i], &QPushButton::clicked, this, reset[i]);
    }
}

void FrmMain::NameControls()
{
    // Set once at construction; UpdatePreviewMenu keeps m_picIce's description current.
    m_picIce->setAccessibleName(QStringLiteral("Preview, 8 \u00D7 8 tiles"));
    m_picOutput->setAccessibleName(QStringLiteral("Tile, 32 \u00D7 32 pixels"));
    m_picOutput->setAccessibleDescription(QStringLiteral("What Save writes"));
    m_txtIntro->setAccessibleName(QStringLiteral("Introduction"));
    m_cmdClear->setAccessibleDescription(
        QStringLiteral("Hides the introduction and shows the colour columns"));
    m_cmdRandom->setAccessibleDescription(QStringLiteral("Draws a new tile; takes time"));
    m_cmdExit->setAccessibleDescription(QStringLiteral("Ends the program"));
}

void FrmMain::NameDeferredControls()
{
    const DeferredControls &c = Deferred();
    const QString componentRule = QStringLiteral("Whole number, 0 to 255");
    for (int k = 0; k < kColumnCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const QString caption = CaptionOf(k);
        // Replaced by PaintColumnSwatch once a colour is painted.
        c.picColor[i]->setAccessibleName(QStringLiteral("%1 colour: not shown yet").arg(caption));
        c.picColor[i]->setAccessibleDescription(
            QStringLiteral("Shows the colour of the column's red, green and blue entries once OK "
                           "is pressed"));
        c.txtRed[i]->setAccessibleName(caption + QStringLiteral(" red"));
        c.txtGreen[i]->setAccessibleName(caption + QStringLiteral(" green"));
        c.txtBlue[i]->setAccessibleName(caption + QStringLiteral(" blue"));
        for (QLineEdit *component : {c.txtRed[i], c.txtGreen[i], c.txtBlue[i]})
            component->setAccessibleDescription(componentRule);
        c.txtPercent[i]->setAccessibleName(caption + QStringLiteral(" percent"));
        c.txtPercent[i]->setAccessibleDescription(
            QStringLiteral("Whole number, 0 to 100, weighed against the other columns"));

        // The captions "OK" and "Re- set" are the same in every column.
        c.cmdSetOK[i]->setAccessibleName(QStringLiteral("Apply ") + caption);
        c.cmdSetOK[i]->setAccessibleDescription(
            QStringLiteral("Shows the %1 colour in its swatch").arg(caption));
        // The Reset description lists the numbers Reset restores.
        const ColumnDefault &d = ColumnDefaults(k);
        c.cmdReset[i]->setAccessibleName(QStringLiteral("Reset %1 to default").arg(caption));
        c.cmdReset[i]->setAccessibleDescription(
            QStringLiteral("Red %1, green %2, blue %3, percent %4")
                .arg(d.red)
                .arg(d.green)
                .arg(d.blue)
                .arg(d.percent));
    }
    c.cmdSave->setAccessibleDescription(
        QStringLiteral("Saves the tile, 32 \u00D7 32 pixels, as a BMP file"));
}

QLineEdit *FrmMain::txtRed(int k) const
{
    // at() throws std::out_of_range for k outside the columns. Every accessor here makes the
    // deferred controls first if they do not exist yet.
    return Deferred().txtRed.at(static_cast<std::size_t>(k));
}
QLineEdit *FrmMain::txtGreen(int k) const
{
    return Deferred().txtGreen.at(static_cast<std::size_t>(k));
}
QLineEdit *FrmMain::txtBlue(int k) const
{
    return Deferred().txtBlue.at(static_cast<std::size_t>(k));
}
QLineEdit *FrmMain::txtPercent(int k) const
{
    return Deferred().txtPercent.at(static_cast<std::size_t>(k));
}
PictureArea *FrmMain::picColor(int k) const
{
    return Deferred().picColor.at(static_cast<std::size_t>(k));
}
QPushButton *FrmMain::cmdSave() const
{
    return Deferred().cmdSave;
}

ColorColumn FrmMain::Column(int k) const
{
    // As UTF-8, where half of a surrogate pair (a pasted pair cut short by an entry's length)
    // becomes "?": text that is not a digit, read as any other.
    return {k,
            {txtRed(k)->text().toStdString(), txtGreen(k)->text().toStdString(),
             txtBlue(k)->text().toStdString(), txtPercent(k)->text().toStdString()}};
}

void FrmMain::ShowColumnView()
{
    const DeferredControls &c = Deferred();
    // Hides the intro and Clear, and shows the column controls, the warning and Save. The preview
    // is shown by ResetCanvases.
    m_txtIntro->hide();
    c.lblSetColor->show();
    c.lblResult->show();
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        c.picColor[i]->show();
        c.txtRed[i]->show();
        c.txtGreen[i]->show();
        c.txtBlue[i]->show();
        c.txtPercent[i]->show();
    }
    for (CommandButton *ok : c.cmdSetOK)
        ok->show();
    for (CommandButton *reset : c.cmdReset)
        reset->show();
    m_cmdClear->hide();
    c.lblWarning1->show();
    c.cmdSave->show();
}

void FrmMain::ResetCanvases(RgbColor iceColour)
{
    // Leaves the recorded tile before the canvases change. The menu is then refreshed from
    // whatever m_history reports.
    m_history.Leave();
    UpdatePreviewMenu();
    m_picIce->show();
    m_picIce->SetBackColor(iceColour);
    m_picOutput->SetBackColor(iceColour);
    // Background first, then the canvases. CanvasChanged makes both areas show the new pixels.
    frostloom::ResetCanvases(Canvases(), iceColour);
    m_picIce->CanvasChanged();
    m_picOutput->CanvasChanged();
}

void FrmMain::cmdClear_Click()
{
    Run([this] {
        ShowColumnView();
        RgbColor iceColour;
        // Paints every swatch; iceColour ends as the last column's, which is the ice column's.
        for (int k = 0; k < kColumnCount; ++k) {
            iceColour = ReadColumnColor(Column(k), BlueRounding::Through32);
            PaintColumnSwatch(k, iceColour);
        }
        ResetCanvases(iceColour);
    });
}

void FrmMain::cmdRandom_Click()
{
    // Hiding the focused button would pass the focus on to Exit, where the next Space would end
    // the program; the focus comes back with the button.
    const bool hadFocus = m_cmdRandom->hasFocus();
    m_cmdRandom->hide();
    // Attempt returns the message instead of reporting it, so the button is back before any report
    // appears.
    const std::optional<QString> error = Attempt([this] {
        ShowColumnView();
        ColumnSettings settings;
        RecordedTile recorded;
        for (int k = 0; k < kColumnCount; ++k) {
            const auto i = static_cast<std::size_t>(k);
            const ColorColumn column = Column(k);
            const ColumnSetting setting = ReadColumnSetting(column);
            PaintColumnSwatch(k, setting.colour);
            settings[i] = setting;
            recorded.texts[i] = column.texts;
            recorded.colours[i] = setting.colour;
        }
        // The canvases are cleared to the ice colour before generation paints over them.
        ResetCanvases(settings[kIceColumn].colour);
        // Whatever Generate painted before an error stays, and is shown.
        const auto showCanvases = qScopeGuard([this] {
            m_picIce->CanvasChanged();
            m_picOutput->CanvasChanged();
        });
        // Cleared so that a seed from an earlier run cannot be recorded with this tile.
        m_usedSeed.reset();
        m_generator->Generate(settings, Canvases());
        // No seed was taken, so nothing is recorded and the history stays where ResetCanvases left
        // it.
        if (!m_usedSeed)
            return;
        recorded.seed = *m_usedSeed;
        // Keeps a copy of the tile's pixels for Previous and Next Tile.
        recorded.tile = Canvases().tile;
        m_history.Record(std::move(recorded));
        UpdatePreviewMenu();
    });
    // Also after an error: without the button no tile could ever be drawn again.
    m_cmdRandom->show();
    if (hadFocus)
        m_cmdRandom->setFocus();
    if (error)
        ReportError(*error);
}

void FrmMain::cmdSave_Click()
{
    Run([this] {
        std::optional<QString> answer;
        {
            // A fresh dialog each time, so it opens as laid out; it is gone before the answer
            // is used.
            FrmSave dialog(*m_place, m_reportError, this);
            // Modal. answer() is empty when the dialog is dismissed without a name, and then
            // nothing is written.
            dialog.exec();
            answer = dialog.answer();
        }
        if (!answer)
            return;
        // The name is converted with the local file encoding and made absolute; the format follows
        // the name.
        ImageFile file{PictureOf(picOutput()->picture()), FileToWrite(QFile::encodeName(*answer))};
        file.format = FormatForName(file.fileName);
        // A PNG tells which program made it and, for a tile Random Ice drew, the line that makes
        // it again. The line names the file alone: where it was saved is the user's business,
        // not something to pass on with every copy of the picture.
        file.encoding.texts =
            PictureTexts("frostloom " FROSTLOOM_VERSION, CommandLine(LastPartOf(file.fileName)));
        // A write failure becomes a PlatformError, which leaves the lambda and is reported through
        // Run.
        if (const std::optional<std::string> failure = WriteImageFiles({file}))
            throw PlatformError(QString::fromStdString(*failure));
    });
}

std::string FrmMain::FileToWrite(const QByteArray &name) const
{
    // An empty or absolute name is returned unchanged.
    if (name.isEmpty() || name.startsWith('/'))
        return name.toStdString();
    // Resolved now, against the directory the dialog left current, so that a failure names the
    // file in full.
    const QByteArray directory = m_place->CurrentDirectory();
    if (directory.isEmpty()) {
        // Lets the message name the directory that disappeared, when one is known.
        const QByteArray last = m_place->LastKnownDirectory();
        throw PlatformError(
            last.isEmpty()
                ? QStringLiteral("Cannot write \"%1\": the current directory no longer exists.")
                      .arg(ShownPath(name))
                : QStringLiteral("Cannot write \"%1\" into \"%2\": that directory no longer "
                                 "exists.")
                      .arg(ShownPath(name), ShownPath(last)));
    }
    // For example, current directory /home/a/tiles and name ice.bmp give /home/a/tiles/ice.bmp.
    return JoinPath(ByteView(directory), ByteView(name));
}

void FrmMain::SetOK(int k)
{
    // Reads the column's red, green and blue as OK does and paints only that column's swatch.
    Run([this, k] { PaintColumnSwatch(k, ReadColumnColor(Column(k), BlueRounding::Through32)); });
}

void FrmMain::Reset(int k)
{
    Run([this, k] {
        const ColumnDefault &defaults = ColumnDefaults(k);
        const ColumnTexts texts = DefaultTexts(k);
        txtRed(k)->setText(ToQString(texts.red));
        txtGreen(k)->setText(ToQString(texts.green));
        txtBlue(k)->setText(ToQString(texts.blue));
        txtPercent(k)->setText(ToQString(texts.percent));
        // The swatch is painted from the default numbers, not re-read from the texts just set.
        PaintColumnSwatch(k, MakeRgbColor(defaults.red, defaults.green, defaults.blue));
    });
}

void FrmMain::PaintColumnSwatch(int k, RgbColor colour)
{
    PaintSwatch(picColor(k)->surface(), colour);
    // Keeps the swatch's accessible name equal to what it shows, for example "<caption> colour:
    // red 10, green 120, blue 230".
    picColor(k)->setAccessibleName(QStringLiteral("%1 colour: red %2, green %3, blue %4")
                                       .arg(CaptionOf(k))
                                       .arg(int{colour.red()})
                                       .arg(int{colour.green()})
                                       .arg(int{colour.blue()}));
}

void FrmMain::CreatePreviewActions()
{
    const auto add = [this](const char *name, const QString &caption, void (FrmMain::*handler)()) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // Each action is parented to the window and calls its handler when triggered.
    m_actCopyImage =
        add("mnuCopyImage", QStringLiteral("Copy Image"), &FrmMain::mnuCopyImage_Click);
    m_actCopyCommandLine = add("mnuCopyCommandLine", QStringLiteral("Copy Command Line"),
                               &FrmMain::mnuCopyCommandLine_Click);
    m_actPreviousTile =
        add("mnuPreviousTile", QStringLiteral("Previous Tile"), &FrmMain::mnuPreviousTile_Click);
    m_actNextTile = add("mnuNextTile", QStringLiteral("Next Tile"), &FrmMain::mnuNextTile_Click);
    // Ctrl+Z steps back through the recorded tiles and Ctrl+Shift+Z steps forward.
    m_actPreviousTile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_actNextTile->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // The window's too, so that the keys work with the menu closed.
    for (QAction *action : {m_actPreviousTile, m_actNextTile}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    // The filter opens the menu from the preview by right click, the menu key or Shift+F10.
    m_picIce->installEventFilter(this);
}

QMenu *FrmMain::previewMenu()
{
    // Made the first time it is asked for: nothing of it is seen before the first frame.
    if (m_mnuPreview == nullptr) {
        // Parented to the window, so it lives as long as the window. The four actions are the ones
        // CreatePreviewActions made.
        m_mnuPreview = new QMenu(this);
        m_mnuPreview->setObjectName(QStringLiteral("mnuPreview"));
        // Where an item cannot act, its tip says why.
        m_mnuPreview->setToolTipsVisible(true);
        m_mnuPreview->addAction(m_actCopyImage);
        m_mnuPreview->addAction(m_actCopyCommandLine);
        m_mnuPreview->addSeparator();
        m_mnuPreview->addAction(m_actPreviousTile);
        m_mnuPreview->addAction(m_actNextTile);
    }
    return m_mnuPreview;
}

void FrmMain::UpdatePreviewMenu()
{
    // Copy Command Line needs a recorded tile on show; Previous and Next follow the history's
    // position.
    const bool drawn = m_history.Shown() != nullptr;
    m_actCopyCommandLine->setEnabled(drawn);
    const QString reason =
        drawn ? QString()
              : QStringLiteral("Only a tile that Random Ice drew to its end has a command line");
    m_actCopyCommandLine->setToolTip(reason);
    m_actCopyCommandLine->setStatusTip(reason);
    m_actPreviousTile->setEnabled(m_history.CanGoBack());
    m_actNextTile->setEnabled(m_history.CanGoForward());
    // A menu item carries no description of its own for screen readers, so the preview, which
    // names the menu, tells why the item is unavailable.
    QString description =
        QStringLiteral("The tile repeated 8 \u00D7 8 times, 256 \u00D7 256 pixels. Context menu: "
                       "Copy Image, Copy Command Line, Previous Tile, Next Tile");
    if (!drawn)
        description += QStringLiteral(". Copy Command Line is unavailable: ") + reason.toLower();
    m_picIce->setAccessibleDescription(description);
}

bool FrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Two sources are watched here: the platform window until its first real expose, and m_picIce.
    if (m_awaitingFirstFrame && watched == windowHandle() && event->type() == QEvent::Expose
        && windowHandle()->isExposed()) {
        m_awaitingFirstFrame = false;
        watched->removeEventFilter(this);
        // Made on the loop's next turn, once this expose has painted the first frame and sent
        // it to the screen, so that they hold up nothing of it. Whatever needs one sooner makes
        // them through Deferred().
        QTimer::singleShot(0, this, [this] { Run([this] { Deferred(); }); });
        // Not consumed: the expose must still reach Qt to paint the first frame.
        return false;
    }
    if (watched != m_picIce)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ContextMenu) {
        const auto *request = static_cast<QContextMenuEvent *>(event);
        // From the keyboard the point is no place the user chose: the menu opens on the preview.
        OpenPreviewMenu(request->reason() == QContextMenuEvent::Mouse
                            ? request->globalPos()
                            : m_picIce->mapToGlobal(m_picIce->rect().center()));
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift+F10 opens the same menu at the preview's centre.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            OpenPreviewMenu(m_picIce->mapToGlobal(m_picIce->rect().center()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmMain::OpenPreviewMenu(const QPoint &globalPos)
{
    Run([this, &globalPos] {
        // Refreshed just before opening, so the items match the history at that moment.
        UpdatePreviewMenu();
        previewMenu()->popup(globalPos);
    });
}

void FrmMain::mnuCopyImage_Click()
{
    // Copies the 32 × 32 tile, not the preview.
    Run([this] { PutClipboardImage(picOutput()->picture()); });
}

void FrmMain::mnuCopyCommandLine_Click()
{
    Run([this] {
        // Nothing is copied when no drawn tile is on show.
        if (const std::optional<std::string> line = CommandLine())
            PutClipboardText(QString::fromStdString(*line));
    });
}

void FrmMain::mnuPreviousTile_Click()
{
    Run([this] {
        // Moves and shows only where the history allows. The menu is refreshed in either case.
        if (m_history.CanGoBack())
            ShowRecordedTile(m_history.Back());
        UpdatePreviewMenu();
    });
}

void FrmMain::mnuNextTile_Click()
{
    Run([this] {
        if (m_history.CanGoForward())
            ShowRecordedTile(m_history.Forward());
        UpdatePreviewMenu();
    });
}

void FrmMain::ShowRecordedTile(const RecordedTile &recorded)
{
    // Restores each column's texts and swatch as recorded, then the ice background on both areas.
    for (int k = 0; k < kColumnCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const ColumnTexts &texts = recorded.texts[i];
        txtRed(k)->setText(ToQString(texts.red));
        txtGreen(k)->setText(ToQString(texts.green));
        txtBlue(k)->setText(ToQString(texts.blue));
        txtPercent(k)->setText(ToQString(texts.percent));
        PaintColumnSwatch(k, recorded.colours[i]);
    }
    const RgbColor ice = recorded.colours[kIceColumn];
    m_picIce->SetBackColor(ice);
    m_picOutput->SetBackColor(ice);
    // Copied into the canvas's own pixels, which the picture areas show in place.
    IceCanvases &canvases = Canvases();
    // Row by row into the tile canvas the areas already show. The preview is then rebuilt from the
    // tile.
    for (int y = 0; y < kTileSize; ++y)
        std::ranges::copy(recorded.tile.row(y), canvases.tile.row(y).begin());
    CopyTileToPreview(canvases.tile, canvases.preview);
    m_picIce->CanvasChanged();
    m_picOutput->CanvasChanged();
}

std::optional<std::string> FrmMain::CommandLine(const std::string &tileFile) const
{
    // Empty when no recorded tile is shown, as after Clear or a run that took no seed.
    const RecordedTile *shown = m_history.Shown();
    if (shown == nullptr)
        return std::nullopt;
    GenOptions options;
    options.columns = shown->texts;
    // Builds the command from the recorded texts and seed, naming tileFile as the output.
    return RemakeCommand(options, shown->seed, tileFile, std::nullopt);
}

void FrmMain::cmdExit_Click()
{
    Run([this] {
        // Closes the window, then ends the event loop with status 0.
        close();
        QCoreApplication::exit(0);
    });
}

void FrmMain::Run(const std::function<void()> &steps)
{
    // Every command goes through here; a message from Attempt is reported with the window as
    // parent.
    if (const std::optional<QString> error = Attempt(steps))
        ReportError(*error);
}

void FrmMain::ReportError(const QString &message)
{
    // Goes to the reporter fixed in the constructor: the one given, or message boxes.
    m_reportError(this, message);
}

} // namespace frostloom

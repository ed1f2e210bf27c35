#pragma once

#include "canvas.h"
#include "colorcolumn.h"
#include "commanderror.h"
#include "icegenerator.h"
#include "randomsource.h"
#include "tilehistory.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace frostloom {

class CommandButton;
class CurrentPlace;
class PictureArea;

// What the window draws on and reports through; tests put in their own.
struct MainWindowServices
{
    RandomSource *random = nullptr;  // none: the window's own built-in source
    IceGenerator::SeedSupplier seed; // none: the time of day
    ErrorReporter reportError;       // none: a modal message box
    CurrentPlace *place = nullptr;   // none: the process's own drives and directories
};

// The main window: the introduction, the five colour columns, the preview and the commands.
// Every control stands where it was laid out and keeps its place and size whatever happens to
// the window. The entry texts are the only store of the settings: each command reads them
// afresh. The controls hidden at start, but for the preview and the tile, are made just after
// the first frame is shown, or sooner by whatever uses one of them first.
class FrmMain : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = 585;
    static constexpr int kClientHeight = 373;

    explicit FrmMain(MainWindowServices services = {}, QWidget *parent = nullptr);
    ~FrmMain() override;

    QLineEdit *txtRed(int k) const;
    QLineEdit *txtGreen(int k) const;
    QLineEdit *txtBlue(int k) const;
    QLineEdit *txtPercent(int k) const;
    PictureArea *picColor(int k) const;
    // The preview and the tile, showing the canvases.
    PictureArea *picIce() const;
    PictureArea *picOutput() const;
    QPushButton *cmdSave() const;

    // The tile and its preview, as the last command left them.
    const IceCanvases &canvases() const { return Canvases(); }

    // The column as its entries now read.
    ColorColumn Column(int k) const;

    // The preview's menu and its commands; the history ones also take Ctrl+Z and Ctrl+Shift+Z
    // anywhere in the window but in an entry, where those keys undo and redo the typing.
    // The preview's context menu, made on first use.
    QMenu *previewMenu();
    QAction *copyImageAction() const { return m_actCopyImage; }
    QAction *copyCommandLineAction() const { return m_actCopyCommandLine; }
    QAction *previousTileAction() const { return m_actPreviousTile; }
    QAction *nextTileAction() const { return m_actNextTile; }

    // The name a copied command line writes its tile under.
    static constexpr const char *kCommandLineTile = "Ice01.png";

    // The frostloom-gen command line that makes the shown tile again, with the columns it was
    // drawn from, writing it under tileFile; none while the tile was not drawn whole by Random
    // Ice (a plain tile from Clear Intro, or one whose drawing failed). It holds only with the
    // window's own random source, which frostloom-gen shares.
    std::optional<std::string> CommandLine(const std::string &tileFile = kCommandLineTile) const;

    // The columns and the commands in place of the introduction; the commands that draw show
    // them first.
    void ShowColumnView();

public slots:
    // The commands. None lets an exception out: each failure is shown, and the window goes on.
    void cmdClear_Click();
    void cmdRandom_Click();
    void cmdSave_Click();
    void cmdExit_Click();

    void cmdSetOK0_Click() { SetOK(0); }
    void cmdSetOK1_Click() { SetOK(1); }
    void cmdSetOK2_Click() { SetOK(2); }
    void cmdSetOK3_Click() { SetOK(3); }
    void cmdSetOK4_Click() { SetOK(4); }

    void cmdReset0_Click() { Reset(0); }
    void cmdReset1_Click() { Reset(1); }
    void cmdReset2_Click() { Reset(2); }
    void cmdReset3_Click() { Reset(3); }
    void cmdReset4_Click() { Reset(4); }

    // The preview's menu at a point on the screen, and its commands.
    void OpenPreviewMenu(const QPoint &globalPos);
    void mnuCopyImage_Click();
    void mnuCopyCommandLine_Click();
    void mnuPreviousTile_Click();
    void mnuNextTile_Click();

protected:
    // The preview's menu from a right-click, the menu key or Shift+F10 on the preview; and the
    // window's first frame, which the controls it does not show follow.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The controls made after the first frame; only Deferred() reaches them.
    struct DeferredControls;

    // Those controls, made first if they are not yet.
    DeferredControls &Deferred() const;
    // The canvases, made and shown in their picture areas the first time anything needs them:
    // no frame shows them before a command, and the preview's 256 KiB are not touched until then.
    IceCanvases &Canvases() const;
    void MakeDeferredControls();
    void CreateControls();
    void CreateDeferredControls(DeferredControls &made);
    // Puts each control made late where the layout made it, under those made after it.
    void StackDeferredControls();
    void SetTabOrder();
    void ConnectCommands();
    void ConnectColumnCommands();
    // What a screen reader says of each control: the captions alone cannot tell the five
    // columns' entries and buttons apart.
    void NameControls();
    void NameDeferredControls();
    void CreatePreviewActions();
    // Enables what can act on the shown tile, and says why Copy Command Line cannot.
    void UpdatePreviewMenu();

    void SetOK(int k);
    void Reset(int k);
    // Paints the swatch of column k and names the colour it now shows.
    void PaintColumnSwatch(int k, RgbColor colour);

    // Shows the preview, then fills the preview and the tile with the ice colour; the tile
    // shown from then on is none of the history's.
    void ResetCanvases(RgbColor iceColour);
    // Puts back a recorded tile on both canvases, with its columns' texts and swatches.
    void ShowRecordedTile(const RecordedTile &recorded);

    // The file a name typed into the save dialog stands for, as the system's bytes: made absolute
    // against the current directory. Throws PlatformError naming the directory when that has
    // been removed, so that nothing is written elsewhere.
    std::string FileToWrite(const QByteArray &name) const;

    // One command's steps, its failure shown.
    void Run(const std::function<void()> &steps);
    void ReportError(const QString &message);

    std::unique_ptr<BuiltinRandomSource> m_ownRandom;
    // Only Canvases() reaches them.
    mutable std::unique_ptr<IceCanvases> m_canvases;
    std::unique_ptr<IceGenerator> m_generator;
    // The seed the generator last asked for, taken on its way to the generator.
    std::optional<float> m_usedSeed;
    TileHistory m_history;
    ErrorReporter m_reportError;
    CurrentPlace *m_place = nullptr;

    QPlainTextEdit *m_txtIntro = nullptr;
    QLabel *m_lblWarning2 = nullptr;
    QLabel *m_lblAuthor = nullptr;
    // The lowest control made at start but the note under Random Ice.
    QLabel *m_lblBG1 = nullptr;
    QFrame *m_line1 = nullptr;
    // Made at start although hidden: the preview's actions and their shortcuts act on them.
    PictureArea *m_picIce = nullptr;
    PictureArea *m_picOutput = nullptr;
    CommandButton *m_cmdClear = nullptr;
    CommandButton *m_cmdRandom = nullptr;
    CommandButton *m_cmdExit = nullptr;
    std::unique_ptr<DeferredControls> m_deferred;
    bool m_awaitingFirstFrame = false;
    QMenu *m_mnuPreview = nullptr;
    QAction *m_actCopyImage = nullptr;
    QAction *m_actCopyCommandLine = nullptr;
    QAction *m_actPreviousTile = nullptr;
    QAction *m_actNextTile = nullptr;
};

} // namespace frostloom

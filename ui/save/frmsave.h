#pragma once

#include "commanderror.h"

#include <QDialog>
#include <QPoint>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace frostloom {

class CurrentPlace;
class DirectoryList;
class DriveList;

// The save dialog. Its answer is answer(); other programs hear it through the system clipboard,
// where Save leaves the typed file name, unaltered, and Cancel the cancel word. Every pick in its
// drive and directory lists makes that drive and directory the process's current ones at once,
// and they stay so. No exception leaves its commands: each failure is shown and the dialog stays.
class FrmSave : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = 474;
    static constexpr int kClientHeight = 438;
    // Where the client area's top-left corner opens on the screen, wherever the main window is;
    // moved just enough where the whole dialog would not fit on the main window's screen there.
    static constexpr QPoint kClientPlace{171, 96};

    static QString CancelWord() { return QStringLiteral("AbortSaving"); }
    static QString DefaultFileName() { return QStringLiteral("Ice01.bmp"); }

    FrmSave(CurrentPlace &place, ErrorReporter reportError, QWidget *parent = nullptr);
    ~FrmSave() override;

    DriveList *drvList() const { return m_drvList; }
    DirectoryList *dirList() const { return m_dirList; }
    QLineEdit *txtFilName() const { return m_txtFilName; }
    QLabel *lblDirs() const { return m_lblDirs; }
    QPushButton *cmdSave() const;
    QPushButton *cmdCancel() const;

    // The file name as typed, once Save closed the dialog; nothing while it is open and after
    // Cancel, Escape or the close box. A name typed as exactly the cancel word is nothing too,
    // since whoever reads the clipboard cannot tell it from Cancel.
    std::optional<QString> answer() const { return m_answer; }

public slots:
    void drvList_Change();
    void dirList_Change();
    void cmdSave_Click();
    void cmdCancel_Click();

    // Closing by the window frame or Escape: the same as Cancel, the cancel word on the clipboard
    // included, so that whoever reads it hears of every way the dialog ends.
    void reject() override;

private:
    void CreateControls();
    // Closes the dialog with its answer, after offering the clipboard's text to other programs.
    void Answer(std::optional<QString> answer, const QString &clipboardText, DialogCode code);
    void Report(const std::optional<QString> &error);

    CurrentPlace &m_place;
    ErrorReporter m_reportError;
    DriveList *m_drvList = nullptr;
    DirectoryList *m_dirList = nullptr;
    QLineEdit *m_txtFilName = nullptr;
    QLabel *m_lblDirs = nullptr;
    QPushButton *m_cmdSave = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    std::optional<QString> m_answer;
};

} // namespace frostloom

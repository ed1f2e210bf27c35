#pragma once

#include "commanderror.h"

#include <QDialog>
#include <QPoint>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace frostloom {

class CurrentPlace;
class DirectoryList;
class DriveList;

// The save dialog. It answers through the system clipboard only: Save leaves the typed file
// name there, unaltered, Cancel leaves the cancel word. Every pick in its drive and directory
// lists makes that drive and directory the process's current ones at once, and they stay so.
class FrmSave : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = 474;
    static constexpr int kClientHeight = 438;
    // Where the client area's top-left corner opens on the screen, wherever the main window is.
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

public slots:
    void drvList_Change();
    void dirList_Change();
    void cmdSave_Click();
    void cmdCancel_Click();

    // Closing by the window frame or Escape: the same as Cancel, so that the Save command never
    // takes whatever another program left on the clipboard for a file name.
    void reject() override;

private:
    void CreateControls();
    void Report(const std::optional<QString> &error);

    CurrentPlace &m_place;
    ErrorReporter m_reportError;
    DriveList *m_drvList = nullptr;
    DirectoryList *m_dirList = nullptr;
    QLineEdit *m_txtFilName = nullptr;
    QLabel *m_lblDirs = nullptr;
    QPushButton *m_cmdSave = nullptr;
    QPushButton *m_cmdCancel = nullptr;
};

} // namespace frostloom

#pragma once

#include <QDialog>

class TDM_Public;
class QLineEdit;
class QTimer;

// Backup and restore of the embedded database file of the data module it is given. The dialog
// closes the module's connection while it is open, so the file is not in use, and opens a new
// connection when it closes, whichever way it closes. One dialog serves both modes; the mode sets
// the captions and which action and browse buttons are visible. The dialog is accepted only when
// its backup or restore succeeded; every other way of closing it rejects it.
class Tfrm_databack : public QDialog {
    Q_OBJECT

public:
    enum class Mode { Backup, Restore };

    Tfrm_databack(Mode mode, TDM_Public& dataModule, QWidget* parent = nullptr);
    ~Tfrm_databack() override;

    Mode mode() const { return m_mode; }

    void BackupBrowseClick();
    void RestoreBrowseClick();
    void BackupClick();
    void RestoreClick();
    void CancelClick();

public Q_SLOTS:
    void done(int result) override;

private:
    void reopenConnection();

    Mode m_mode;
    TDM_Public& m_dataModule;
    bool m_holdsConnectionClosed = false;

    QLineEdit* m_pathEdit = nullptr;
    QTimer* m_clock = nullptr;
};

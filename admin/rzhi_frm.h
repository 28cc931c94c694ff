#pragma once

#include "db/query.h"
#include "shell/grid_query.h"

#include <QDialog>

class DataGrid;
class DateEdit;
class QComboBox;
class QGroupBox;
class QPushButton;
class QToolButton;

// The operation log viewer: the log rows of a date range, narrowed to a work number and a
// nature, sorted by title clicks and exported; and the deletion of log rows by the same kind
// of conditions. The viewer itself writes nothing to the log.
class Tfrm_option_system_rz : public QDialog {
    Q_OBJECT

public:
    // Its statements run on the connection given.
    Tfrm_option_system_rz(QWidget* parent, const db::Connection& connection);
    ~Tfrm_option_system_rz() override;

    // 刷新下面条件记录: the rows of the query panel's conditions.
    void QueryClick();
    // 导出EXCEL: the selected rows, or all, to a file the user chooses.
    void ExportClick();
    // 删除日志: shows the delete panel with the range from 60 to 30 days ago.
    void DeleteLogClick();
    // 删 除 and 取 消 of the delete panel.
    void DeleteClick();
    void CancelDeleteClick();
    void ExitClick();

private:
    void fillWorkNumbers();

    QToolButton* m_exitButton = nullptr;
    QToolButton* m_queryButton = nullptr;
    QToolButton* m_exportButton = nullptr;
    QToolButton* m_deleteLogButton = nullptr;

    DateEdit* m_fromDate = nullptr;
    DateEdit* m_toDate = nullptr;
    QComboBox* m_workNoBox = nullptr;
    QComboBox* m_natureBox = nullptr;

    DataGrid* m_grid = nullptr;
    GridQuery m_list;

    QGroupBox* m_deletePanel = nullptr;
    DateEdit* m_deleteFromDate = nullptr;
    DateEdit* m_deleteToDate = nullptr;
    QComboBox* m_deleteNatureBox = nullptr;
    QComboBox* m_deleteWorkNoBox = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_cancelDeleteButton = nullptr;
};

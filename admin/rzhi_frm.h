#pragma once

#include "db/query.h"
#include "shell/grid_query.h"

#include <QDialog>

class DataGrid;
class DateEdit;
class QComboBox;
class QGroupBox;
class QToolButton;

// The date range, work number and nature a panel of the log viewer chooses rows by.
struct LogConditions {
    DateEdit* from = nullptr;
    DateEdit* to = nullptr;
    QComboBox* workNo = nullptr;
    QComboBox* nature = nullptr;
};

// The operation log viewer: the log rows of a date range, narrowed to a work number and a
// nature, sorted by title clicks and exported; and the deletion of log rows by the same kind
// of conditions. The viewer itself writes nothing to the log.
class Tfrm_option_system_rz : public QDialog {
    Q_OBJECT

public:
    // Its statements run on the connection given.
    Tfrm_option_system_rz(QWidget* parent, const db::Connection& connection);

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
    QToolButton* m_deleteLogButton = nullptr;
    LogConditions m_query;
    DataGrid* m_grid = nullptr;
    GridQuery m_list;
    QGroupBox* m_deletePanel = nullptr;
    LogConditions m_delete;
};

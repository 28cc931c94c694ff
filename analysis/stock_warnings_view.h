#pragma once

#include "platform/grid/grid_model.h"
#include "store/product_lookups.h"

#include <QHash>
#include <QObject>

#include <optional>

class DataGrid;
class PeriodQueryPanel;
class QAction;
class QCheckBox;
class QMenu;
class TMb_Public_Unit;

namespace db {
class Query;
}

// The stock warnings of a stock list: rows whose 库存数量 is negative, or at or below the
// product's minimum stock, drawn in the warning colour; a check box "只显示预警商品" in the
// query panel that lists only those; and the grid's right-click menu that sets the minimum of
// the selected rows ("设置库存下限…") or clears it ("清除库存下限"). Changes are logged.
//
// The screen asks it for its list statement (ListSql) and reloads the minimums with each query.
class StockWarningsView : public QObject {
    Q_OBJECT

public:
    StockWarningsView(TMb_Public_Unit* screen, DataGrid* grid, PeriodQueryPanel* panel,
                      db::Query& query);
    ~StockWarningsView() override;

    // The stock statement, or only its warned rows while the check box is checked.
    QString ListSql(const QString& stockSql) const;
    // Reads the minimums again (each query does).
    void LoadMinimums();
    // Whether a row of the grid is warned, and the row's minimum.
    bool IsWarned(int row) const;
    std::optional<double> MinimumOf(int row) const;
    // The warning colour of a warned row's cells.
    void Style(int row, CellStyle& style) const;

    // The minimum for the selected rows, asked in a dialog; false when cancelled or nothing is
    // selected. Clearing asks first.
    bool SetMinimumStock();
    bool ClearMinimumStock();

    QCheckBox* CheckBox1; // 只显示预警商品
    QMenu* PopupMenuStock;
    QAction* SetMinimumAction;
    QAction* ClearMinimumAction;

Q_SIGNALS:
    // The minimums were changed: the list should be shown again.
    void minimumsChanged();

private:
    // Logs a change of the minimums, reads them again and tells the screen.
    void changed(const QString& logText);

    TMb_Public_Unit* m_screen;
    DataGrid* m_grid;
    db::Query& m_query;
    QHash<QString, double> m_minimums;
};

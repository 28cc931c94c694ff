#pragma once

#include "business/period_list_screen.h"
#include "store/line_requests.h"
#include "store/product_ledger_statements.h"

#include <vector>

class QLabel;

// 明细账: every purchase and sales line of one product, oldest first, with the quantity in (+)
// and out (−), price, amount and the stock after each line. Opened from a row of the stock
// view, the product profit screen or the customer statement (ShowLedger), with the period and
// person boxes of that screen, which stay changeable on the docked query panel. Under the grid
// the totals of the listed lines (DBGridEh2), by the names of the screen it came from, so that
// they can be read against its row. 定位 asks for the purchase or sales list of the current
// line (lineListRequested). A read-only screen: only the export writes its log row.
class Tfrm_mxz : public PeriodListScreen {
    Q_OBJECT

public:
    explicit Tfrm_mxz(const LoginState& login, QWidget* parent = nullptr);

    // Shows the ledger of the requested product: the request's period and person boxes on the
    // panel, the lines listed and the request's line selected. False when the product is not
    // known (a statement line without a sales line) or the period cannot be read.
    bool ShowLedger(const ProductLedgerRequest& request);

    const product_ledger::Product& ShownProduct() const { return m_product; }
    const product_ledger::Totals& ShownTotals() const { return m_totals; }

    // 查询: the lines for the panel's period and person boxes. A year or month that is not a
    // number, or a statement the database refuses, empties the list and shows the query error.
    bool LbButton9Click() override;
    // 所有记录: all time, person boxes emptied, then 查询.
    bool LbButton4Click() override;
    // 定位: the purchase or sales list on the current line.
    bool LbButton12Click();
    // A double click or Enter on a line: 定位.
    void DBGridEh1DblClick() override { LbButton12Click(); }

    std::vector<GridColumn> ListColumns() const override;

protected:
    // The export's log module: the ledger and its product.
    QString ExportModule() const override;

    LbButton* LbButton12;
    DataGrid* DBGridEh2;
    QLabel* m_productTitle;

private:
    void showTotals();

    product_ledger::Product m_product;
    // The request shown: which lines the person boxes reach, and the owner filters.
    ProductLedgerRequest m_request;
    product_ledger::Totals m_totals;
};

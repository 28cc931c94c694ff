#pragma once

#include "db/query.h"
#include "store/line_requests.h"
#include "store/product_lookups.h"

#include <QString>

#include <optional>

// The statements of the 明细账 (product ledger): every purchase and sales line of one product,
// oldest first, with a running stock. Pure functions: the text with ? placeholders and the
// values in order.
namespace product_ledger {

// A product by its key, as the stock view lists it.
using Product = ProductKey;

// Which of the product's lines are listed: those of the period that pass the person boxes,
// where the boxes reach (persons), as the screen that asked counted them.
struct Filter {
    ListPeriod period = {};
    QString partner = {};
    QString owner = {};
    ProductLedgerRequest::Persons persons = ProductLedgerRequest::Persons::None;
    // The owner filters of the login, " and 进货人=?" and " and 出货人=?", or empty.
    db::Statement purchaseOwnerFilter = {};
    db::Statement salesOwnerFilter = {};
};

// The lines of the product, oldest first (by date, then number; purchases before sales on the
// same number), with its opening stock (类型 "期初", in) and the adjustments of posted stock counts
// (类型 盘盈 in, 盘亏 out, 编号 the count's number, 往来单位 "库存盘点", 单价 and 金额 at the cost
// it was posted at): 日期, 类型, 编号, 往来单位 (supplier or customer), 经手人 (purchase owner or
// seller), 入库数量 (stock-in and sales returns, positive), 出库数量 (purchase returns and sales,
// negative), 单价, 金额 (a sale's value: what was paid plus what is owed) and 结存数量, the stock
// after the line. The running stock counts every line of the product, listed or not, so that it is
// the true stock after each listed line; after the last line of all it equals the stock view's
// 库存数量. A year or month that is not a number throws db::SqlError.
db::Statement LinesSql(const db::SqlDialect& dialect, const Product& product, const Filter& filter);

// The product of a line of a line table (Tab_xsch, Tab_Cgjh), by its number; none when no line
// has that number.
std::optional<Product> ProductOfLine(db::Query& query, const QString& table, const QString& number);

// The sums of the listed lines, by the names of the screens the ledger opens from.
struct Totals {
    double purchasedIn = 0;     // 采购进货数 of the stock view (stock-in)
    double purchaseReturns = 0; // 采购退货数
    double soldOut = 0;         // 销售出货数 of the stock view (sales)
    double salesReturns = 0;    // 销售退货数
    double purchaseAmount = 0;  // net amount bought: stock-in less purchase returns
    double salesAmount = 0;     // net value sold: sales less sales returns
    // Net quantities, as the product profit screen shows them.
    double netPurchased() const { return purchasedIn - purchaseReturns; }
    double netSold() const { return soldOut - salesReturns; }
};
// Adds one listed line (its 类型, 入库数量, 出库数量 and 金额) to the totals. The opening stock
// ("期初") is no purchase: it adds to none of them (the running stock holds it).
void AddLine(Totals& totals, const QString& type, double in, double out, double amount);

} // namespace product_ledger

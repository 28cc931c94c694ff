#pragma once

#include "db/query.h"
#include "store/list_period.h"

#include <QDate>
#include <QString>

// What a list screen asks the main window for about the lines of one product.

// The 明细账 of one product: every purchase and sales line of it, with the period (and the
// person boxes) of the screen that asked, so that its totals equal the row it came from.
struct ProductLedgerRequest {
    // Which lines the person boxes reach, as on the screen that asked: none (the customer
    // statement), the sales lines only (product profit) or both tables (the stock view).
    enum class Persons { None, SalesOnly, Both };

    QString category; // 商品大类
    QString name;     // 商品名称
    QString spec;     // 规格
    QString code;     // 商品编码
    // A line to select once the ledger is shown (the customer statement's document), or empty.
    QString number = {};
    // The line table of that line (Tab_xsch, Tab_Cgjh).
    QString numberTable = QStringLiteral("Tab_xsch");
    ListPeriod period = {};
    QString partner = {};
    QString owner = {};
    Persons persons = Persons::None;
    // The owner filters of the login (" and 进货人=?", " and 出货人=?") when the screen that
    // asked lists only the user's own lines (the customer statement): the ledger then lists only
    // those too. Empty: every line.
    db::Statement purchaseOwnerFilter = {};
    db::Statement salesOwnerFilter = {};
    // The right of the screen that asked; the ledger opens only for a user who holds it.
    QString right = {};
};

// The 明细账 asked for from a row of a screen: what the row names (a product, or a line), over
// the period the screen queried and behind the screen's right; a screen that lists only the
// user's own lines passes on its owner filters, so that the ledger lists only those too.
inline ProductLedgerRequest LedgerRequestOfRow(ProductLedgerRequest what, const ListPeriod& period,
                                               const QString& right,
                                               const db::Statement& purchaseOwnerFilter = {},
                                               const db::Statement& salesOwnerFilter = {}) {
    what.period = period;
    what.right = right;
    what.purchaseOwnerFilter = purchaseOwnerFilter;
    what.salesOwnerFilter = salesOwnerFilter;
    return what;
}

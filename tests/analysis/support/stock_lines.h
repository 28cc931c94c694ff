#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace testing {
class AppFixture;
}

namespace stock {

// The four line types.
inline const QString kIn = QStringLiteral("采购入库");
inline const QString kPurchaseReturn = QStringLiteral("采购退货");
inline const QString kOut = QStringLiteral("销售出库");
inline const QString kSalesReturn = QStringLiteral("销售退库");

// One purchase or sales line, written straight into Tab_Cgjh or Tab_xsch (the kind decides).
// partner is the supplier of a purchase line and the customer of a sales line; owner the
// purchase owner or the seller. A missing partner or owner is written as NULL.
struct Line {
    QString kind = QStringLiteral("采购入库");
    double quantity = 1;
    double amount = -1; // -1: 10 per piece
    QDate date = QDate(2007, 8, 15);
    QString code = QStringLiteral("A1");
    std::optional<QString> partner = QStringLiteral("张三超市");
    std::optional<QString> owner = QStringLiteral("888(系统管理员)");
    QString name = QStringLiteral("饼干");
    QString spec = QStringLiteral("500g");
    QString category = QStringLiteral("食品类");
    double debt = 0; // 欠款金额 of the line; its amount is then what was paid
};
void addLine(testing::AppFixture& app, const Line& line);

bool isPurchase(const QString& kind);

// What a line is worth in profit, result and ledger: a purchase (采购入库) or a sale (销售出库)
// what was paid and what is owed, a return what was paid back.
double valueOf(const Line& line);

// The worked case of one product, all on 15 August 2007: purchases 10, purchase returns 2,
// sales 5, sales returns 1; stock 4.
void addWorkedCase(testing::AppFixture& app, const QString& code = QStringLiteral("A1"));

} // namespace stock

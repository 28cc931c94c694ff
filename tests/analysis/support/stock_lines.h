#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace testing {
class AppFixture;
}

namespace stock {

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
};
void addLine(testing::AppFixture& app, const Line& line);

bool isPurchase(const QString& kind);

} // namespace stock

#pragma once

#include "store/login_state.h"
#include "store/product_lookups.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

namespace db {
class Query;
}

// Stock counts (库存盘点) as the screen and other programs run them: starting a count,
// recording counted quantities, posting and reversing it, cancelling it. Every change that
// touches several rows runs in one transaction with its one log row; statement errors throw
// db::SqlError. The statements are in store/stock_count_statements.h.
namespace stock_count {

// What a count covers: every product of the purchase lines, those of one category, or a list
// of products (the rows selected in the stock view).
struct Scope {
    enum class Kind { All, Category, Products };
    Kind kind = Kind::All;
    QString category = {};
    QList<ProductKey> products = {};
};
// The scope as the count's 范围 shows it: "全部商品", "商品大类：<category>", "所选商品<n>种".
QString ScopeText(const Scope& scope);

// Starts a count for the login's user: its number (PD + date + running number), or empty when
// the scope holds no product (nothing is written then).
QString StartCount(const LoginState& login, const Scope& scope, bool blind, db::Query& query);

// A counted quantity as typed: a number of 0 or more with at most 4 decimals. None, with the
// reason in error, for an empty, non-numeric or negative text.
std::optional<double> ParseCountedQuantity(const QString& text, QString* error);

// What posting did. Not posted: the count was no longer counting when this computer came to
// post it (another computer posted or cancelled it first); state is its state then.
struct PostResult {
    bool posted = false;
    QString state;
    int gains = 0;
    int losses = 0;
};
// Posts a count: its state, the book quantity and unit cost of every counted row taken at this
// moment, and one adjustment line per counted product whose count differs from its book
// quantity (uncounted products and products with no purchase line left are left alone), in
// one transaction with one log row.
PostResult PostCount(const LoginState& login, const QString& number, db::Query& query);

// What a reversal did. Not reversed: the count was not posted (state), or a later posted count
// of one of its products depends on it (dependentCount).
struct ReverseResult {
    bool reversed = false;
    QString state;
    QString dependentCount;
};
// Reverses a posted count as a whole: its adjustment lines are deleted and it is counting
// again, in one transaction with one log row.
ReverseResult ReverseCount(const LoginState& login, const QString& number, db::Query& query);

// Cancels a count that is counting; false when it no longer was.
bool CancelCount(const LoginState& login, const QString& number, db::Query& query);

// The state of a count (empty for no such count).
QString StateOf(const QString& number, db::Query& query);

// One row of a count: its 序号, its product, the counted quantity (none while not counted) and
// the book quantity.
struct CountLine {
    int row = 0;
    ProductKey product;
    std::optional<double> counted;
    double book = 0;
};
// A count as it is in the database: its head (an empty state: no such count), its rows in the
// order of the count sheet and the codes scanned into it that none of its products carries,
// with how often each was scanned.
struct Count {
    QString state;
    QString scope;
    bool blind = false;
    QString counter;
    QDate startDate;
    QString startTime;
    QList<CountLine> lines;
    QMap<QString, int> unknownCodes;
    // The first line of each product code, for scanning.
    QHash<QString, int> lineOfCode;

    int uncounted() const;
    // The rows of the list: 序号, 商品大类, 商品名称, 规格, 商品编码, 账面数量, 盘点数量 and
    // 差异数量, the last two without value while not counted; hideBook leaves the book quantity and
    // the difference without value.
    QList<QVariantList> listRows(bool hideBook) const;
};
Count ReadCount(const QString& number, db::Query& query);

// Scans not yet written: what each row (by 序号) gained and the unknown codes in the order
// scanned.
struct Scans {
    QMap<int, int> gained;
    QStringList unknownCodes;
    bool isEmpty() const { return gained.isEmpty() && unknownCodes.isEmpty(); }
};
// A scanned code, kept among the scans: the first line of the product that carries it counts 1
// more and its index is answered; a code that no product of the count carries is counted among
// its unknown codes (-1).
int Scan(const QString& code, Count& count, Scans& scans);
// Writes a burst of scans in one transaction. False, with nothing of the burst written, when
// the count is no longer counting (another computer posted or cancelled it).
bool WriteScans(const QString& number, const Scans& scans, db::Query& query);

// A product as the count's messages name it: "<name> <规格> [<code>]".
QString ProductText(const ProductKey& product);
// A quantity as the count's messages write it.
QString QuantityText(double value);

// The question before posting a count: the number, how many of its products are not counted
// (they are not adjusted), and the counted products whose book quantity changed since they
// were counted or that were deleted meanwhile (the first 15 named, the rest counted).
QString PostQuestion(const QString& number, int uncounted, db::Query& query);

} // namespace stock_count

#pragma once

#include "store/login_state.h"
#include "store/product_lookups.h"

#include <QList>
#include <QString>

#include <optional>

namespace db {
class Query;
}

// Stock counts (库存盘点) as the screen and other programs run them: starting a count,
// recording counted quantities, posting and reversing it, cancelling it. Every change that
// touches several rows runs in one transaction with its one log row; statement errors throw
// db::SqlError. The statements are in analysis/stock_count_statements.h.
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

} // namespace stock_count

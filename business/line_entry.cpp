/*
 * Shared steps of line entry: the delete confirmation and the rows it approves, the debt worked
 * out from the price, quantity and total editors, and the question asked before adding a line that
 * is not dated today.
 */
#include "business/line_entry.h"

#include "platform/grid/data_grid.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/number_edit.h"
#include "platform/widgets/number_text.h"
#include "shell/message_boxes.h"
#include "store/sql_values.h"

#include <QDate>

#include <cmath>

bool AskDeleteLines(QWidget* parent, int count) {
    MessageBox::Box box;
    box.caption = QStringLiteral("单据删除");
    box.text =
        QStringLiteral("真的要删除这") + QString::number(count) + QStringLiteral("行单据吗？");
    box.buttons = QMessageBox::Yes | QMessageBox::No;
    box.defaultButton = QMessageBox::No;
    return MessageBox::show(parent, box) == QMessageBox::Yes;
}

QList<int> ConfirmedRowsToDelete(QWidget* parent, const DataGrid& grid) {
    const QList<int> rows = grid.selectedRows();
    // With nothing selected, no question is asked; the count shown is the number of selected rows.
    if (rows.isEmpty() || !AskDeleteLines(parent, int(rows.size())))
        return {};
    return rows;
}

bool EnteredDebt(const NumberEdit* price, const NumberEdit* quantity, const NumberEdit* total,
                 std::optional<double>& debt) {
    // An empty editor means there is no debt, which is not a failure.
    if (price->isEmpty() || quantity->isEmpty() || total->isEmpty()) {
        debt.reset();
        return true;
    }
    const std::optional<double> p = price->value();
    const std::optional<double> q = quantity->value();
    const std::optional<double> t = total->value();
    if (!p || !q || !t)
        return false;
    // The editors hold their values as text of 15 significant digits, so the product is taken
    // in that form too.
    auto asShown = [](double value) { return shortestNumberText(value).toDouble(); };
    const double product = *p * *q;
    if (!std::isfinite(product))
        return false;
    // The product and the difference both go through the shortest text: 0.1 × 3 =
    // 0.30000000000000004 becomes 0.3, and 0.3 − 0.3 gives exactly 0 rather than a tiny remainder.
    const double owed = asShown(asShown(product) - *t);
    if (!std::isfinite(owed))
        return false;
    debt = owed;
    return true;
}

bool ConfirmLineDate(QWidget* parent, const QDate& date, const QString& dateWord) {
    // The question is asked only when the date differs from today, and the date is shown through
    // ShortDate.
    return date == QDate::currentDate() ||
           AskYesNo(QStringLiteral("信息"),
                    QStringLiteral("当前") + dateWord + QStringLiteral("日期:") + ShortDate(date) +
                        QStringLiteral("不等于今天的日期,确定要增加记录吗？"),
                    parent);
}

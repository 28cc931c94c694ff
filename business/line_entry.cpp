#include "business/line_entry.h"

#include "business/list_part.h"
#include "store/line_flow.h"

#include "db/sql_error.h"
#include "db/sql_log.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/number_edit.h"
#include "platform/widgets/number_text.h"
#include "shell/message_boxes.h"
#include "store/sql_values.h"

#include <QDate>

#include <cmath>
#include <utility>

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
    if (rows.isEmpty() || !AskDeleteLines(parent, int(rows.size())))
        return {};
    return rows;
}

bool EnteredDebt(const NumberEdit* price, const NumberEdit* quantity, const NumberEdit* total,
                 std::optional<double>& debt) {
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
    const double owed = asShown(asShown(product) - *t);
    if (!std::isfinite(owed))
        return false;
    debt = owed;
    return true;
}

LineEntry::LineEntry(Screen screen)
    : m_screen(std::move(screen)) {}

bool LineEntry::ConfirmLineDate(const QDate& date, const QString& dateWord) const {
    return date == QDate::currentDate() ||
           AskYesNo(QStringLiteral("信息"),
                    QStringLiteral("当前") + dateWord + QStringLiteral("日期:") + ShortDate(date) +
                        QStringLiteral("不等于今天的日期,确定要增加记录吗？"),
                    m_screen.widget);
}

bool LineEntry::MayAddLines() {
    m_screen.forgetLastScan();
    return m_screen.mayAdd();
}

bool LineEntry::AddEnteredLine(lines::LineFlow& flow, const lines::Line& line, const QString& kind,
                               QWidget* refusalFocus, const char* handler) {
    try {
        const QString refusal = flow.refusalOfNew(line, kind);
        if (!refusal.isEmpty()) {
            ShowInformation(refusal, m_screen.widget);
            refusalFocus->setFocus();
            return false;
        }
        if (!MayAddLines())
            return false;
        flow.add(line, kind);
        ShowInformation(QStringLiteral("增加记录成功!"), m_screen.widget);
        m_screen.hideQueryPanel();
        m_screen.list->open(m_screen.todayList());
        return true;
    } catch (const db::SqlError& e) {
        db::logSilentError(e, QString::fromUtf8(handler));
        return false;
    }
}

bool LineEntry::ModifySelectedLine(lines::LineFlow& flow, const lines::Line& line,
                                   const QString& kind, const char* handler) {
    if (!m_screen.mayChange())
        return false;
    DataGrid* grid = m_screen.list->grid();
    try {
        int row = grid->currentRow();
        const QList<int> selected = grid->selectedRows();
        if (!flow.knowsCode(line.code.trimmed()) || selected.isEmpty())
            return m_screen.add();
        if (row < 0)
            row = selected.first();
        const QString number = grid->value(row, QStringLiteral("编号")).toString();
        const QString refusal = flow.modify(line, number, kind);
        if (!refusal.isEmpty()) {
            ShowInformation(refusal, m_screen.widget);
            return false;
        }
        if (!m_screen.list->reload(handler))
            return false;
        ShowInformation(QStringLiteral("修改成功!"), m_screen.widget);
        return true;
    } catch (const db::SqlError& e) {
        db::logSilentError(e, QString::fromUtf8(handler));
        return false;
    }
}

bool LineEntry::DeleteSelectedLines(const lines::LineFlow& flow, const char* handler) {
    if (!m_screen.mayChange())
        return false;
    DataGrid* grid = m_screen.list->grid();
    const QList<int> rows = ConfirmedRowsToDelete(m_screen.widget, *grid);
    if (rows.isEmpty())
        return false;
    auto field = [grid](int row, const char* name) {
        return grid->value(row, QString::fromUtf8(name)).toString();
    };
    try {
        const QString refusal = m_screen.list->deleteRows(
            rows,
            [&](int row) {
                return flow.deleteStatement(field(row, "商品大类"), field(row, "商品名称"),
                                            field(row, "商品编码"), field(row, "编号"));
            },
            flow.deletedLogText(),
            [&](int row, db::Query& query) {
                return flow.refusalOfDelete(field(row, "编号"), query);
            },
            flow.deleteKind());
        if (!refusal.isEmpty()) {
            ShowInformation(refusal, m_screen.widget);
            return false;
        }
    } catch (const db::SqlError& e) {
        ShowError(e.message(), m_screen.widget);
        return false;
    }
    if (!m_screen.list->reload(handler))
        return false;
    ShowInformation(QStringLiteral("删除成功!"), m_screen.widget);
    return true;
}

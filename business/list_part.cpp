/*
 * Wraps a DataGrid and the GridQuery that fills it into one list that a screen opens, reloads,
 * searches and deletes from, using the login's connection. open() times each run and reports it
 * through statusText, and reload() and replace() rerun a statement while keeping the rows already
 * shown if the run fails. openOrShow() and showLine() build on open() and choose how a refused
 * statement is answered. Title clicks, double clicks and the Enter key on the grid come back as
 * sorting and as activated(). deleteRows() runs the per-row statements, the refusal checks and the
 * log row on one transaction.
 */
#include "business/list_part.h"

#include "db/query.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "db/transaction.h"
#include "platform/grid/data_grid.h"
#include "platform/sys/tick_counter.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"

#include <QKeyEvent>

#include <cmath>

// m_query is given m_grid, which works only because m_grid is declared before m_query in the
// class; swapping those two fields would hand the query an unset pointer.
ListPart::ListPart(const LoginState& login, QWidget* parent, const QString& gridName)
    : QObject(parent)
    , m_login(login)
    , m_screen(parent)
    , m_grid(new DataGrid(parent))
    , m_query(login.Connection, m_grid) {
    m_grid->setObjectName(gridName);
    m_grid->installEventFilter(this);
    m_titleClick = [this](const QString& field) { sortByTitle(field); };
    // The connection calls through m_titleClick instead of sortByTitle, so setTitleClick() can
    // replace the handler later without reconnecting the signal.
    connect(m_grid, &DataGrid::titleClicked, this,
            [this](const QString& field) { m_titleClick(field); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &ListPart::activated);
}

std::vector<GridColumn> ListPart::lineColumns() {
    std::vector<GridColumn> columns;
    // The order of these titles is the left-to-right order of the grid's columns.
    for (const char* title : {"商品大类", "商品名称", "规格", "商品编码", "进货人", "进货日期",
                              "进货单价", "进货数量", "合计", "供货商", "备注"})
        columns.emplace_back(QString::fromUtf8(title));
    return columns;
}

void ListPart::setTitleClick(std::function<void(const QString&)> handler) {
    m_titleClick = std::move(handler);
}

void ListPart::sortByTitle(const QString& field) {
    m_grid->sortByClickRule(field);
}

bool ListPart::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the grid are intercepted; Enter with Shift, Ctrl or any other modifier
    // passes on to the grid unchanged.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            Q_EMIT activated();
            // Returning true consumes the key, so the grid does not also act on Enter after
            // activated() has been emitted.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

int ListPart::open(const db::Statement& statement) {
    return open(QList<db::Statement>{statement});
}

int ListPart::open(const QList<db::Statement>& parts) {
    startTiming();
    // If the query throws db::SqlError, reportTiming is skipped, so no statusText is emitted for a
    // failed open.
    const int rows = m_query.open(parts);
    reportTiming(rows);
    return rows;
}

bool ListPart::reload(const char* handler) {
    try {
        // Unlike open(), this path does not time the run or emit statusText.
        m_query.reopen(GridQuery::OnError::KeepRows);
        return true;
    } catch (const db::SqlError& e) {
        db::logSilentError(e, QString::fromUtf8(handler));
        return false;
    }
}

bool ListPart::replace(const db::Statement& statement, const char* handler) {
    // The old statement is kept so that a failed run can restore it; otherwise shownSql() and
    // later reloads would describe a statement whose rows are not the ones shown.
    const db::Statement shown = m_query.statement();
    m_query.setStatement(statement);
    if (reload(handler))
        return true;
    m_query.setStatement(shown);
    return false;
}

bool ListPart::openOrShow(const std::function<db::Statement()>& statementOf, OnRefusal onRefusal,
                          const char* handler) {
    try {
        // statementOf runs inside the try, so a db::SqlError thrown while building the statement
        // is answered in the same way as one from the query.
        open(statementOf());
        return true;
    } catch (const db::SqlError& e) {
        // ShowMessage leaves the list as it was; only CloseAndHint closes it.
        if (onRefusal == OnRefusal::ShowMessage) {
            ShowError(e.message(), m_screen);
            return false;
        }
        db::logSilentError(e, QString::fromUtf8(handler));
        close();
        ShowInformation(errorText(), m_screen);
        return false;
    }
}

bool ListPart::showLine(const db::Statement& dayList, const QString& number) {
    // An empty statement returns before the list is touched. Otherwise a db::SqlError from open()
    // goes to the caller.
    if (dayList.sql.isEmpty())
        return false;
    open(dayList);
    return selectRow(number);
}

void ListPart::close() {
    m_query.close();
}

bool ListPart::isOpen() const {
    return m_query.isOpen();
}

int ListPart::rowCount() const {
    return m_query.rowCount();
}

QString ListPart::shownSql() const {
    return db::inlined(m_query.statement());
}

void ListPart::startTiming() {
    m_startTick = sys::tickCountMs();
}

void ListPart::reportTiming(int rows) {
    Q_EMIT statusText(timingText(m_startTick, sys::tickCountMs(), rows));
}

QString ListPart::timingText(double startTick, double endTick, int rows) {
    // fabs makes the order of the ticks irrelevant, and the difference is rounded to whole
    // milliseconds first: 1000.4 to 2234.9 gives 1234.5, which rounds to 1235 and shows as 1.235.
    const double seconds = double(qRound64(std::fabs(endTick - startTick))) / 1000.0;
    return QStringLiteral("查询时间：") + QString::number(seconds, 'g', 15) +
           QStringLiteral("秒   共查询到 ") + QString::number(rows) + QStringLiteral(" 条记录");
}

QString ListPart::errorText() {
    return QStringLiteral("查询资料格式输入有误!比如年月份只能输入[数字]请检查!");
}

bool ListPart::selectRow(const QString& number) {
    // Scans from the top row, so when several rows share a number, the first one wins; the values
    // are compared as text.
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        if (m_grid->value(row, QStringLiteral("编号")).toString() == number) {
            m_grid->selectRow(row);
            m_grid->scrollTo(m_grid->model()->index(row, 0));
            return true;
        }
    }
    return false;
}

int ListPart::chosenRow() const {
    // With the current row 3 and rows {1, 3} selected, the result is 3; with the current row 5, it
    // is 1.
    const int row = m_grid->currentRow();
    const QList<int> selected = m_grid->selectedRows();
    if (selected.isEmpty())
        return -1;
    return selected.contains(row) ? row : selected.first();
}

QString ListPart::deleteRows(const QList<int>& rows,
                             const std::function<db::Statement(int row)>& statementOf,
                             const QString& logText,
                             const std::function<QString(int row, db::Query& query)>& refusalOf,
                             db::Transaction::Kind kind) {
    QList<db::Statement> statements;
    // Every statement is built before the transaction begins, so a statementOf that throws leaves
    // no transaction open.
    for (int row : rows)
        statements << statementOf(row);
    db::Query query(m_login.Connection);
    db::Transaction transaction(m_login.Connection, kind);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (refusalOf) {
            // refusalOf gets the same query, so its reads run inside the transaction and see the
            // rows already deleted for earlier entries.
            const QString refusal = refusalOf(rows[i], query);
            if (!refusal.isEmpty())
                return refusal;
        }
        query.exec(statements[i]);
    }
    if (!logText.isEmpty())
        AddOperationLog(m_login, logText, QStringLiteral("重要"), query);
    transaction.commit();
    return {};
}

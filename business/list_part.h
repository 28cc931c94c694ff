#pragma once

#include "db/sql_text.h"
#include "db/transaction.h"
#include "platform/grid/grid_column.h"
#include "shell/grid_query.h"
#include "store/login_state.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class DataGrid;
class QWidget;

// The list of a screen: a grid on its list query, run on the login's connection.
//
// - open() runs a statement with its timing: statusText gets "查询时间：…秒   共查询到 N 条
//   记录". A statement the database refuses throws db::SqlError and leaves the list closed.
// - reload() runs the statement shown again (after a change or a delete); when that fails the
//   rows shown stay, the error is logged and reload() returns false.
// - selectRow() makes the row of a line (by its 编号) the current, selected row.
// - deleteRows() deletes rows together with the log row, in one transaction.
// - A title click sorts the list (by the grid's click rule unless setTitleClick() says
//   otherwise); a double click or Enter on a row emits activated().
// - openOrShow() and showLine() are what a screen's 全部记录, 查询 and 定位 run.
class ListPart : public QObject {
    Q_OBJECT

public:
    // The grid is made a child of parent, with this objectName.
    ListPart(const LoginState& login, QWidget* parent,
             const QString& gridName = QStringLiteral("DBGridEh1"));

    DataGrid* grid() const { return m_grid; }
    // The columns of a list of lines, until its screen gives its own.
    static std::vector<GridColumn> lineColumns();
    GridQuery& query() { return m_query; }
    const GridQuery& query() const { return m_query; }

    // Closes the list, then opens the statement (or the parts of a list read in parts) with the
    // timing. Returns the rows.
    int open(const db::Statement& statement);
    int open(const QList<db::Statement>& parts);
    // Opens the statement shown again, without timing. False when it failed: the rows shown
    // stay and the error is logged under handler.
    bool reload(const char* handler);
    // Runs the statement in place of the one shown as reload() does: the rows stay when it
    // fails (logged under handler).
    bool replace(const db::Statement& statement, const char* handler);
    // How openOrShow() answers a statement the database refuses: with the database's message
    // in the error box, or (a period that cannot be read) logged under handler, the list
    // closed and errorText() shown.
    enum class OnRefusal { ShowMessage, CloseAndHint };
    // Opens the statement that statementOf makes (making it may be refused too); false once
    // a refusal was answered.
    bool openOrShow(const std::function<db::Statement()>& statementOf, OnRefusal onRefusal,
                    const char* handler);
    // Opens the list of one day's lines and selects the line whose 编号 is number; false when
    // there is no such list (an empty statement) or the line is not listed.
    bool showLine(const db::Statement& dayList, const QString& number);
    void close();
    bool isOpen() const;
    int rowCount() const;
    // The statement of the rows shown, its values written in (as reports run it).
    QString shownSql() const;

    // The timing of a list that is opened in steps: start, then report with its rows.
    void startTiming();
    void reportTiming(int rows);
    static QString timingText(double startTick, double endTick, int rows);
    // The message of a query the database refused or a period that cannot be read.
    static QString errorText();

    // Makes the row whose 编号 is number the current, selected row; false when none shows it.
    bool selectRow(const QString& number);
    // The current row when it is selected, else the first selected row; -1 when none is.
    int chosenRow() const;

    // Deletes the given rows, one statement each, and writes the log row (nature 重要), all
    // in one transaction begun as `kind` says: every row goes, or none does and db::SqlError is
    // thrown. An empty logText writes no log row. refusalOf, when given, is asked for each row
    // inside the transaction before its statement: the first refusal (the text to show) stops
    // the delete with nothing deleted and is returned; empty once deleted. The list is not
    // reloaded here.
    QString deleteRows(const QList<int>& rows,
                       const std::function<db::Statement(int row)>& statementOf,
                       const QString& logText,
                       const std::function<QString(int row, db::Query& query)>& refusalOf = {},
                       db::Transaction::Kind kind = db::Transaction::Kind::Deferred);

    // What a title click does (sortByTitle until this is set).
    void setTitleClick(std::function<void(const QString& field)> handler);
    // Sorts the list on the field by the grid's click rule.
    void sortByTitle(const QString& field);

Q_SIGNALS:
    void statusText(const QString& text);
    // A double click, or Enter, on a row.
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const LoginState m_login;
    QWidget* m_screen;
    DataGrid* m_grid;
    GridQuery m_query;
    double m_startTick = 0;
    std::function<void(const QString&)> m_titleClick;
};

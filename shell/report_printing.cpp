/*
 * Feeds the report engine with data read directly from the database. readRows runs a statement on
 * the screen's connection and copies its columns, and optionally its rows, into a ReportDataSet.
 * prepare adds the company row, the extra data sets and the two functions the layouts call.
 * PreviewReport and DesignReport load the layout from the program folder, set the main data and
 * call prepare. PrintSelectedLines marks the selected grid lines in the table, then previews
 * either the flagged lines or the whole list.
 */
#include "shell/report_printing.h"

#include "db/query.h"
#include "db/sql_error.h"
#include "platform/grid/data_grid.h"
#include "platform/report/report_engine.h"
#include "platform/sys/program_folder.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/company_statements.h"
#include "store/print_flags.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The columns, and with withRows the rows, of a select on the connection of the screen's query.
report::ReportDataSet readRows(const db::Connection& connection, const db::Statement& statement,
                               bool withRows) {
    // The connection is looked up by name without being opened (false), so the select runs on the
    // connection the screen already holds.
    QSqlQuery query(QSqlDatabase::database(connection.name(), false));
    query.setForwardOnly(true);
    if (!db::execute(query, statement))
        throw db::SqlError(query.lastError().text(), statement.sql);
    report::ReportDataSet data;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        data.columns << record.fieldName(i);
    // With withRows false only the field names are read; the designer needs these even from a
    // select that returns no rows.
    while (withRows && query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        data.rows << row;
    }
    return data;
}

void prepare(report::ReportEngine& engine, db::Query& lookupQuery,
             const QList<ReportDataSql>& extraSets) {
    engine.addDataSet(QStringLiteral("company"),
                      readRows(lookupQuery.connection(), CompanyInfoSql(), true));
    for (const ReportDataSql& set : extraSets)
        engine.addDataSet(set.name, readRows(lookupQuery.connection(), set.sql, true));
    engine.registerFunction(QStringLiteral("NtoC"), [](const QVariantList& args) {
        return QVariant(MoneyToChinese(args.value(0).toDouble()));
    });
    engine.registerFunction(
        QStringLiteral("getkhaddress"), [&lookupQuery](const QVariantList& args) {
            return QVariant(CustomerAddress(args.value(0).toString(), lookupQuery));
        });
}

} // namespace

QString CustomerAddress(const QString& shortName, db::Query& query) {
    // The short name is bound as a parameter; when several partners share it, the address comes
    // from the first row of the descending order.
    query.open(db::Statement{
        QStringLiteral("select 通讯地址 from tab_khgl where 客户简称=? order by 客户简称 desc "),
        {db::textValue(shortName)}});
    const QString address = query.text(QStringLiteral("通讯地址"));
    query.close();
    return address;
}

bool PreviewReport(QWidget* parent, const QString& layoutFile, const QString& linesSql,
                   db::Query& lookupQuery, const QList<ReportDataSql>& extraSets) {
    report::ReportDataSet lines = readRows(lookupQuery.connection(), linesSql, true);
    // The lines are read before the layout file is checked, so an empty result returns false
    // without touching the file.
    if (lines.rows.isEmpty())
        return false;
    const QString path = sys::programFile(layoutFile);
    if (!QFileInfo::exists(path))
        return false;
    report::ReportEngine engine;
    QString error;
    if (!engine.load(path, &error)) {
        ShowError(error, parent);
        return false;
    }
    engine.setMainData(std::move(lines));
    prepare(engine, lookupQuery, extraSets);
    engine.showPreview(parent);
    return true;
}

void PrintSelectedLines(QWidget* parent, const QString& table, const DataGrid& grid,
                        const QString& listSql, const QString& flaggedLinesSql,
                        const QString& layoutFile, db::Query& query) {
    QList<PrintedLine> lines;
    for (int row : grid.selectedRows()) {
        auto text = [&](const char* field) {
            return grid.value(row, QString::fromUtf8(field)).toString();
        };
        lines << PrintedLine{text("编号"), text("商品编码"), text("规格")};
    }
    MarkPrintedLines(query, table, lines);
    // For example, with two selected rows the report reads flaggedLinesSql; with none it reads
    // listSql. If the chosen select is empty, the function returns here and nothing is shown.
    const QString linesSql = lines.isEmpty() ? listSql : flaggedLinesSql;
    if (linesSql.isEmpty())
        return;
    PreviewReport(parent, layoutFile, linesSql, query);
}

void DesignReport(QWidget* parent, const QString& layoutFile, const QString& linesSql,
                  db::Query& lookupQuery, const QList<ReportDataSql>& extraSets) {
    ShowInformation(
        QStringLiteral("建议您在设计报表前先备份一份报表文件!\n"
                       "备份方法:将本软件安装目录下面扩展名为[.frf]文件 复制一份起来即可!"),
        parent);
    report::ReportEngine engine;
    const QString path = sys::programFile(layoutFile);
    QString error;
    // A missing layout file is not an error here: the designer opens without a layout, and
    // setFileName gives it the program-folder path.
    if (QFileInfo::exists(path) && !engine.load(path, &error)) {
        ShowError(error, parent);
        return;
    }
    engine.setFileName(path);
    engine.setMainData(readRows(lookupQuery.connection(), linesSql, false));
    prepare(engine, lookupQuery, extraSets);
    engine.design(parent);
}

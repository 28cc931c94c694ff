/*
 * Builds the statements that read, clear and fill the company details table and runs them on a
 * caller's query: reading takes the first row into a CompanyInfo, and saving deletes every row,
 * then inserts the given one inside a transaction on the query's connection.
 */
#include "store/company_statements.h"

#include "db/transaction.h"

db::Statement CompanyInfoSql() {
    return {QStringLiteral("select 公司名,销售电话,传真,地址 from tab_company_info")};
}

db::Statement DeleteCompanyInfoSql() {
    return {QStringLiteral("delete from tab_company_info")};
}

db::Statement InsertCompanyInfoSql(const CompanyInfo& info) {
    return {
        QStringLiteral("insert into tab_company_info(公司名,销售电话,传真,地址)values(?,?,?,?)"),
        {db::textValue(info.name), db::textValue(info.phone), db::textValue(info.fax),
         db::textValue(info.address)}};
}

std::optional<CompanyInfo> ReadCompanyInfo(db::Query& query) {
    query.open(CompanyInfoSql());
    std::optional<CompanyInfo> info;
    // Only the first row is read; any further rows are ignored.
    if (!query.eof())
        info = CompanyInfo{query.text(QStringLiteral("公司名")),
                           query.text(QStringLiteral("销售电话")),
                           query.text(QStringLiteral("传真")), query.text(QStringLiteral("地址"))};
    query.close();
    return info;
}

void SaveCompanyInfo(db::Query& query, const CompanyInfo& info) {
    db::Transaction transaction(query.connection());
    query.exec(DeleteCompanyInfoSql());
    query.exec(InsertCompanyInfoSql(info));
    transaction.commit();
}

#pragma once

#include "db/query.h"

#include <QString>

#include <optional>

// The company details (tab_company_info, one row): the statements as pure functions, and their
// runs on a query (statement errors throw db::SqlError).

struct CompanyInfo {
    QString name;    // 公司名
    QString phone;   // 销售电话
    QString fax;     // 传真
    QString address; // 地址
};

db::Statement CompanyInfoSql();
// Saving replaces the row: both statements run in one transaction.
db::Statement DeleteCompanyInfoSql();
db::Statement InsertCompanyInfoSql(const CompanyInfo& info);

// The saved details; none before they are first saved.
std::optional<CompanyInfo> ReadCompanyInfo(db::Query& query);
// Replaces the row in one transaction, so a failed save keeps the old one.
void SaveCompanyInfo(db::Query& query, const CompanyInfo& info);

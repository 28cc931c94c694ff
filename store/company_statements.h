#pragma once

#include "db/query.h"

#include <QString>

// The company details (tab_company_info, one row), as pure functions.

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

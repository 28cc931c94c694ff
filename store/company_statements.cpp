#include "store/company_statements.h"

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

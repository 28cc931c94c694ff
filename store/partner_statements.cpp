#include "store/partner_statements.h"

#include "db/sql_text.h"
#include "store/line_table.h"

namespace partners {

namespace {

// The fields after the short name, in the order of the insert's column list.
QVariantList detailValues(const Partner& p) {
    QVariantList values;
    for (const QString* text :
         {&p.company, &p.contact, &p.phone, &p.address, &p.mobile, &p.title, &p.sex, &p.fax,
          &p.homePhone, &p.qqMsn, &p.web, &p.email, &p.postcode, &p.salesman, &p.remark})
        values << db::textValue(*text);
    return values;
}

// Where each partner stands: what it owes on its sales on credit and its opening receivables
// (应收) and what the shop owes it on its purchases on credit and its opening payables (应付), a
// partner being customer and supplier alike. The owed lines are those of the indexes holding
// them (db/schema.cpp), their condition written alike.
QString balanceColumns() {
    return QStringLiteral("(select coalesce(sum(x.欠款金额),0) from Tab_xsch x where "
                          "x.客户=Tab_khgl.客户简称 and x.") +
           OwedKindsSql(SalesLines()) +
           QStringLiteral(" and x.欠款金额<>0) as 应收,(select coalesce(sum(c.欠款金额),0) from "
                          "Tab_Cgjh c where c.供货商=Tab_khgl.客户简称 and c.") +
           OwedKindsSql(PurchaseLines()) + QStringLiteral(" and c.欠款金额<>0) as 应付");
}

} // namespace

db::Statement ShortNameTakenSql(const QString& shortName) {
    return {QStringLiteral("select 客户简称 From tab_khgl Where 客户简称=?"),
            {db::textValue(shortName)}};
}

db::Statement ShortNameKnownSql(const QString& shortName) {
    return {QStringLiteral("select 客户简称 From Tab_khgl Where 客户简称=?"),
            {db::textValue(shortName)}};
}

db::Statement InsertPartnerSql(const Partner& partner, const QString& kind) {
    QVariantList values{db::textValue(partner.shortName)};
    values << detailValues(partner) << kind;
    return {QStringLiteral("Insert Into tab_khgl(客户简称,公司名,主联系人,联系电话,通讯地址,手机,"
                           "职务,性别,传真,住宅电话,QQMSN,网址,电子邮箱,邮编,业务员,备注,类型)"
                           "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            values};
}

db::Statement UpdatePartnerSql(const Partner& partner) {
    QVariantList values = detailValues(partner);
    values << db::textValue(partner.shortName);
    return {QStringLiteral("Update Tab_khgl Set 公司名=?,主联系人=?,联系电话=?,通讯地址=?,手机=?,"
                           "职务=?,性别=?,传真=?,住宅电话=?,QQMSN=?,网址=?,电子邮箱=?,邮编=?,"
                           "业务员=?,备注=? where 客户简称=?"),
            values};
}

db::Statement DeletePartnerSql(const QString& shortName) {
    return {QStringLiteral("delete from Tab_khgl where 客户简称=?"), {db::textValue(shortName)}};
}

db::Statement PartnerListSql(const QString& kind) {
    return {QStringLiteral("select Tab_khgl.*,") + balanceColumns() +
                QStringLiteral(" from Tab_khgl where 类型=? order by 客户简称 "),
            {kind}};
}

db::Statement PartnerSearchSql(const db::SqlDialect& dialect, const QString& kind,
                               const QStringList& columns, const QString& typed) {
    const QString pattern = db::containsValue(typed);
    QStringList matches;
    QVariantList values;
    for (const QString& column : columns) {
        matches << column + QStringLiteral(" like ") + dialect.likePlaceholder();
        values << pattern;
    }
    values << kind;
    return {QStringLiteral("select Tab_khgl.*,") + balanceColumns() +
                QStringLiteral(" from Tab_khgl,(select * from Tab_khgl where ") +
                matches.join(QStringLiteral(" or ")) +
                QStringLiteral(")as a where Tab_khgl.类型=? and  Tab_khgl.客户简称=a.客户简称 "
                               "order by Tab_khgl.客户简称"),
            values};
}

} // namespace partners

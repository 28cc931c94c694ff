#pragma once

#include "db/query.h"

#include <QString>
#include <QStringList>

// The statements of the customer and supplier screens (Tab_khgl), as pure functions: the text
// with ? placeholders and the values in order.
namespace partners {

// What the partner screen's editors hold, as typed (values are trimmed when bound).
struct Partner {
    QString shortName; // 客户简称
    QString company;   // 公司名
    QString contact;   // 主联系人
    QString phone;     // 联系电话
    QString address;   // 通讯地址
    QString mobile;    // 手机
    QString title;     // 职务
    QString sex;       // 性别
    QString fax;       // 传真
    QString homePhone; // 住宅电话
    QString qqMsn;     // QQMSN
    QString web;       // 网址
    QString email;     // 电子邮箱
    QString postcode;  // 邮编
    QString salesman;  // 业务员
    QString remark;    // 备注
};

// A row with this short name, before an add.
db::Statement ShortNameTakenSql(const QString& shortName);
// The same test before a modify (the modify's own spelling of the table).
db::Statement ShortNameKnownSql(const QString& shortName);
// The new partner of a kind (客户资料 or 供商资料).
db::Statement InsertPartnerSql(const Partner& partner, const QString& kind);
// Every field of the partner with this short name (the short name itself stays).
db::Statement UpdatePartnerSql(const Partner& partner);
db::Statement DeletePartnerSql(const QString& shortName);

// The lists.
//
// The partners of a kind by short name.
db::Statement PartnerListSql(const QString& kind);
// The partners of a kind with the typed text (trimmed) in any of the columns, matched on the
// partners of either kind and joined back by short name.
db::Statement PartnerSearchSql(const db::SqlDialect& dialect, const QString& kind,
                               const QStringList& columns, const QString& typed);

} // namespace partners

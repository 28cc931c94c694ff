#pragma once

#include "db/query.h"

#include <QString>

// The product and persons boxes of a list's query panel, as typed. Each narrows the list to the
// lines whose column holds its text; an empty box narrows nothing.
struct ListFilters {
    QString category = {}; // 商品大类
    QString name = {};     // 商品名称
    QString spec = {};     // 规格
    QString code = {};     // 商品编码
    QString partner = {};  // 供货商 or 客户
    QString owner = {};    // 进货人 or 出货人
};

// The conditions of the boxes, each beginning with " and ", in the order of the boxes, over
// the table's partner and owner columns; the patterns are bound values.
db::Statement ListFiltersSql(const db::SqlDialect& dialect, const ListFilters& filters,
                             const QString& partnerColumn, const QString& ownerColumn);

/*
 * Describes the four import kinds: each kind's fields with their synonyms, required flags, types,
 * text limits and examples, the blank templates built from them, and matching a sheet's header row
 * to those fields. It also reads cell values as numbers, dates and partner types. FieldsOf is the
 * table every other function here reads. MatchColumns gives one Mapping entry per header (a field
 * index, or -1), and ParseNumber, ParseDate and PartnerKindOf turn cells into values, returning
 * nullopt, an invalid date or an empty text when they cannot.
 */
#include "store/import_kinds.h"

#include <QRegularExpression>

#include <cmath>

namespace import {

namespace {

// The characters a text column of the schema holds (varchar(255) on both engines).
constexpr int kTextLimit = 255;

// A text field limited to kTextLimit characters, optional unless the caller passes required; the
// braces follow Field's member order: name, synonyms, required, type, limit, example.
Field text(const char* name, QStringList synonyms, const char* example, bool required = false) {
    return {QString::fromUtf8(name), std::move(synonyms), required,
            FieldType::Text,         kTextLimit,          QString::fromUtf8(example)};
}
// Like text but never required and with 0 as its limit instead of kTextLimit.
Field longText(const char* name, QStringList synonyms, const char* example) {
    return {QString::fromUtf8(name),   std::move(synonyms), false, FieldType::Text, 0,
            QString::fromUtf8(example)};
}
// Number fields are always required; date fields are never required.
Field number(const char* name, QStringList synonyms, const char* example) {
    return {QString::fromUtf8(name),   std::move(synonyms), true, FieldType::Number, 0,
            QString::fromUtf8(example)};
}
Field date(const char* name, QStringList synonyms, const char* example) {
    return {QString::fromUtf8(name),   std::move(synonyms), false, FieldType::Date, 0,
            QString::fromUtf8(example)};
}

// Built once on first call; the order here is the template's column order and the index a Mapping
// stores.
const std::vector<Field>& productFields() {
    static const std::vector<Field> fields = {
        text("商品大类", {"类别", "分类", "大类", "商品类别", "商品分类", "类目"}, "饮料"),
        text("商品名称", {"品名", "名称", "商品", "商品名", "货品名称", "产品名称", "货品"},
             "可口可乐", true),
        text("规格", {"规格型号", "型号", "包装规格"}, "330ml"),
        text("商品编码", {"条码", "编码", "条形码", "商品条码", "商品编号", "货号"},
             "6901234567890"),
        number("数量", {"库存", "期初数量", "库存数量", "期初库存", "现有库存", "数目"}, "24"),
        number("单价", {"进价", "成本价", "成本", "进货单价", "进货价", "成本单价", "单位成本"},
               "2.5"),
        date("日期", {"期初日期", "进货日期", "入库日期", "建账日期"}, "2026-01-01"),
        text("供货商", {"供应商", "供应商名称", "供货单位", "供应商简称"}, ""),
    };
    return fields;
}

// 客户简称 and 类型 are the only required partner fields.
const std::vector<Field>& partnerFields() {
    static const std::vector<Field> fields = {
        text("客户简称",
             {"简称", "单位简称", "供商简称", "供应商简称", "名称", "客户名称", "供应商名称",
              "客户", "供应商", "往来单位"},
             "华联超市", true),
        text("公司名", {"公司名称", "公司", "单位名称", "单位全称", "全称", "供商公司名"},
             "华联超市有限公司"),
        text("主联系人", {"联系人", "负责人"}, "王经理"),
        text("联系电话", {"电话", "电话号码", "办公电话", "固定电话"}, "0571-88886666"),
        text("通讯地址", {"地址", "联系地址", "通讯地址/联系电话", "通讯地址和联系电话"},
             "杭州市西湖路1号"),
        text("手机", {"手机号", "手机号码", "移动电话"}, "13800000000"),
        text("职务", {}, "经理"),
        text("性别", {}, "男"),
        text("传真", {"传真号码"}, ""),
        text("住宅电话", {"家庭电话", "宅电"}, ""),
        text("QQMSN", {"QQ", "MSN", "QQ或MSN", "QQ号"}, ""),
        text("网址", {"网站", "主页"}, ""),
        text("电子邮箱", {"邮箱", "Email", "E-mail", "电邮"}, ""),
        text("邮编", {"邮政编码"}, ""),
        text("业务员", {"经办人", "销售员"}, ""),
        longText("备注", {"说明"}, ""),
        text("类型", {"单位类型", "客户类型", "往来类型"}, "客户", true),
    };
    return fields;
}

const std::vector<Field>& receivableFields() {
    static const std::vector<Field> fields = {
        text("客户", {"客户简称", "客户名称", "往来单位", "单位"}, "华联超市", true),
        date("日期", {"欠款日期", "期初日期", "单据日期", "发生日期"}, "2026-01-01"),
        number("金额", {"应收金额", "欠款金额", "欠款", "期初应收", "应收", "期初金额"}, "1200"),
        longText("备注", {"说明", "摘要"}, "上年未结货款"),
    };
    return fields;
}

const std::vector<Field>& payableFields() {
    static const std::vector<Field> fields = {
        text("供货商", {"供应商", "供应商简称", "供应商名称", "供货单位", "往来单位", "单位"},
             "东方食品厂", true),
        date("日期", {"欠款日期", "期初日期", "单据日期", "发生日期"}, "2026-01-01"),
        number("金额", {"应付金额", "欠款金额", "欠款", "期初应付", "应付", "期初金额"}, "800"),
        longText("备注", {"说明", "摘要"}, "上年未付货款"),
    };
    return fields;
}

// A text as compared with the names: full-width forms read as half-width ones, blanks around
// and the marks of a required column ("*", "(必填)") dropped, without letter case.
QString comparable(const QString& header) {
    // NFKC first turns full-width forms such as "（必填）" and "＊" into the half-width marks removed
    // below, so "＊商品名称（必填）" compares as "商品名称".
    QString h = header.normalized(QString::NormalizationForm_KC).trimmed();
    h.remove(QStringLiteral("(必填)"));
    h.remove(QLatin1Char('*'));
    // Trimmed again because dropping the marks can leave blanks, as in "商品名称 *".
    return h.trimmed().toCaseFolded();
}

// Digits and signs of a number or date written in full-width forms, and the blanks around.
QString halfWidth(const QString& text) {
    return text.normalized(QString::NormalizationForm_KC).trimmed();
}

} // namespace

const std::vector<ImportKind>& AllKinds() {
    static const std::vector<ImportKind> kinds = {ImportKind::Products, ImportKind::Partners,
                                                  ImportKind::OpeningReceivables,
                                                  ImportKind::OpeningPayables};
    return kinds;
}

// Any value outside the four kinds falls through to an empty name.
QString KindName(ImportKind kind) {
    switch (kind) {
    case ImportKind::Products:
        return QStringLiteral("商品与期初库存");
    case ImportKind::Partners:
        return QStringLiteral("客户/供应商");
    case ImportKind::OpeningReceivables:
        return QStringLiteral("期初应收");
    case ImportKind::OpeningPayables:
        return QStringLiteral("期初应付");
    }
    return {};
}

// The inverse of KindName, by exact text; an unknown name gives nullopt.
std::optional<ImportKind> KindNamed(const QString& name) {
    for (ImportKind kind : AllKinds())
        if (KindName(kind) == name)
            return kind;
    return std::nullopt;
}

const std::vector<Field>& FieldsOf(ImportKind kind) {
    switch (kind) {
    case ImportKind::Products:
        return productFields();
    case ImportKind::Partners:
        return partnerFields();
    case ImportKind::OpeningReceivables:
        return receivableFields();
    case ImportKind::OpeningPayables:
        return payableFields();
    }
    // Reached only for a value outside the enum; the product fields stand in so callers always get
    // a list.
    return productFields();
}

// Returns -1 when the kind has no field of that exact name (no synonym matching).
int FieldIndex(ImportKind kind, const QString& name) {
    const std::vector<Field>& fields = FieldsOf(kind);
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return int(i);
    return -1;
}

Template TemplateOf(ImportKind kind) {
    // The name loses its '/', so 客户/供应商 becomes 客户供应商; the example row lines up with the headers.
    Template sheet{KindName(kind).remove(QLatin1Char('/')), {}, {}};
    for (const Field& field : FieldsOf(kind)) {
        sheet.headers << field.name;
        sheet.example << field.example;
    }
    return sheet;
}

Mapping MatchColumns(const QStringList& headers, ImportKind kind) {
    const std::vector<Field>& fields = FieldsOf(kind);
    // One entry per header column, -1 meaning not imported; taken keeps each field on one column
    // at most.
    Mapping mapping(size_t(headers.size()), -1);
    std::vector<bool> taken(fields.size(), false);
    QStringList compared;
    for (const QString& h : headers)
        compared << comparable(h);
    // The names first, so that a column named exactly wins over one matching a synonym.
    for (int pass = 0; pass < 2; ++pass) {
        for (qsizetype c = 0; c < compared.size(); ++c) {
            // A column already matched, or one whose header is empty after comparable, is skipped.
            if (mapping[size_t(c)] >= 0 || compared[c].isEmpty())
                continue;
            for (size_t f = 0; f < fields.size(); ++f) {
                if (taken[f])
                    continue;
                bool matches = false;
                // Example for products with headers 名称, 商品名称: pass 0 gives column 2 to 商品名称, and
                // in pass 1 column 1's synonym 名称 finds that field taken, so column 1 stays -1.
                if (pass == 0)
                    matches = comparable(fields[f].name) == compared[c];
                else
                    for (const QString& synonym : fields[f].synonyms)
                        matches = matches || comparable(synonym) == compared[c];
                if (matches) {
                    mapping[size_t(c)] = int(f);
                    taken[f] = true;
                    // Columns are scanned left to right, so when two columns match the same field
                    // the first one wins.
                    break;
                }
            }
        }
    }
    return mapping;
}

std::optional<double> ParseNumber(const sheets::Cell& cell) {
    switch (cell.kind) {
    case sheets::Cell::Kind::Empty:
    // A cell the sheet holds as a date is never read as a number.
    case sheets::Cell::Kind::Date:
        return std::nullopt;
    case sheets::Cell::Kind::Number:
        if (!std::isfinite(cell.number))
            return std::nullopt;
        return cell.number;
    case sheets::Cell::Kind::Text:
        break;
    }
    // Example: "-¥1,200.50" loses the sign, then the ¥, leaving "1,200.50", which matches the
    // shape and becomes -1200.5.
    QString t = halfWidth(cell.text);
    QString sign;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        sign = t.left(1);
        t = t.mid(1).trimmed();
    }
    // The currency sign before the amount (its full-width form reads as ¥ too).
    if (t.startsWith(QChar(0x00A5)))
        t = t.mid(1).trimmed();
    // A sign after the currency sign, as in "¥-3", is taken when none came before it.
    if (sign.isEmpty() && (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))) {
        sign = t.left(1);
        t = t.mid(1);
    }
    // Digits, with commas between thousands or none, and a fraction.
    static const QRegularExpression shape(
        QStringLiteral("^(?:[0-9]{1,3}(?:,[0-9]{3})+|[0-9]+)?(?:\\.[0-9]+)?$"));
    // The shape also admits ".5"; a lone "." matches it too and is refused here, as is "1,23".
    if (t.isEmpty() || t == QLatin1String(".") || !shape.match(t).hasMatch())
        return std::nullopt;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double value = (sign + t).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QDate ParseDate(const sheets::Cell& cell) {
    switch (cell.kind) {
    case sheets::Cell::Kind::Empty:
        return {};
    case sheets::Cell::Kind::Date:
        // Date cells and other numbers are spreadsheet day serials converted by the sheets
        // library.
        return sheets::serialToDate(cell.number);
    case sheets::Cell::Kind::Number: {
        // A day typed as the number 20260105 rather than as a date.
        const double n = cell.number;
        // Example: 20260105 gives QDate(2026, 1, 5); a value such as 20261305 gives an invalid
        // date rather than falling back to a serial.
        if (n >= 10000101 && n <= 99991231 && n == std::floor(n)) {
            const qint64 v = qint64(n);
            return QDate(int(v / 10000), int(v / 100 % 100), int(v % 100));
        }
        return sheets::serialToDate(n);
    }
    case sheets::Cell::Kind::Text:
        break;
    }
    const QString t = halfWidth(cell.text);
    // 2026-01-05, 2026/1/5, 2026.1.5, with a time of day after it as some programs write.
    static const QRegularExpression separated(
        QStringLiteral("^([0-9]{4})([-/.])([0-9]{1,2})\\2([0-9]{1,2})(?:[ "
                       "T][0-9]{1,2}:[0-9]{2}(?::[0-9]{2})?)?$"));
    static const QRegularExpression chinese(
        QStringLiteral("^([0-9]{4})\\s*年\\s*([0-9]{1,2})\\s*月\\s*([0-9]{1,2})\\s*日?$"));
    static const QRegularExpression compact(QStringLiteral("^([0-9]{4})([0-9]{2})([0-9]{2})$"));
    QRegularExpressionMatch m = separated.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    for (const QRegularExpression* e : {&chinese, &compact}) {
        m = e->match(t);
        if (m.hasMatch())
            return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    }
    return {};
}

// Maps the typed words to the two stored partner types; anything else, empty included, gives an
// empty text.
QString PartnerKindOf(const QString& typed) {
    const QString t = halfWidth(typed);
    if (t == QStringLiteral("客户") || t == QStringLiteral("客户资料"))
        return QStringLiteral("客户资料");
    if (t == QStringLiteral("供应商") || t == QStringLiteral("供货商") ||
        t == QStringLiteral("供商") || t == QStringLiteral("供商资料"))
        return QStringLiteral("供商资料");
    return {};
}

} // namespace import

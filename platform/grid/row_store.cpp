/*
 * Holds loaded rows column by column, each field in the narrowest representation its values allow
 * so far: 64-bit integers, day numbers, reals, pooled text ids, plain strings or variants.
 * append() widens a field through convert() when a value doesn't fit its kind, and a null flag per
 * row keeps every vector the same length. Readers get values back as a QVariant, as an in-place
 * Cell or as a number. sortedOrder() returns load positions in sorted order, using a radix sort, a
 * counting sort over collation ranks or a comparison sort, depending on the field's kind.
 */
#include "platform/grid/row_store.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

void RowStore::clear() {
    reset(QStringList());
}

void RowStore::reset(const QStringList& fields) {
    m_fields.clear();
    m_fields.resize(static_cast<size_t>(fields.size()));
    m_fieldNames = fields;
    m_fieldByName.clear();
    for (int i = 0; i < fields.size(); ++i) {
        // Names are keyed in lower case so lookups ignore case, and for repeated names the first
        // field wins.
        const QString key = fields.at(i).toLower();
        if (!m_fieldByName.contains(key)) {
            m_fieldByName.insert(key, i);
        }
    }
    m_rows = 0;
}

int RowStore::fieldIndex(const QString& name) const {
    return m_fieldByName.value(name.toLower(), -1);
}

// Only these types get a compact kind; any other type, such as a date with a time, is kept as a
// variant.
RowStore::Kind RowStore::kindOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Kind::Int;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Real;
    case QMetaType::QDate:
        return Kind::Date;
    case QMetaType::QString:
        return Kind::Text;
    default:
        return Kind::Variant;
    }
}

void RowStore::convert(Field& f, Kind to) {
    const size_t n = f.nulls.size();
    if (to == Kind::Strings && f.kind == Kind::Text) {
        // Sized by the null flags, which count every row so far, so rows appended before the
        // switch keep their places.
        f.strings.resize(n);
        for (size_t i = 0; i < n; ++i) {
            if (!f.nulls[i]) {
                f.strings[i] = f.pool[f.texts[i]];
            }
        }
        std::vector<quint32>().swap(f.texts);
        std::vector<QString>().swap(f.pool);
        f.poolIndex.clear();
        f.poolIndex.squeeze();
    } else if (to == Kind::Real && f.kind == Kind::Int) {
        f.reals.resize(n);
        for (size_t i = 0; i < n; ++i) {
            f.reals[i] = static_cast<double>(f.ints[i]);
        }
        std::vector<qint64>().swap(f.ints);
    } else if (to == Kind::Variant) {
        f.variants.resize(n);
        for (size_t i = 0; i < n; ++i) {
            if (!f.nulls[i]) {
                // valueOf reads through f.kind, which still holds the old kind here, because
                // f.kind is only set after the copy, at the end.
                f.variants[i] = valueOf(f, static_cast<int>(i));
            }
        }
        std::vector<qint64>().swap(f.ints);
        std::vector<double>().swap(f.reals);
        std::vector<quint32>().swap(f.texts);
        std::vector<QString>().swap(f.strings);
        std::vector<QString>().swap(f.pool);
        f.poolIndex.clear();
    } else {
        // From Empty: only nulls so far.
        switch (to) {
        case Kind::Int:
        case Kind::Date:
            // Zero placeholders line the new vector up with the null flags already stored.
            f.ints.resize(n);
            break;
        case Kind::Real:
            f.reals.resize(n);
            break;
        case Kind::Text:
            f.texts.resize(n);
            break;
        default:
            break;
        }
    }
    f.kind = to;
}

void RowStore::append(Field& f, const QVariant& v) {
    // A null still takes a placeholder slot in the kind's vector, so index r means row r in every
    // vector. An Empty field has no vector yet.
    if (v.isNull()) {
        switch (f.kind) {
        case Kind::Int:
        case Kind::Date:
            f.ints.push_back(0);
            break;
        case Kind::Real:
            f.reals.push_back(0);
            break;
        case Kind::Text:
            f.texts.push_back(0);
            break;
        case Kind::Strings:
            f.strings.emplace_back();
            break;
        case Kind::Variant:
            f.variants.emplace_back();
            break;
        case Kind::Empty:
            break;
        }
        f.nulls.push_back(true);
        return;
    }
    Kind k = kindOf(v);
    // The widening rules are: an integer field meeting a real becomes real, a real field takes
    // integers as reals, and a string field takes texts as they come. Any other mismatch turns the
    // field into variants for good.
    if (f.kind == Kind::Empty) {
        convert(f, k);
    } else if (f.kind == Kind::Int && k == Kind::Real) {
        convert(f, Kind::Real);
    } else if (f.kind == Kind::Real && k == Kind::Int) {
        k = Kind::Real;
    } else if (f.kind == Kind::Strings && k == Kind::Text) {
        k = Kind::Strings;
    } else if (f.kind != k && f.kind != Kind::Variant) {
        convert(f, Kind::Variant);
    }
    switch (f.kind) {
    case Kind::Int:
        f.ints.push_back(v.toLongLong());
        break;
    case Kind::Date:
        f.ints.push_back(v.toDate().toJulianDay());
        break;
    case Kind::Real:
        f.reals.push_back(v.toDouble());
        break;
    case Kind::Text: {
        const QString text = v.toString();
        auto it = f.poolIndex.constFind(text);
        quint32 id;
        // Equal texts share one pool entry, and the id is that entry's position in the pool.
        if (it == f.poolIndex.constEnd()) {
            id = static_cast<quint32>(f.pool.size());
            f.pool.push_back(text);
            f.poolIndex.insert(text, id);
        } else {
            id = it.value();
        }
        f.texts.push_back(id);
        // Mostly distinct texts (numbers of documents, remarks) gain nothing from the pool.
        if (poolTooLarge(f.pool.size(), f.texts.size())) {
            // The null flag goes in before convert, which sizes the string vector by the flags, so
            // the row just added moves across too.
            f.nulls.push_back(false);
            convert(f, Kind::Strings);
            return;
        }
        break;
    }
    case Kind::Strings:
        f.strings.push_back(v.toString());
        break;
    case Kind::Variant:
    case Kind::Empty:
        f.variants.push_back(v);
        break;
    }
    f.nulls.push_back(false);
}

void RowStore::appendRow(const QVariant* values) {
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // values must hold one entry per field, in field order.
        append(m_fields[i], values[i]);
    }
    ++m_rows;
}

void RowStore::loadQuery(QSqlQuery& query) {
    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i) {
        names.append(record.fieldName(i));
    }
    reset(names);
    std::vector<QVariant> row(static_cast<size_t>(names.size()));
    while (query.next()) {
        for (int i = 0; i < names.size(); ++i) {
            row[static_cast<size_t>(i)] = query.value(i);
        }
        appendRow(row.data());
    }
    finishLoading();
}

void RowStore::finishLoading() {
    for (Field& f : m_fields) {
        // The lookup index only serves appending and is dropped; the vectors give up their spare
        // capacity.
        f.poolIndex.clear();
        f.poolIndex.squeeze();
        f.utf8Index = {};
        f.ints.shrink_to_fit();
        f.reals.shrink_to_fit();
        f.texts.shrink_to_fit();
        f.strings.shrink_to_fit();
        f.variants.shrink_to_fit();
        f.nulls.shrink_to_fit();
        f.pool.shrink_to_fit();
    }
}

QVariant RowStore::valueOf(const Field& f, int row) const {
    const auto r = static_cast<size_t>(row);
    if (f.nulls[r]) {
        return QVariant();
    }
    switch (f.kind) {
    case Kind::Int:
        return QVariant(f.ints[r]);
    case Kind::Date:
        return QVariant(QDate::fromJulianDay(f.ints[r]));
    case Kind::Real:
        return QVariant(f.reals[r]);
    case Kind::Text:
        // For Text the row holds a pool id, which is read through the pool.
        return QVariant(f.pool[f.texts[r]]);
    case Kind::Strings:
        return QVariant(f.strings[r]);
    case Kind::Variant:
        return f.variants[r];
    case Kind::Empty:
        break;
    }
    return QVariant();
}

QVariant RowStore::value(int row, int field) const {
    if (field < 0 || field >= fieldCount() || row < 0 || row >= m_rows) {
        return QVariant();
    }
    return valueOf(m_fields[static_cast<size_t>(field)], row);
}

RowStore::Cell RowStore::cell(int row, int field) const {
    Cell c;
    if (field < 0 || field >= fieldCount() || row < 0 || row >= m_rows) {
        return c;
    }
    const Field& f = m_fields[static_cast<size_t>(field)];
    const auto r = static_cast<size_t>(row);
    if (f.nulls[r]) {
        return c;
    }
    switch (f.kind) {
    case Kind::Int:
        c.type = Cell::Type::Number;
        c.number = static_cast<double>(f.ints[r]);
        break;
    case Kind::Real:
        c.type = Cell::Type::Number;
        c.number = f.reals[r];
        break;
    case Kind::Date:
        c.type = Cell::Type::Date;
        c.julianDay = f.ints[r];
        break;
    case Kind::Text:
        c.type = Cell::Type::Text;
        c.textId = f.texts[r];
        // The text pointer aims into the store's vectors, so it holds only while the store isn't
        // changed or reset.
        c.text = &f.pool[f.texts[r]];
        break;
    case Kind::Strings:
        c.type = Cell::Type::Text;
        c.text = &f.strings[r];
        break;
    case Kind::Variant:
        c.type = Cell::Type::Other;
        break;
    case Kind::Empty:
        break;
    }
    return c;
}

bool RowStore::isNull(int row, int field) const {
    if (field < 0 || field >= fieldCount() || row < 0 || row >= m_rows) {
        return true;
    }
    return m_fields[static_cast<size_t>(field)].nulls[static_cast<size_t>(row)];
}

bool RowStore::number(int row, int field, double* out) const {
    if (isNull(row, field)) {
        return false;
    }
    const Field& f = m_fields[static_cast<size_t>(field)];
    const auto r = static_cast<size_t>(row);
    switch (f.kind) {
    case Kind::Int:
        *out = static_cast<double>(f.ints[r]);
        return true;
    case Kind::Real:
        *out = f.reals[r];
        return true;
    default: {
        bool ok = false;
        // Dates, texts and variants go through the stored value. Texts are parsed after trimming,
        // so " 12.5 " gives 12.5, and a text that isn't a number returns false.
        const QVariant v = valueOf(f, row);
        if (v.typeId() == QMetaType::QString) {
            *out = v.toString().trimmed().toDouble(&ok);
        } else {
            *out = v.toDouble(&ok);
        }
        return ok;
    }
    }
}

namespace {

namespace {

// Texts sort in the order of a Chinese dictionary (by pinyin), as a shop expects its names
// listed; texts the collation holds equal keep a fixed order by their code units.
const QCollator& textCollator() {
    static const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    return collator;
}

bool textLess(const QString& a, const QString& b) {
    const int c = textCollator().compare(a, b);
    // Ties in the collation fall back to code units, so the order never depends on how a sort
    // treats equal elements.
    return c != 0 ? c < 0 : a < b;
}

// Dates, times and moments as one comparable number (milliseconds); NaN for anything else.
double timeKey(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        // Days are multiplied by 86,400,000 ms: Julian day 10 gives 864,000,000. A time alone
        // counts only milliseconds since midnight, so it sorts before any date.
        return double(v.toDate().toJulianDay()) * 86400000.0;
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        return double(t.date().toJulianDay()) * 86400000.0 + t.time().msecsSinceStartOfDay();
    }
    case QMetaType::QTime:
        return v.toTime().msecsSinceStartOfDay();
    default:
        return std::nan("");
    }
}

bool isAscii(const QString& text) {
    for (const QChar ch : text)
        if (ch.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

template <typename Less> void stableSort(std::vector<int>& order, bool descending, Less less) {
    if (descending) {
        // Swapping the arguments reverses the order, while the stable sort still keeps equal rows
        // in load order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
    } else {
        std::stable_sort(order.begin(), order.end(), less);
    }
}

// A value as an unsigned number that orders as the value does: whole numbers with their sign
// bit flipped; reals by their bits, negative ones inverted (and -0 taken as 0, which it equals).
quint64 orderedKey(qint64 v) {
    // Flipping the sign bit maps the signed range in order onto the unsigned one: -1 becomes
    // 0x7FFF...FF and 0 becomes 0x8000...00, so -1 still sorts first.
    return quint64(v) ^ (quint64(1) << 63);
}

quint64 orderedKey(double v) {
    // -0 compares equal to 0, so the assignment replaces it with +0 and both get one key.
    if (v == 0)
        v = 0;
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Negative reals have the sign bit set and their bits grow as they fall, so all bits are
    // inverted. Positive reals get the sign bit set so they sit above every negative.
    return (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
}

struct KeyedRow {
    quint64 key;
    int row;
};

// Sorts by key, rows of one key in their order: a radix sort by 16-bit digits from the lowest,
// stable by its nature, passing over the digits that all keys share (the high ones of small
// numbers). A million rows take a few tens of milliseconds, several times less than a sort by
// comparisons.
void radixSort(std::vector<KeyedRow>& rows) {
    constexpr int kBits = 16;
    constexpr size_t kBuckets = size_t(1) << kBits;
    constexpr int kPasses = 64 / kBits;
    // Fewer than two rows are already in order.
    if (rows.size() < 2)
        return;
    std::vector<quint32> counts(kPasses * kBuckets, 0);
    // One pass over the rows fills the histograms of all four digits at once.
    for (const KeyedRow& r : rows)
        for (int p = 0; p < kPasses; ++p)
            ++counts[size_t(p) * kBuckets + ((r.key >> (p * kBits)) & (kBuckets - 1))];
    std::vector<KeyedRow> other(rows.size());
    for (int p = 0; p < kPasses; ++p) {
        quint32* start = &counts[size_t(p) * kBuckets];
        // When the first key's bucket holds every row, all keys share this digit and the pass
        // would change nothing, so it is skipped.
        if (start[(rows.front().key >> (p * kBits)) & (kBuckets - 1)] == rows.size())
            continue;
        quint32 sum = 0;
        // Counts become start offsets: counts 3, 0, 2 give starts 0, 3, 3.
        for (size_t b = 0; b < kBuckets; ++b) {
            const quint32 count = start[b];
            start[b] = sum;
            sum += count;
        }
        // Rows go to their buckets in their present order, which keeps each pass stable.
        for (const KeyedRow& r : rows)
            other[start[(r.key >> (p * kBits)) & (kBuckets - 1)]++] = r;
        rows.swap(other);
    }
}

// Rows of a column of numbers (or day numbers): nulls first, or last when descending, each
// group in load order. Setting the nulls apart keeps the comparison to the values alone, which
// sorts a large list several times faster than testing for nulls in every comparison.
template <typename T>
std::vector<int> orderByValues(const std::vector<T>& values, const std::vector<bool>& nulls,
                               bool descending) {
    std::vector<int> nullRows;
    std::vector<KeyedRow> keyed;
    keyed.reserve(values.size());
    for (size_t r = 0; r < values.size(); ++r) {
        if (nulls[r]) {
            nullRows.push_back(static_cast<int>(r));
        } else {
            const quint64 key = orderedKey(values[r]);
            // Inverting the key reverses the order for descending, while rows of one value still
            // keep load order.
            keyed.push_back({descending ? ~key : key, static_cast<int>(r)});
        }
    }
    std::vector<int> order;
    order.reserve(values.size());
    // Nulls come before all values when ascending and after them when descending.
    if (!descending)
        order.insert(order.end(), nullRows.begin(), nullRows.end());
    radixSort(keyed);
    for (const KeyedRow& k : keyed)
        order.push_back(k.row);
    if (descending)
        order.insert(order.end(), nullRows.begin(), nullRows.end());
    return order;
}

// The rank of each of the texts in the collation's order, 1 for the first; texts the
// collation holds equal are ranked by their code units (textLess's order). Collation keys are
// made once per text: a compare through the collator itself costs several times more, and a
// sort makes many.
std::vector<quint32> collationRanks(const std::vector<QString>& texts) {
    std::vector<QCollatorSortKey> collationKeys;
    collationKeys.reserve(texts.size());
    for (const QString& text : texts)
        collationKeys.push_back(textCollator().sortKey(text));
    std::vector<quint32> byText(texts.size());
    std::iota(byText.begin(), byText.end(), 0u);
    // Sorts indexes of texts rather than the texts, so the ranks can be written back by position.
    std::sort(byText.begin(), byText.end(), [&](quint32 a, quint32 b) {
        const int c = collationKeys[a].compare(collationKeys[b]);
        return c != 0 ? c < 0 : texts[a] < texts[b];
    });
    std::vector<quint32> rank(texts.size());
    for (size_t i = 0; i < byText.size(); ++i) {
        // Ranks start at 1, leaving 0 for nulls in orderByRanks.
        rank[byText[i]] = static_cast<quint32>(i + 1);
    }
    return rank;
}

// Rows by their ranks (0 for null), rows of one rank in load order: a counting sort, since the
// ranks are no more than the distinct texts.
void orderByRanks(std::vector<int>& order, const std::vector<quint32>& keys, bool descending) {
    const quint32 highest = keys.empty() ? 0 : *std::max_element(keys.begin(), keys.end());
    // The vector has one slot more than the highest key, plus one for the shifted counts. Example:
    // keys 2, 0, 1 ascending give counts 0, 1, 1, 1, start offsets 0, 1, 2, 3 and the order 1, 2,
    // 0.
    std::vector<size_t> start(size_t(highest) + 2, 0);
    // Descending maps key k to highest - k, so the null rank 0 comes last.
    for (const quint32 key : keys)
        ++start[descending ? highest - key + 1 : key + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    order.assign(keys.size(), 0);
    for (size_t r = 0; r < keys.size(); ++r)
        order[start[descending ? highest - keys[r] : keys[r]]++] = static_cast<int>(r);
}

} // namespace

std::vector<int> RowStore::sortedOrder(int field, bool descending) const {
    // The order starts as load order, and an out-of-range field or an Empty (all-null) field
    // returns it unchanged.
    std::vector<int> order(static_cast<size_t>(m_rows));
    std::iota(order.begin(), order.end(), 0);
    if (field < 0 || field >= fieldCount()) {
        return order;
    }
    const Field& f = m_fields[static_cast<size_t>(field)];
    const std::vector<bool>& nulls = f.nulls;
    switch (f.kind) {
    case Kind::Empty:
        break;
    case Kind::Int:
    case Kind::Date:
        order = orderByValues(f.ints, nulls, descending);
        break;
    case Kind::Real:
        order = orderByValues(f.reals, nulls, descending);
        break;
    case Kind::Text: {
        // Ranks are computed once per distinct pooled text, then given to rows through their ids.
        const std::vector<quint32> rank = collationRanks(f.pool);
        std::vector<quint32> keys(static_cast<size_t>(m_rows));
        for (size_t r = 0; r < keys.size(); ++r) {
            keys[r] = nulls[r] ? 0 : rank[f.texts[r]];
        }
        orderByRanks(order, keys, descending);
        break;
    }
    case Kind::Strings: {
        // Mostly distinct texts (numbers of lines, remarks): plain ASCII keeps the order of its
        // code units, which the collation shares for it.
        if (std::all_of(f.strings.begin(), f.strings.end(), isAscii)) {
            stableSort(order, descending, [&](int a, int b) {
                const size_t ia = static_cast<size_t>(a);
                const size_t ib = static_cast<size_t>(b);
                // Null rows come before the others; descending swaps the arguments, which puts
                // them last.
                if (nulls[ia] || nulls[ib]) {
                    return nulls[ia] && !nulls[ib];
                }
                return f.strings[ia] < f.strings[ib];
            });
            break;
        }
        // Anything else is ranked as a pooled column is, over its distinct texts (a long list of
        // names repeats them, however the load began).
        QHash<QString, quint32> ids;
        // Texts are pooled here only for the sort, and each distinct text gets an id in first-seen
        // order.
        std::vector<QString> distinct;
        std::vector<quint32> rowIds(static_cast<size_t>(m_rows));
        for (size_t r = 0; r < rowIds.size(); ++r) {
            if (nulls[r])
                continue;
            auto it = ids.constFind(f.strings[r]);
            if (it == ids.constEnd()) {
                it = ids.insert(f.strings[r], static_cast<quint32>(distinct.size()));
                distinct.push_back(f.strings[r]);
            }
            rowIds[r] = *it;
        }
        const std::vector<quint32> rank = collationRanks(distinct);
        std::vector<quint32> keys(static_cast<size_t>(m_rows));
        for (size_t r = 0; r < keys.size(); ++r) {
            keys[r] = nulls[r] ? 0 : rank[rowIds[r]];
        }
        orderByRanks(order, keys, descending);
        break;
    }
    case Kind::Variant: {
        // Mixed kinds: nulls, then numbers, then dates and times, then everything else as text.
        struct Key {
            int group;
            double number;
            QString text;
        };
        std::vector<Key> keys(static_cast<size_t>(m_rows));
        for (int r = 0; r < m_rows; ++r) {
            Key& k = keys[static_cast<size_t>(r)];
            const QVariant& v = f.variants[static_cast<size_t>(r)];
            // Nulls form group 0 and time values group 2 through timeKey, tested before numbers.
            // Other types that convert to double form group 1, and texts and byte arrays stay in
            // group 3 even when they would convert.
            if (nulls[static_cast<size_t>(r)]) {
                k.group = 0;
            } else if (const double t = timeKey(v); !std::isnan(t)) {
                k.group = 2;
                k.number = t;
            } else if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray &&
                       v.canConvert<double>()) {
                k.group = 1;
                k.number = v.toDouble();
            } else {
                k.group = 3;
                k.text = v.toString();
            }
        }
        // Groups are compared first, and descending reverses the groups too, so nulls go last.
        stableSort(order, descending, [&](int a, int b) {
            const Key& ka = keys[static_cast<size_t>(a)];
            const Key& kb = keys[static_cast<size_t>(b)];
            if (ka.group != kb.group) {
                return ka.group < kb.group;
            }
            if (ka.group == 1 || ka.group == 2) {
                return ka.number < kb.number;
            }
            // Group 0 rows reach this line with empty texts, which compare equal, so they stay in
            // load order.
            return textLess(ka.text, kb.text);
        });
        break;
    }
    }
    return order;
}

// Filling a store from a reader of the database's own rows, and joining stores read in parts.

#include "platform/grid/row_store.h"

#include <QByteArray>
#include <QDate>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

// Returns the text's index in f.pool, adding it at the end when new. pool and poolIndex grow
// together, so an index is always the text's position in pool (pool ["a","b"]: "b" gives 1, "c" is
// appended as 2).
quint32 RowStore::pooled(Field& f, const QString& text) {
    auto it = f.poolIndex.constFind(text);
    if (it != f.poolIndex.constEnd())
        return it.value();
    const auto id = static_cast<quint32>(f.pool.size());
    f.pool.push_back(text);
    f.poolIndex.insert(text, id);
    return id;
}

void RowStore::addNull(int field) {
    append(m_fields[static_cast<size_t>(field)], QVariant());
}

// A whole number in a Real field becomes a double so the field stays in its one vector; any other
// kind goes through append(), which settles the field's kind.
void RowStore::addInt(int field, qint64 value) {
    Field& f = m_fields[static_cast<size_t>(field)];
    if (f.kind == Kind::Int) {
        f.ints.push_back(value);
        f.nulls.push_back(false);
    } else if (f.kind == Kind::Real) {
        f.reals.push_back(static_cast<double>(value));
        f.nulls.push_back(false);
    } else {
        append(f, QVariant(value));
    }
}

void RowStore::addReal(int field, double value) {
    Field& f = m_fields[static_cast<size_t>(field)];
    if (f.kind == Kind::Real) {
        f.reals.push_back(value);
        f.nulls.push_back(false);
    } else {
        append(f, QVariant(value));
    }
}

// Day numbers are kept raw only in a Date field; otherwise they go through a QDate, so append()
// sees what appendRow() would.
void RowStore::addDate(int field, qint64 julianDay) {
    Field& f = m_fields[static_cast<size_t>(field)];
    if (f.kind == Kind::Date) {
        f.ints.push_back(julianDay);
        f.nulls.push_back(false);
    } else {
        append(f, QVariant(QDate::fromJulianDay(julianDay)));
    }
}

namespace {

// A quick hash of a short text's bytes, eight at a time.
quint32 bytesHash(const char* data, size_t size) {
    // Seeded with the length, since the zero-filled last word alone would not tell "ab" from "ab"
    // plus a zero byte.
    quint64 h = size;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        h = (std::rotl(h, 5) ^ word) * 0x517cc1b727220a95ULL;
    }
    quint64 tail = 0;
    // Copies the 0 to 7 bytes left; with none, tail stays zero.
    std::memcpy(&tail, data + i, size - i);
    h = (std::rotl(h, 5) ^ tail) * 0x517cc1b727220a95ULL;
    return static_cast<quint32>(h >> 32);
}

} // namespace

void RowStore::addUtf8(int field, const char* data, qsizetype size) {
    Field& f = m_fields[static_cast<size_t>(field)];
    // A field of mostly distinct texts decodes each one and keeps no index.
    if (f.kind == Kind::Strings) {
        f.strings.push_back(QString::fromUtf8(data, size));
        f.nulls.push_back(false);
        return;
    }
    // Here append() chooses the kind. The byte index is kept only while the field is Text; a text
    // pooled by append() but absent from the index later takes the miss path, where pooled() finds
    // it in poolIndex and keeps its id.
    if (f.kind != Kind::Text) {
        append(f, QVariant(QString::fromUtf8(data, size)));
        if (f.kind != Kind::Text)
            f.utf8Index = {};
        return;
    }
    Field::Utf8Index& index = f.utf8Index;
    const auto length = static_cast<quint32>(size);
    const auto same = [&](const Field::Utf8Index::Entry& e) {
        return e.length == length && std::memcmp(index.bytes.data() + e.offset, data, length) == 0;
    };
    quint32 id;
    // A repeat of the last text found costs one compare and no hash.
    if (index.last && same(index.entries[index.last - 1])) {
        id = index.entries[index.last - 1].id;
    } else {
        const quint32 hash = bytesHash(data, length);
        // Rehashes when there are fewer slots than twice the entries plus 16, to a power of two at
        // least four times the entries and at least 64. Example: 30 entries in 64 slots, 64 < 76,
        // so 128 slots. The table never fills, so the probe below always ends.
        if (index.slots.size() < 2 * index.entries.size() + 16) {
            // Grown to four times the texts: rehashed.
            std::vector<quint64> slots(
                std::bit_ceil(std::max<size_t>(64, 4 * index.entries.size())), 0);
            const size_t mask = slots.size() - 1;
            for (size_t e = 0; e < index.entries.size(); ++e) {
                size_t s = index.entries[e].hash & mask;
                while (slots[s])
                    s = (s + 1) & mask;
                slots[s] = quint64(index.entries[e].hash) << 32 | quint64(e + 1);
            }
            index.slots.swap(slots);
        }
        const size_t mask = index.slots.size() - 1;
        size_t s = hash & mask;
        quint32 found = 0;
        // Linear probing that stops at a free slot; hashes are compared before bytes.
        while (const quint64 slot = index.slots[s]) {
            if (quint32(slot >> 32) == hash && same(index.entries[quint32(slot) - 1])) {
                found = quint32(slot);
                break;
            }
            s = (s + 1) & mask;
        }
        if (!found) {
            // s is the free slot where the probe stopped; the text's bytes are kept one after
            // another, so offset is the length of the bytes so far.
            index.entries.push_back({hash, pooled(f, QString::fromUtf8(data, size)),
                                     static_cast<quint32>(index.bytes.size()), length});
            index.bytes.append(data, length);
            found = static_cast<quint32>(index.entries.size());
            index.slots[s] = quint64(hash) << 32 | found;
        }
        index.last = found;
        id = index.entries[found - 1].id;
    }
    f.texts.push_back(id);
    f.nulls.push_back(false);
    // Example: 8192 rows with 7700 distinct texts give 7700 * 16 = 123200 > 8192 * 15 = 122880, so
    // the field switches to Strings and its byte index is dropped.
    if (poolTooLarge(f.pool.size(), f.texts.size())) {
        convert(f, Kind::Strings);
        f.utf8Index = {};
    }
}

void RowStore::addValue(int field, const QVariant& value) {
    Field& f = m_fields[static_cast<size_t>(field)];
    append(f, value);
    // The byte index is dropped once the value has moved the field off Text.
    if (f.kind != Kind::Text)
        f.utf8Index = {};
}

void RowStore::appendField(Field& f, Field&& g, int rows) {
    // The number of rows f already holds, which all fields keep in nulls.
    const size_t had = f.nulls.size();
    if (g.kind == Kind::Empty) {
        for (int r = 0; r < rows; ++r)
            append(f, QVariant());
        return;
    }
    if (f.kind == Kind::Empty) {
        // f holds only nulls; empty strings fill its rows so that strings stays in row order.
        if (g.kind == Kind::Strings) {
            f.strings.resize(had);
            f.kind = Kind::Strings;
        } else {
            convert(f, g.kind);
        }
    }
    // Text and Strings meet as Strings.
    if (f.kind == Kind::Strings && g.kind == Kind::Text) {
        convert(g, Kind::Strings);
    } else if (f.kind == Kind::Text && g.kind == Kind::Strings) {
        convert(f, Kind::Strings);
    }
    // Values that differ in kind are appended one by one, so append() settles the field's kind.
    if (f.kind != g.kind) {
        // Kinds that differ (numbers whole in one part and real in another, or mixed): value
        // by value, as a load in one piece would have kept them.
        for (int r = 0; r < rows; ++r)
            append(f, valueOf(g, r));
        return;
    }
    const auto moveAppend = [](auto& to, auto& from) {
        to.reserve(to.size() + from.size());
        to.insert(to.end(), std::make_move_iterator(from.begin()),
                  std::make_move_iterator(from.end()));
    };
    switch (f.kind) {
    case Kind::Int:
    case Kind::Date:
        moveAppend(f.ints, g.ints);
        break;
    case Kind::Real:
        moveAppend(f.reals, g.reals);
        break;
    case Kind::Strings:
        moveAppend(f.strings, g.strings);
        break;
    case Kind::Variant:
        moveAppend(f.variants, g.variants);
        break;
    case Kind::Text: {
        // An empty index beside a pool would make pooled() add duplicates, so it is rebuilt first.
        if (f.poolIndex.isEmpty()) {
            for (size_t i = 0; i < f.pool.size(); ++i)
                f.poolIndex.insert(f.pool[i], static_cast<quint32>(i));
        }
        // Maps g's pool ids to f's. Example: f pool ["b"], g pool ["a","b"] give ids [1,0], so g's
        // text 0 becomes f's 1.
        std::vector<quint32> ids(g.pool.size());
        for (size_t i = 0; i < g.pool.size(); ++i)
            ids[i] = pooled(f, g.pool[i]);
        f.texts.reserve(f.texts.size() + g.texts.size());
        for (const quint32 id : g.texts)
            f.texts.push_back(ids[id]);
        break;
    }
    case Kind::Empty:
        break;
    }
    // nulls covers every kind, so it is appended in each case.
    f.nulls.insert(f.nulls.end(), g.nulls.begin(), g.nulls.end());
    if (f.kind == Kind::Text && poolTooLarge(f.pool.size(), f.texts.size()))
        convert(f, Kind::Strings);
}

void RowStore::appendStore(RowStore&& other) {
    Q_ASSERT(other.fieldCount() == fieldCount());
    // An empty store takes the other's fields whole; the other gets the empty ones and is cleared.
    if (m_rows == 0 && fieldCount() == other.fieldCount()) {
        // Keeps this store's names (the first part's).
        std::swap(m_fields, other.m_fields);
        m_rows = other.m_rows;
        other.clear();
        return;
    }
    // The rows of each field are moved into this store's field of the same index.
    for (size_t i = 0; i < m_fields.size(); ++i)
        appendField(m_fields[i], std::move(other.m_fields[i]), other.m_rows);
    m_rows += other.m_rows;
    other.clear();
}

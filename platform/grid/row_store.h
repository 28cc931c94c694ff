#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <string>
#include <vector>

class QSqlQuery;

// Compact column-wise store of loaded rows. Each field keeps its values in one typed vector:
// whole numbers, real numbers, dates (as day numbers), texts (as indexes into a pool of distinct
// texts) or, for fields that mix kinds, plain QVariants. Rows are addressed by load position.
class RowStore {
public:
    // A text field keeps a pool of its distinct texts unless, after this many rows at the
    // latest, more than half of its texts are distinct (see poolTooLarge); it then keeps each
    // row's text apart.
    static constexpr size_t kPoolTrialRows = 65536;

    void clear();
    void reset(const QStringList& fields);

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    int rowCount() const { return m_rows; }
    const QStringList& fields() const { return m_fieldNames; }
    // Index of a field by name, ignoring case; -1 when absent.
    int fieldIndex(const QString& name) const;

    // Appends one row: values[i] belongs to field i.
    void appendRow(const QVariant* values);
    // Reads every remaining row of an active query; fields are the query's columns.
    void loadQuery(QSqlQuery& query);
    // Frees load-time lookup tables once loading is done.
    void finishLoading();

    // Filling by a reader of the database's own rows, without a QVariant per cell: after
    // reset(), each row gives one value per field in field order, then endRow(). The values
    // and kinds are those appendRow() keeps for a QVariant of the same type (whole numbers as
    // qint64, real numbers as double, dates as QDate, texts as QString).
    void addNull(int field);
    void addInt(int field, qint64 value);
    void addReal(int field, double value);
    void addDate(int field, qint64 julianDay);
    // A text given in UTF-8; a text already in the field's pool is found without decoding it.
    void addUtf8(int field, const char* data, qsizetype size);
    // Any other value.
    void addValue(int field, const QVariant& value);
    void endRow() { ++m_rows; }
    // Appends the rows of another store of the same fields, taking its values over.
    void appendStore(RowStore&& other);

    QVariant value(int row, int field) const;

    // A value read in place, without building a QVariant: for readers of every cell of a large
    // list. Texts are the stored ones (valid while the store is unchanged); a text kept in its
    // field's pool of distinct texts carries its index there, the same for every row with that
    // text. Values that are neither null, numbers, dates nor texts are Other (read value()).
    struct Cell {
        enum class Type : std::uint8_t { Null, Number, Date, Text, Other };
        Type type = Type::Null;
        double number = 0;             // Number
        qint64 julianDay = 0;          // Date
        const QString* text = nullptr; // Text
        qint64 textId = -1;            // Text: index in the field's pool, -1 when not pooled
    };
    Cell cell(int row, int field) const;
    bool isNull(int row, int field) const;
    // The value as a number; false when null or not a number.
    bool number(int row, int field, double* out) const;

    // Load positions in sorted order: nulls first, numbers as numbers, dates and times by
    // time, texts in Chinese dictionary order; stable (equal values keep their load order);
    // descending reverses the comparison.
    std::vector<int> sortedOrder(int field, bool descending) const;

private:
    // Text keeps few distinct texts in a pool; Strings holds mostly distinct texts as they are.
    // Date keeps day numbers in ints.
    enum class Kind : std::uint8_t { Empty, Int, Real, Date, Text, Strings, Variant };

    struct Field {
        Kind kind = Kind::Empty;
        std::vector<qint64> ints;
        std::vector<double> reals;
        std::vector<quint32> texts;
        std::vector<QString> strings;
        std::vector<QVariant> variants;
        std::vector<bool> nulls;
        std::vector<QString> pool;
        QHash<QString, quint32> poolIndex;
        // The pool's texts by their UTF-8 bytes, for addUtf8 (load time only): an open-addressed
        // table over the bytes kept one after another, and the last text found, which the next
        // row often repeats (the lines of one document).
        struct Utf8Index {
            struct Entry {
                quint32 hash;
                quint32 id;
                quint32 offset;
                quint32 length;
            };
            std::string bytes;
            std::vector<Entry> entries;
            // Entry + 1 in the low half, 0 when free, the entry's hash in the high half; a power
            // of two long.
            std::vector<quint64> slots;
            quint32 last = 0; // entry + 1 of the last text found, 0 for none
        };
        Utf8Index utf8Index;
    };

    static Kind kindOf(const QVariant& v);
    // Whether a field's pool has grown too large to keep: nearly every text distinct over the
    // first thousands of rows (numbers of documents), or half of them distinct over more
    // (remarks). A list in the order of its numbers names ever new products in its first rows:
    // its names stay pooled.
    static bool poolTooLarge(size_t poolSize, size_t rows) {
        return (rows >= 8192 && poolSize * 16 > rows * 15) ||
               (rows >= kPoolTrialRows && poolSize * 2 > rows);
    }
    void append(Field& f, const QVariant& v);
    void convert(Field& f, Kind to);
    static quint32 pooled(Field& f, const QString& text);
    void appendField(Field& f, Field&& g, int rows);
    QVariant valueOf(const Field& f, int row) const;

    std::vector<Field> m_fields;
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldByName; // lower-case name to index
    int m_rows = 0;
};

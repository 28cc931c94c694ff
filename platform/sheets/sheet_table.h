#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <cmath>
#include <vector>

namespace sheets {

// One cell of a sheet as the file holds it. A text is kept as written (no trimming); a number
// as the value the file stores (a formula by its cached value); a date as its serial number in
// the 1900 system of the workbooks (serialToDate), where the file marks the cell as a date.
struct Cell {
    enum class Kind : unsigned char { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text;

    static Cell ofText(const QString& t) { return {Kind::Text, 0, t}; }
    static Cell ofNumber(double n) { return {Kind::Number, n, {}}; }
    static Cell ofDate(double serial) { return {Kind::Date, serial, {}}; }
    bool isEmpty() const {
        return kind == Kind::Empty || (kind == Kind::Text && text.trimmed().isEmpty());
    }
};

// The rows of one sheet: the first row that is not empty gives the headers, the rows after it
// follow in file order, each as long as the headers (missing cells are empty). firstRow is the
// row number the sheet shows for rows[0], so that a problem can name the row the user sees.
struct Table {
    QString sheetName;
    QStringList headers;
    std::vector<std::vector<Cell>> rows;
    int firstRow = 2;
};

// The day of a serial number of the 1900 date system: 1 is 1900-01-01, 60 the 1900-02-29
// that never was (read as 1900-03-01, as the workbooks themselves show it), 61 1900-03-01.
// The fraction (time of day) is dropped. Invalid for serials below 1.
inline QDate serialToDate(double serial) {
    if (!(serial >= 1) || serial > 2958465) // 9999-12-31
        return {};
    const qint64 day = qint64(std::floor(serial));
    // Day 0 of the serials after the phantom 1900-02-29 is 1899-12-30.
    if (day >= 60)
        return QDate(1899, 12, 30).addDays(day == 60 ? 61 : day);
    return QDate(1899, 12, 31).addDays(day);
}

} // namespace sheets

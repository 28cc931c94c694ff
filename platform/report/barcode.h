#pragma once

// Barcodes of the reports, encoded by libzint: the bars of a code as rectangles, to be scaled
// into the box of a barcode object.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace report {

// How a barcode object encodes its code: Auto takes EAN-13 for 13 digits with a valid check
// digit and Code 128 for anything else.
enum class BarcodeType { Auto, Code128, Ean13 };

// 13 digits whose last is the EAN check digit of the first twelve.
bool isEan13(const QString& code);
// The symbology Auto resolves to for a code; other types stay as they are.
BarcodeType resolvedBarcodeType(BarcodeType type, const QString& code);

struct BarcodeBars {
    QList<QRectF> bars; // in the symbol's units, (0, 0) its top left corner
    QSizeF size;        // the symbol's size with its quiet zones, in the same units
    QString error;      // why the code cannot be drawn; empty when it can
};

// Encodes a code (not empty) in the type (Auto resolved first), with the quiet zones the
// symbology asks for.
BarcodeBars encodeBarcode(const QString& code, BarcodeType type);

} // namespace report

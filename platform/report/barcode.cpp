/*
 * Checks EAN-13 codes, picks the symbology for Auto, and has libzint encode a code into vector
 * rectangles. Every failure comes back as an error text in the result rather than as an exception.
 */
#include "platform/report/barcode.h"

#include <zint.h>

#include <memory>

namespace report {

namespace {

// Deleter for the unique_ptr in encodeBarcode, so the symbol is freed on each of its early
// returns.
struct SymbolDelete {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

// Weights alternate 1, 3, 1, … over the first twelve digits. For 6901234567892 the weighted sum is
// 128, and (10 − 8) % 10 = 2 matches the last digit.
bool isEan13(const QString& code) {
    if (code.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        const char16_t c = code.at(i).unicode();
        // A non-digit anywhere, the check position included, fails before any comparison.
        if (c < u'0' || c > u'9')
            return false;
        if (i < 12)
            sum += (c - u'0') * (i % 2 == 0 ? 1 : 3);
    }
    // The outer % 10 turns a sum that is a multiple of ten into check digit 0 rather than 10.
    return (10 - sum % 10) % 10 == code.at(12).unicode() - u'0';
}

BarcodeType resolvedBarcodeType(BarcodeType type, const QString& code) {
    if (type != BarcodeType::Auto)
        return type;
    return isEan13(code) ? BarcodeType::Ean13 : BarcodeType::Code128;
}

BarcodeBars encodeBarcode(const QString& code, BarcodeType type) {
    BarcodeBars result;
    std::unique_ptr<zint_symbol, SymbolDelete> symbol(ZBarcode_Create());
    if (!symbol) {
        result.error = QStringLiteral("条码库无法使用");
        return result;
    }
    // With Auto this is true only when isEan13 already accepted the code.
    const bool ean = resolvedBarcodeType(type, code) == BarcodeType::Ean13;
    // EAN-13 with its check digit given (libzint checks it); Code 128 of Latin-1 text.
    symbol->symbology = ean ? BARCODE_EANX_CHK : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0; // the report draws the code's text in its own font
    symbol->guard_descent = 0;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray utf8 = code.toUtf8();
    // Only an explicit Ean13 type can reach this with a wrong length. The count is in UTF-8 bytes,
    // so any non-ASCII character also makes it fail.
    if (ean && utf8.size() != 13) {
        result.error = QStringLiteral("EAN-13 条码应为 13 位数字");
        return result;
    }
    // The last argument is the rotation angle; the bars stay unrotated.
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()),
        0);
    // Statuses below ZINT_ERROR are warnings, and the symbol is still used.
    if (status >= ZINT_ERROR || !symbol->vector) {
        result.error = QString::fromUtf8(symbol->errtxt);
        if (result.error.isEmpty())
            result.error = QStringLiteral("无法生成条码");
        return result;
    }
    result.size = QSizeF(symbol->vector->width, symbol->vector->height);
    // libzint returns the bars as a linked list of rectangles.
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        result.bars.append(QRectF(r->x, r->y, r->width, r->height));
    return result;
}

} // namespace report

// CSV and other delimited text files: the encoding and the delimiter are found from the bytes,
// the fields are split as RFC 4180 describes (quoted fields may hold delimiters, doubled quotes
// and line breaks). GBK is decoded with the C library's iconv, which, unlike Qt's converter,
// says when the bytes are not valid GBK.

#include "platform/sheets/readers_p.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace sheets::detail {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Decodes GBK bytes. Strict: false at the first byte sequence that is not GBK. Lossy: such
// bytes become U+FFFD one by one.
bool decodeGbk(QByteArrayView bytes, QString* out, bool lossy) {
    const iconv_t converter = iconv_open("UTF-8", "GBK");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    QByteArray utf8(bytes.size() * 3 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char* outPtr = utf8.data();
    size_t outLeft = size_t(utf8.size());
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        if ((errno != EILSEQ && errno != EINVAL) || !lossy) {
            ok = false;
            break;
        }
        // Each byte skipped is at most one U+FFFD (3 bytes), within the room reserved above.
        memcpy(outPtr, "\xEF\xBF\xBD", 3);
        outPtr += 3;
        outLeft -= 3;
        ++in;
        --inLeft;
    }
    iconv_close(converter);
    if (ok && out)
        *out = QString::fromUtf8(utf8.constData(), outPtr - utf8.constData());
    return ok;
}

bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

struct Decoded {
    QString text;
    QByteArray encoding;
    bool certain = true;
};

// True when a text read as UTF-8 has characters of two-byte UTF-8 sequences (U+0080 to U+07FF:
// Latin accents, Greek, Cyrillic, Hebrew, Arabic). Chinese text in UTF-8 has none: its bytes,
// often also valid GBK, are then UTF-8 for certain, whereas GBK bytes that happen to be valid
// UTF-8 read as exactly such characters.
bool hasTwoByteCharacters(QStringView text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x80 && c.unicode() < 0x800; });
}

// The text of a file's bytes, in the encoding asked for or, when none is, in the one its bytes
// show: a byte order mark; ASCII only or valid UTF-8 alone: UTF-8; valid GBK alone: GBK; valid
// in both, with no two-byte UTF-8 characters (hasTwoByteCharacters): UTF-8. Bytes valid in both
// otherwise, or in neither, leave the encoding uncertain (UTF-8 is then the guess).
Decoded decodeBytes(QByteArrayView bytes, const QByteArray& wanted) {
    Decoded result;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        result.text = decoder.decode(bytes.sliced(2));
        result.encoding = little ? "UTF-16LE" : "UTF-16BE";
        return result;
    }
    const bool bom = bytes.startsWith(kUtf8Bom);
    if (bom)
        bytes = bytes.sliced(3);
    QByteArray encoding = wanted.toUpper();
    if (encoding.isEmpty()) {
        if (bom || isAscii(bytes)) {
            encoding = "UTF-8";
        } else {
            // Each decoding is done once: the one chosen gives the text.
            QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            QString utf8Text = decoder.decode(bytes);
            const bool utf8 = !decoder.hasError();
            QString gbkText;
            const bool gbk = decodeGbk(bytes, utf8 ? nullptr : &gbkText, false);
            result.certain = utf8 != gbk || (utf8 && !hasTwoByteCharacters(utf8Text));
            result.encoding = utf8 || !gbk ? "UTF-8" : "GBK";
            result.text = std::move(result.encoding == "GBK" ? gbkText : utf8Text);
            return result;
        }
    }
    if (encoding == "GBK" || encoding == "GB2312" || encoding == "GB18030") {
        result.encoding = "GBK";
        decodeGbk(bytes, &result.text, true);
    } else {
        result.encoding = "UTF-8";
        result.text = QString::fromUtf8(bytes);
    }
    return result;
}

// The delimiter of the first lines, outside quotes: the one of comma, tab and semicolon that
// appears the same number of times on each of them; failing that, the most frequent.
QChar findDelimiter(QStringView text) {
    constexpr std::array<char16_t, 3> candidates{u',', u'\t', u';'};
    std::vector<std::array<int, 3>> perLine;
    std::array<int, 3> counts{};
    bool quoted = false;
    for (qsizetype i = 0; i < text.size() && perLine.size() < 20; ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u'\n' || c == u'\r')) {
            if (counts != std::array<int, 3>{})
                perLine.push_back(counts);
            counts = {};
        } else if (!quoted) {
            for (size_t k = 0; k < candidates.size(); ++k)
                if (c == candidates[k])
                    ++counts[k];
        }
    }
    if (counts != std::array<int, 3>{})
        perLine.push_back(counts);
    if (perLine.empty())
        return u',';
    int best = -1;
    int bestScore = 0;
    for (size_t k = 0; k < candidates.size(); ++k) {
        const int first = perLine.front()[k];
        const bool steady = first > 0 && std::all_of(perLine.begin(), perLine.end(),
                                                     [&](const auto& n) { return n[k] == first; });
        int total = 0;
        for (const auto& n : perLine)
            total += n[k];
        // A steady count outranks any unsteady one.
        const int score = steady ? 1000000 + first : total;
        if (score > bestScore) {
            best = int(k);
            bestScore = score;
        }
    }
    return best < 0 ? QChar(u',') : QChar(candidates[size_t(best)]);
}

bool readBytes(const QString& path, qint64 limit, QByteArray* bytes, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件“%1”：%2")
                     .arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    if (file.size() > limit) {
        *error = QStringLiteral("文件“%1”超过 %2 MB，太大了，无法导入。")
                     .arg(QFileInfo(path).fileName())
                     .arg(limit / (1024 * 1024));
        return false;
    }
    *bytes = file.readAll();
    return true;
}

} // namespace

ReadResult readText(const QString& path, const ReadOptions& options) {
    ReadResult result;
    QByteArray bytes;
    if (!readBytes(path, options.limits.maxXmlBytes, &bytes, &result.error))
        return result;
    Decoded decoded = decodeBytes(bytes, options.csvEncoding);
    bytes = {};
    result.encoding = decoded.encoding;
    result.encodingCertain = decoded.certain;
    const QString& text = decoded.text;
    const QChar delimiter = findDelimiter(QStringView(text).left(64 * 1024));
    const QString sheetName = QFileInfo(path).completeBaseName();

    TableBuilder builder;
    std::vector<Cell> fields;
    QString field;
    bool inQuotes = false;
    bool quotedField = false;
    int record = 0;
    const auto endField = [&] {
        const int width = builder.width();
        if (width < 0 || int(fields.size()) < width)
            fields.push_back(field.isEmpty() ? Cell{} : Cell::ofText(field));
        field.clear();
        quotedField = false;
    };
    const auto endRecord = [&](qsizetype at) {
        endField();
        if (++record > options.limits.maxRows) {
            result.error = tooManyRowsMessage(sheetName, options.limits.maxRows);
            return false;
        }
        builder.addRow(record, std::move(fields));
        fields = {};
        if (record % 1000 == 0 && !reportProgress(options, at, text.size())) {
            result.cancelled = true;
            result.error = cancelledMessage();
            return false;
        }
        return true;
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                continue; // a line break inside a field is kept as the spreadsheets keep it: \n
            if (c != u'"')
                field += c;
            else if (i + 1 < size && text[i + 1] == u'"')
                field += text[++i];
            else
                inQuotes = false;
        } else if (c == u'"' && field.isEmpty() && !quotedField) {
            inQuotes = quotedField = true;
        } else if (c == delimiter) {
            endField();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            if (!endRecord(i))
                return result;
        } else {
            field += c;
        }
    }
    if ((!field.isEmpty() || !fields.empty() || quotedField) && !endRecord(size))
        return result;
    reportProgress(options, size, size);
    if (!builder.hasHeaders()) {
        result.error = QStringLiteral("文件“%1”中没有内容。").arg(QFileInfo(path).fileName());
        return result;
    }
    result.table = builder.take(sheetName);
    result.ok = true;
    return result;
}

CsvPreview previewText(const QString& path, int maxLines) {
    CsvPreview preview;
    QByteArray bytes;
    if (!readBytes(path, ReadLimits{}.maxXmlBytes, &bytes, &preview.error))
        return preview;
    const Decoded guess = decodeBytes(bytes, {});
    preview.guess = guess.encoding;
    preview.certain = guess.certain;
    QByteArrayView rest(bytes);
    if (rest.startsWith(kUtf8Bom))
        rest = rest.sliced(3);
    for (int n = 0; n < maxLines && !rest.isEmpty(); ++n) {
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        QString gbk;
        decodeGbk(line, &gbk, true);
        preview.utf8Lines << QString::fromUtf8(line);
        preview.gbkLines << gbk;
    }
    preview.ok = true;
    return preview;
}

bool oleHasEncryptedPackage(const QString& path) {
    // A directory entry of a compound file is 128 bytes on a 128-byte boundary: its name in
    // UTF-16LE with the terminating zero, the name's length in bytes at 64, its type at 66
    // (2: a stream).
    static const QByteArray name = [] {
        QByteArray utf16;
        for (char c : QByteArrayView("EncryptedPackage"))
            utf16.append(c).append('\0');
        return utf16.append('\0').append('\0');
    }();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 chunk = 1 << 20; // a multiple of 128: no entry straddles two chunks
    for (qint64 base = 0; !file.atEnd(); base += chunk) {
        const QByteArray data = file.read(chunk);
        for (qsizetype at = data.indexOf(name); at >= 0; at = data.indexOf(name, at + 1)) {
            if (at % 128 != 0 || at + 128 > data.size())
                continue;
            const int length = uchar(data[at + 64]) | (uchar(data[at + 65]) << 8);
            if (length == name.size() && data[at + 66] == 2)
                return true;
        }
        if (data.size() < chunk)
            break;
    }
    return false;
}

} // namespace sheets::detail

#pragma once

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testing {

inline bool haveBarcodeReader() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

// The barcodes a scanner reads on each page of a PDF file: every page rendered at 300 dpi by
// pdftoppm and read by zbarimg, as "<symbology>:<data>" (e.g. "EAN-13:6901234567892"), one
// list per page; empty when the file cannot be rendered.
inline QList<QStringList> pdfBarcodes(const QString& file) {
    QTemporaryDir dir;
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                  QStringLiteral("-png"), file, dir.filePath(QStringLiteral("page"))});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {};
    QList<QStringList> pages;
    const QStringList images =
        QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString& image : images) {
        QProcess scan;
        scan.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), dir.filePath(image)});
        scan.waitForFinished(60000);
        pages.append(QString::fromUtf8(scan.readAllStandardOutput())
                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    }
    return pages;
}

} // namespace testing

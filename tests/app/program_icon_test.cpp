#include "app/icons/program_icon.h"

#include <QApplication>
#include <QIcon>
#include <QTest>
#include <QWidget>

class ProgramIconTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowsShowOurIconInEverySize();
};

void ProgramIconTest::windowsShowOurIconInEverySize() {
    SetProgramIcon();
    const QIcon icon = QApplication::windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
        const QImage image = icon.pixmap(size).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        // The tile fills the middle: a drawn picture, not an empty one.
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    }
    QWidget window;
    QCOMPARE(window.windowIcon().cacheKey(), icon.cacheKey());
    // The desktop entry is vantrel.desktop; panels match windows to it by this name.
    QCOMPARE(QGuiApplication::desktopFileName(), QString::fromLatin1(ProgramIconName));
}

QTEST_MAIN(ProgramIconTest)
#include "program_icon_test.moc"

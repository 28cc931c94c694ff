/*
 * Checks that loading Qt's own translations makes a real message box label its standard buttons in
 * Chinese. loadQtTranslations must succeed on the running application before the box is built, so
 * the buttons take the loaded texts.
 */
#include "platform/sys/qt_translations.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Qt's own texts in Chinese: the standard buttons of a real message box.
class QtTranslationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void standardButtonsSpeakChinese() {
        QVERIFY(sys::loadQtTranslations(qApp));
        QMessageBox box(QMessageBox::Question, QStringLiteral("Vantrel"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        const auto text = [&box](QMessageBox::StandardButton which) {
            // Mnemonic ampersands are removed and only the start is compared, so text after the
            // Chinese word, such as a shortcut hint, does not fail the check; QVERIFY2 prints the
            // actual text on failure.
            return box.button(which)->text().remove(QLatin1Char('&'));
        };
        QVERIFY2(text(QMessageBox::Yes).startsWith(QStringLiteral("是")),
                 qPrintable(text(QMessageBox::Yes)));
        QVERIFY2(text(QMessageBox::No).startsWith(QStringLiteral("否")),
                 qPrintable(text(QMessageBox::No)));
        QVERIFY2(text(QMessageBox::Ok).startsWith(QStringLiteral("确定")),
                 qPrintable(text(QMessageBox::Ok)));
        QVERIFY2(text(QMessageBox::Cancel).startsWith(QStringLiteral("取消")),
                 qPrintable(text(QMessageBox::Cancel)));
    }
};

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"

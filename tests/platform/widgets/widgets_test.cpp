/*
 * Unit tests for the shared widgets: the number edit's key filtering, empty state, display of
 * assigned values and signals; the number formatter; the drop-down button's handler-then-menu
 * order; the date edit; and the queued-answer hooks of the file dialog and message box, which let
 * tests answer dialogs without showing them. Data-driven cases pair a _data method that adds rows
 * with a test that fetches them. The file dialog and message box keep their queued answers and
 * answerer as static state, so cleanup clears it after every test function.
 */
#include "platform/widgets/date_edit.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/number_edit.h"
#include "platform/widgets/number_text.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

class WidgetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function; without it an answer left queued by a failing test would be
    // taken by the next test.
    void cleanup() {
        FileDialog::clearAnswers();
        MessageBox::clearAnswers();
        MessageBox::setAnswerer({});
    }

    void numberEditTyping_data();
    void numberEditTyping();
    void numberEditEmptyState();
    void numberEditKeepsAssignedValuesWhole_data();
    void numberEditKeepsAssignedValuesWhole();
    void numberEditSignals();
    void formatNumber_data();
    void formatNumber();

    void lbButtonRunsHandlerThenMenu_data();
    void lbButtonRunsHandlerThenMenu();

    void dateEditShowsShortDate();

    void fileDialogAnswers();
    void fileDialogFilterConversion();

    void messageBoxAnswers();
};

void WidgetsTest::numberEditTyping_data() {
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // Each row types its text key by key; a refused key is dropped and typing goes on, so
    // '1a2b.c5' keeps only 1, 2, the point and 5.
    QTest::newRow("two places cut third decimal") << 2 << "12.345"
                                                  << "12.34";
    QTest::newRow("four places") << 4 << "0.33333"
                                 << "0.3333";
    // With zero places the point itself is still accepted and only the digits after it are
    // refused, which is why '7.5' shows '7.'.
    QTest::newRow("zero places refuses point digits") << 0 << "7.5"
                                                      << "7.";
    QTest::newRow("letters refused") << 2 << "1a2b.c5"
                                     << "12.5";
    QTest::newRow("second point refused") << 2 << "1.2.3"
                                          << "1.23";
    // A minus is accepted only as the first character; the second one in '-5-3' is dropped, giving
    // '-53'.
    QTest::newRow("leading minus only") << 2 << "-5-3"
                                        << "-53";
    QTest::newRow("exponent refused") << 2 << "1e5"
                                      << "15";
    QTest::newRow("comma refused") << 2 << "3,5"
                                   << "35";
}

void WidgetsTest::numberEditTyping() {
    QFETCH(int, places);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    NumberEdit edit;
    // Rows with two places rely on the edit's default, so setDecimalPlaces is called only for
    // other counts.
    if (places != 2) {
        edit.setDecimalPlaces(places);
    }
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), shown);
}

void WidgetsTest::numberEditEmptyState() {
    NumberEdit edit;
    QVERIFY(!edit.value().has_value());
    QVERIFY(edit.isEmpty());

    QTest::keyClicks(&edit, QStringLiteral("-"));
    QVERIFY(!edit.value().has_value()); // an unfinished number is no value

    QTest::keyClicks(&edit, QStringLiteral("2.5"));
    QCOMPARE(edit.value(), std::optional<double>(-2.5));

    // Select-all then Backspace empties the field through the keyboard path, which must again give
    // no value rather than zero.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QVERIFY(!edit.value().has_value());

    // Assigning a value and then an empty optional checks that setValue clears the text as well as
    // filling it.
    edit.setValue(3.0);
    edit.setValue(std::optional<double>());
    QVERIFY(edit.isEmpty());
}

void WidgetsTest::numberEditKeepsAssignedValuesWhole_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");

    // Assigned values are not cut to the typing limit: 0.3333 * 3 carries binary noise past four
    // decimals yet shows 0.9999, 0.1 + 0.2 shows 0.3, and 1.23456 keeps five decimals although
    // typing allows two.
    QTest::newRow("product not rounded") << 0.3333 * 3 << "0.9999";
    QTest::newRow("whole number") << 2.5 * 4 << "10";
    QTest::newRow("one decimal") << 12.5 << "12.5";
    QTest::newRow("more decimals than the limit") << 1.23456 << "1.23456";
    QTest::newRow("large, no exponent") << 123456789012.0 << "123456789012";
    QTest::newRow("small, no exponent") << 0.00001 << "0.00001";
    QTest::newRow("negative") << -3.75 << "-3.75";
    // Negative zero shows as '0', with no minus sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("binary fraction noise") << 0.1 + 0.2 << "0.3";
}

void WidgetsTest::numberEditKeepsAssignedValuesWhole() {
    QFETCH(double, value);
    QFETCH(QString, shown);
    NumberEdit edit;
    edit.setValue(value);
    QCOMPARE(edit.text(), shown);
    // The value read back must stay within 1e-12 of the assigned double, so the shortened text
    // loses nothing that matters.
    QVERIFY(std::abs(*edit.value() - value) < 1e-12);

    // A whole value with more decimals than the limit stays editable: typing in front of it
    // does not add decimals, so it is accepted.
    if (shown == QLatin1String("1.23456")) {
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, QStringLiteral("9"));
        QCOMPARE(edit.text(), QStringLiteral("91.23456"));
        // end(false) moves the cursor to the end without selecting; a 7 there would make six
        // decimals, over the limit of two, so it is refused and the text stays the same.
        edit.end(false);
        QTest::keyClicks(&edit, QStringLiteral("7"));
        QCOMPARE(edit.text(), QStringLiteral("91.23456"));
    }
}

void WidgetsTest::numberEditSignals() {
    NumberEdit edit;
    QSignalSpy changed(&edit, &NumberEdit::valueChanged);
    QSignalSpy focused(&edit, &NumberEdit::focusEntered);
    QTest::keyClicks(&edit, QStringLiteral("4"));
    edit.setValue(5.0);
    // One emission for the typed key and one for setValue, so changes made in code signal as well.
    QCOMPARE(changed.count(), 2);

    // The focus event is sent straight to the edit, so focusEntered is checked without the window
    // needing real focus.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &focusIn);
    QCOMPARE(focused.count(), 1);
}

void WidgetsTest::formatNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");

    QTest::newRow("fixed two") << 3.5 << "0.00"
                               << "3.50";
    QTest::newRow("fixed rounds") << 2.005 << "0.00"
                                  << "2.00"; // 2.005 is 2.00499.. in binary
    // The ',' in the pattern adds grouping and the sign stays in front: -1234567.891 gives
    // -1,234,567.89.
    QTest::newRow("grouping") << -1234567.891 << "#,##0.00"
                              << "-1,234,567.89";
    // '#' places are optional: 12.5 with four of them keeps one decimal, and 12.0 with '0.##'
    // drops the point entirely.
    QTest::newRow("optional decimals") << 12.5 << "0.####"
                                       << "12.5";
    QTest::newRow("optional decimals whole") << 12.0 << "0.##"
                                             << "12";
    // -0.001 rounds to zero at two places and is shown without a minus sign.
    QTest::newRow("negative zero") << -0.001 << "0.00"
                                   << "0.00";
    // An empty pattern prints the whole number without an exponent: 1e20 comes out as a 1 followed
    // by twenty zeros.
    QTest::newRow("no pattern") << 1e20 << ""
                                << "100000000000000000000";
}

void WidgetsTest::formatNumber() {
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(::formatNumber(value, pattern), text);
}

void WidgetsTest::lbButtonRunsHandlerThenMenu_data() {
    QTest::addColumn<int>("handler"); // 0 none, 1 agrees, 2 abandons
    QTest::addColumn<bool>("menuOpens");

    QTest::newRow("no handler") << 0 << true;
    QTest::newRow("handler agrees") << 1 << true;
    QTest::newRow("handler abandons") << 2 << false;
}

void WidgetsTest::lbButtonRunsHandlerThenMenu() {
    QFETCH(int, handler);
    QFETCH(bool, menuOpens);

    QWidget window;
    // The button has a shown parent window and fixed geometry so the menu's position can be
    // compared with the button's on-screen bottom edge.
    auto* button = new LbButton(QStringLiteral("设计报表"), &window);
    button->setGeometry(10, 20, 80, 24);
    QMenu menu;
    menu.addAction(QStringLiteral("报表一"));
    button->setDropDownMenu(&menu);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    int calls = 0;
    bool menuVisibleDuringHandler = false;
    if (handler != 0) {
        // The handler records whether the menu was already showing when it ran; returning false
        // abandons the click.
        button->setClickHandler([&] {
            ++calls;
            menuVisibleDuringHandler = menu.isVisible();
            return handler == 1;
        });
    }
    QSignalSpy opening(button, &LbButton::menuAboutToOpen);
    QTest::mouseClick(button, Qt::LeftButton);

    // When set, the handler runs exactly once and before the menu shows; the menu opens, with
    // menuAboutToOpen emitted once, only when there is no handler or it agrees.
    QCOMPARE(calls, handler == 0 ? 0 : 1);
    QVERIFY(!menuVisibleDuringHandler);
    QCOMPARE(opening.count(), menuOpens ? 1 : 0);
    QCOMPARE(menu.isVisible(), menuOpens);
    if (menuOpens) {
        // The menu's top lines up with the button's bottom edge in global coordinates.
        QCOMPARE(menu.pos().y(), button->mapToGlobal(QPoint(0, button->height())).y());
    }
    // The popup is closed before the local menu and window are destroyed.
    menu.hide();
}

void WidgetsTest::dateEditShowsShortDate() {
    DateEdit edit(QDate(2007, 8, 5));
    // The date is shown as four-digit year, zero-padded month and day joined by hyphens, both by
    // text() and dateText(); the edit uses a calendar popup and shows only year, month and day
    // sections.
    QCOMPARE(edit.text(), QStringLiteral("2007-08-05"));
    QCOMPARE(edit.dateText(), QStringLiteral("2007-08-05"));
    QVERIFY(edit.calendarPopup());
    QCOMPARE(edit.displayedSections(),
             QDateTimeEdit::YearSection | QDateTimeEdit::MonthSection | QDateTimeEdit::DaySection);
}

void WidgetsTest::fileDialogAnswers() {
    // Filters use description|pattern pairs, all separated by '|'.
    const QString filters =
        QStringLiteral("Microsoft Excel 文件(*.xls)|*.XLS|文本文件(*.txt)|*.TXT|"
                       "Csv文件(*.csv)|*.Csv");
    // Three answers are queued and taken in call order: a name with filter index 3, a cancel, then
    // a name with filter index 2.
    FileDialog::setNextAnswer(QStringLiteral("/tmp/a"), 3);
    FileDialog::setNextCancel();
    FileDialog::setNextAnswer(QStringLiteral("/tmp/b.csv"), 2);

    int index = -1;
    // The queued name has no extension, so the default suffix 'xls' is appended; the queued filter
    // index is passed back through the pointer.
    QCOMPARE(FileDialog::getSaveFileName(nullptr, QStringLiteral("导出"), QStringLiteral("进货单"),
                                         filters, QStringLiteral("xls"), &index),
             QStringLiteral("/tmp/a.xls"));
    QCOMPARE(index, 3);
    // lastRequest records what the caller asked for, so tests can check the preset name and the
    // filters.
    QCOMPARE(FileDialog::lastRequest().presetName, QStringLiteral("进货单"));
    QCOMPARE(FileDialog::lastRequest().filters, filters);

    QVERIFY(FileDialog::getSaveFileName(nullptr, {}, {}, filters, QStringLiteral("xls"), &index)
                .isEmpty());
    // A cancel returns an empty name and sets the index to 0.
    QCOMPARE(index, 0);

    QCOMPARE(FileDialog::getOpenFileName(nullptr, {}, {}, filters, &index),
             QStringLiteral("/tmp/b.csv"));
    QCOMPARE(index, 2);
    // All three answers were used, the open dialog taking its answer from the same queue as the
    // save dialog.
    QVERIFY(!FileDialog::hasPendingAnswers());
}

void WidgetsTest::fileDialogFilterConversion() {
    // Each description|pattern pair becomes one Qt name filter: a description that already holds a
    // parenthesised pattern is kept as it stands, even where its case differs from the pattern,
    // and one without gets ' (pattern)' appended, as the data files entry shows.
    QCOMPARE(FileDialog::toNameFilters(QStringLiteral(
                 "Microsoft Excel 文件(*.xls)|*.XLS|数据文件|*.db|HTML文件(*.htm)|*.htm")),
             QStringList({QStringLiteral("Microsoft Excel 文件(*.xls)"),
                          QStringLiteral("数据文件 (*.db)"), QStringLiteral("HTML文件(*.htm)")}));
}

void WidgetsTest::messageBoxAnswers() {
    const MessageBox::Box question{QMessageBox::Question,
                                   QStringLiteral("单据删除"),
                                   QStringLiteral("真的要删除这2行单据吗？"),
                                   QString(),
                                   QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::No};
    // Designated initialisers leave the other fields at their defaults; the answers below show
    // that a box built this way offers Ok but not Yes.
    const MessageBox::Box warning{.icon = QMessageBox::Warning,
                                  .caption = QStringLiteral("Vantrel"),
                                  .text = QStringLiteral("写不进文件")};

    // Queued answers are taken in order; one the box does not offer becomes Yes or Ok.
    MessageBox::setNextAnswer(QMessageBox::No);
    // Cancel is not offered by a Yes/No box, so the second question gets Yes; the warning then
    // receives No, which it does not offer either, and gets Ok.
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    MessageBox::setNextAnswer(QMessageBox::No);
    QCOMPARE(MessageBox::show(nullptr, question), QMessageBox::No);
    QCOMPARE(MessageBox::show(nullptr, question), QMessageBox::Yes);
    QCOMPARE(MessageBox::show(nullptr, warning), QMessageBox::Ok);
    QVERIFY(!MessageBox::hasPendingAnswers());

    // An answerer sees every box, also one a queued answer took, and answers the others.
    QStringList seen;
    // setAnswerer returns the previous answerer, which is empty here because cleanup reset it.
    const MessageBox::Answerer before = MessageBox::setAnswerer([&](const MessageBox::Box& box) {
        seen << box.caption + QLatin1Char('|') + box.text;
        return QMessageBox::No;
    });
    QVERIFY(!before);
    // The queued Yes answers the first question ahead of the answerer's No, yet the answerer still
    // records that box; the warning's No becomes Ok.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QCOMPARE(MessageBox::show(nullptr, question), QMessageBox::Yes);
    QCOMPARE(MessageBox::show(nullptr, question), QMessageBox::No);
    QCOMPARE(MessageBox::show(nullptr, warning), QMessageBox::Ok);
    QCOMPARE(seen, QStringList({QStringLiteral("单据删除|真的要删除这2行单据吗？"),
                                QStringLiteral("单据删除|真的要删除这2行单据吗？"),
                                QStringLiteral("Vantrel|写不进文件")}));
}

QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"

/*
 * Exercises the DataGrid widget through Qt Test. Each slot builds a ShownGrid, which puts a grid
 * in a 900×400 window and attaches a QAbstractItemModelTester to its model. Rows come either from
 * SQL run against the MemoryDatabase or from loadRows. Tests then drive the grid with real mouse
 * clicks on header sections and rows, or with direct calls such as sortBy, and read results back
 * through value, sortMarker, footerText and the model's roles. Clicks and pixel grabs need the
 * window exposed first, so those tests call show before them.
 */
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_header.h"

#include "grid_fixture.h"

#include <QAbstractItemModelTester>
#include <QCollator>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A grid on screen over an in-memory database, with a model tester attached.
struct ShownGrid {
    // Source that load runs SQL against; tests create and fill tables here before loading.
    MemoryDatabase database;
    // Parent of the grid, so Qt's parent ownership deletes the grid together with the window.
    QWidget window;
    // Not owned here: the window, as its parent, owns it.
    DataGrid* grid;
    // Declared after window, so it is destroyed first and never outlives the model it watches.
    // QtTest mode turns model-contract breaks into failures of the running test.
    std::unique_ptr<QAbstractItemModelTester> tester;

    // The tester is attached before anything is loaded, so every reset and row change caused by
    // load, loadRows or sortBy is checked.
    ShownGrid() {
        window.resize(900, 400);
        grid = new DataGrid(&window);
        grid->setObjectName(QStringLiteral("DBGridEh1"));
        grid->setGeometry(0, 0, 900, 400);
        tester = std::make_unique<QAbstractItemModelTester>(
            grid->gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    // Returns false if the window was not exposed before qWaitForWindowExposed gave up. Callers
    // wrap it in QVERIFY because clicks and grabs need real on-screen geometry.
    bool show() {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    void load(const QString& sql) {
        QSqlQuery q = database.select(sql);
        grid->load(q);
    }

    // Clicks the horizontal middle of the field's section, three quarters of the way down the
    // header. For example, a 40-pixel header is clicked at y = 30.
    void clickTitle(const QString& field) {
        GridHeader* header = grid->gridHeader();
        const int c = grid->columnOf(field);
        const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2,
                        header->height() * 3 / 4);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Clicks the centre of the row's first cell. The modifiers pass through, so Ctrl and Shift
    // clicks reach the grid's selection handling.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QRect r = grid->visualRect(grid->gridModel()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, r.center());
    }

    // Reads the field in the grid's current row order and converts each value with toInt, so after
    // a sort column("id") lists the ids in their new order. Non-numeric values read as 0.
    QList<int> column(const QString& field) const {
        QList<int> values;
        for (int r = 0; r < grid->rowCount(); ++r) {
            values.append(grid->value(r, field).toInt());
        }
        return values;
    }
};

} // namespace

// Qt Test slots run in declaration order. Each slot pairs with its _data slot where one exists,
// and each body builds its own grid.
class GridTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void titleClicksMoveMarkersAndSort();
    void startingDownMarkerSortsAscendingFirst();
    void sortOrder_data();
    void sortOrder();
    void manyDistinctTextsSortAndReadBack();
    void textsSortInTheCollationsOrder_data();
    void textsSortInTheCollationsOrder();
    void datesAndTimesSortByTime();
    void selectionListFollowsRowsThroughSort();
    void footerTextsAndSums();
    void columnsOpenWideEnough_data();
    void columnsOpenWideEnough();
    void twoLevelTitlesGroupAdjacentBands();
    void rowColoursAndPaintHook();
    void valuesByFieldAndOpenState();
};

// The handler records the marker as it stood when the signal arrived, then applies
// sortByClickRule. So markersSeenByHandler holds the state before each click, and the Step table
// holds the state after it.
void GridTest::titleClicksMoveMarkersAndSort() {
    ShownGrid g;
    g.database.exec(QStringLiteral("create table t(id integer, 名称 text, 数量 real)"));
    g.database.exec(
        QStringLiteral("insert into t values (1,'b',10),(2,'a',9),(3,'c',100),(4,'d',9.5)"));
    g.grid->setColumns({GridColumn(QStringLiteral("id")).withoutTitleButton(),
                        GridColumn(QStringLiteral("名称")), GridColumn(QStringLiteral("数量"))});
    g.load(QStringLiteral("select id, 名称, 数量 from t order by id"));
    QVERIFY(g.show());

    QList<SortMarker> markersSeenByHandler;
    // The lambda captures g by reference. It uses the grid as its context object, so the
    // connection ends when the grid is deleted.
    connect(g.grid, &DataGrid::titleClicked, g.grid, [&](const QString& field) {
        markersSeenByHandler.append(g.grid->sortMarker(field));
        g.grid->sortByClickRule(field);
    });
    // The spy is connected after the handler, so it counts only emissions and does not change
    // their order.
    QSignalSpy clicks(g.grid, &DataGrid::titleClicked);

    // Expected id order and both columns' markers after clicking field.
    struct Step {
        const char* field;
        QList<int> ids;
        SortMarker 名称;
        SortMarker 数量;
    };
    // Worked first row: 数量 holds 10, 9, 100 and 9.5 for ids 1 to 4. A descending sort gives 100,
    // 10, 9.5, 9, which is ids 3, 1, 4 and 2.
    const Step steps[] = {
        {"数量", {3, 1, 4, 2}, SortMarker::None, SortMarker::Down}, // first click: descending
        {"数量", {2, 4, 1, 3}, SortMarker::None, SortMarker::Up},   // down shown: ascending
        {"数量", {3, 1, 4, 2}, SortMarker::None, SortMarker::Down}, // up shown: descending
        {"名称", {4, 3, 1, 2}, SortMarker::Down, SortMarker::None}, // other column cleared
        {"名称", {2, 1, 3, 4}, SortMarker::Up, SortMarker::None},
    };
    // Each click must both reorder the rows and move the markers before the next step runs.
    for (const Step& step : steps) {
        g.clickTitle(QString::fromUtf8(step.field));
        QCOMPARE(g.column(QStringLiteral("id")), step.ids);
        QCOMPARE(g.grid->sortMarker(QStringLiteral("名称")), step.名称);
        QCOMPARE(g.grid->sortMarker(QStringLiteral("数量")), step.数量);
    }
    // None, Down and Up are the markers before the three 数量 clicks. None and Down are those before
    // the two 名称 clicks, because switching columns cleared 名称.
    QCOMPARE(markersSeenByHandler,
             QList<SortMarker>({SortMarker::None, SortMarker::Down, SortMarker::Up,
                                SortMarker::None, SortMarker::Down}));

    // A column without a title button neither signals nor shows a marker.
    const qsizetype before = clicks.count();
    // id was declared withoutTitleButton, so this click must be ignored entirely.
    g.clickTitle(QStringLiteral("id"));
    QCOMPARE(clicks.count(), before);
    QCOMPARE(g.grid->sortMarker(QStringLiteral("id")), SortMarker::None);
    QCOMPARE(g.grid->sortMarker(QStringLiteral("名称")), SortMarker::Up);
}

// A marker set before loadRows must survive loading. It then decides the first click: with Down
// shown, the click sorts ascending and flips the marker to Up.
void GridTest::startingDownMarkerSortsAscendingFirst() {
    ShownGrid g;
    g.grid->setColumns({GridColumn(QStringLiteral("id")), GridColumn(QStringLiteral("备注"))});
    g.grid->setSortMarker(QStringLiteral("备注"), SortMarker::Down);
    g.grid->loadRows(
        {QStringLiteral("id"), QStringLiteral("备注")},
        {{1, QStringLiteral("乙")}, {2, QStringLiteral("甲")}, {3, QStringLiteral("丙")}});
    QCOMPARE(g.grid->sortMarker(QStringLiteral("备注")), SortMarker::Down); // kept by loading
    QVERIFY(g.show());
    connect(g.grid, &DataGrid::titleClicked, g.grid,
            [&](const QString& field) { g.grid->sortByClickRule(field); });

    g.clickTitle(QStringLiteral("备注"));
    // By pinyin: 丙 bǐng < 甲 jiǎ < 乙 yǐ.
    QCOMPARE(g.column(QStringLiteral("id")), QList<int>({3, 2, 1}));
    QCOMPARE(g.grid->sortMarker(QStringLiteral("备注")), SortMarker::Up);
}

// Each values string is split on ", " into one SQL literal per id, so a literal must not itself
// contain that separator.
void GridTest::sortOrder_data() {
    QTest::addColumn<QString>("values"); // SQL literals for ids 1, 2, 3, ...
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<int>>("ids");

    // Worked row: -1, 9, 10 and 100 ascending are ids 4, 2, 1 and 3. Compared as text, "10" would
    // sort before "9".
    QTest::newRow("integers as numbers") << "10, 9, 100, -1" << false << QList<int>{4, 2, 1, 3};
    QTest::newRow("integers and reals") << "2.5, 3, 2, 2.75" << false << QList<int>{3, 1, 4, 2};
    QTest::newRow("reals descending") << "2.5, 3, 2, 2.75" << true << QList<int>{2, 4, 1, 3};
    QTest::newRow("negative reals and zero")
        << "2.5, -3.5, -0.25, 0, -100, 0.0" << false << QList<int>{5, 2, 3, 4, 6, 1};
    QTest::newRow("negative integers descending")
        << "-7, 3, -70000000000, 0, 3" << true << QList<int>{2, 5, 4, 1, 3};
    // The expected order puts the empty text first, then 'a', then both 'b' rows in load order,
    // and 'B' last.
    QTest::newRow("texts in dictionary order")
        << "'b', 'B', 'a', 'b', ''" << false << QList<int>{5, 3, 1, 4, 2};
    QTest::newRow("Chinese by pinyin")
        << "'张三', '李四', '王五', '阿强'" << false << QList<int>{4, 2, 3, 1};
    QTest::newRow("Chinese by pinyin descending")
        << "'张三', '李四', '王五', '阿强'" << true << QList<int>{1, 3, 2, 4};
    QTest::newRow("digit texts as texts") << "'10', '9', '100'" << false << QList<int>{1, 3, 2};
    // Nulls come before every value ascending and after every value descending.
    QTest::newRow("nulls first ascending") << "3, null, 1, null" << false << QList<int>{2, 4, 3, 1};
    QTest::newRow("nulls last descending") << "3, null, 1, null" << true << QList<int>{1, 3, 2, 4};
    QTest::newRow("text nulls first") << "'x', null, 'a'" << false << QList<int>{2, 3, 1};
    // Equal keys keep load order in both directions. Descending therefore gives 2, 4, 1, 3, 5, not
    // the ascending list reversed.
    QTest::newRow("stable ascending") << "1, 2, 1, 2, 1" << false << QList<int>{1, 3, 5, 2, 4};
    QTest::newRow("stable descending") << "1, 2, 1, 2, 1" << true << QList<int>{2, 4, 1, 3, 5};
    QTest::newRow("stable texts") << "'a', 'a', 'a'" << true << QList<int>{1, 2, 3};
    // In a mixed column, null comes first, then numbers (2.5, 5), then texts ('' before 'x'),
    // giving ids 5, 4, 2, 1 and 3.
    QTest::newRow("numbers before texts in a mixed column")
        << "'', 5, 'x', 2.5, null" << false << QList<int>{5, 4, 2, 1, 3};
    // The values differ only in their last digits and must still order by them.
    QTest::newRow("large integers exact")
        << "200708150000002, 200708150000001, 200708150000010" << false << QList<int>{2, 1, 3};
}

// Loads the row's literals into column v, sorts by v, and checks the id order. It then sorts both
// ways again to show the result does not depend on the previous sort.
void GridTest::sortOrder() {
    QFETCH(QString, values);
    QFETCH(bool, descending);
    QFETCH(QList<int>, ids);

    ShownGrid g;
    g.database.exec(QStringLiteral("create table t(id integer, v)")); // no affinity: kept as given
    // Split on ", " to match the separator that sortOrder_data uses.
    const QStringList literals = values.split(QStringLiteral(", "));
    for (int i = 0; i < literals.size(); ++i) {
        g.database.exec(
            QStringLiteral("insert into t values (%1, %2)").arg(i + 1).arg(literals[i]));
    }
    g.load(QStringLiteral("select id, v from t order by id"));
    QVERIFY(g.grid->sortBy(QStringLiteral("V"), descending)); // field names ignore case
    QCOMPARE(g.column(QStringLiteral("id")), ids);

    // Sorting again starts from the loaded order, not from the previous sort.
    QVERIFY(g.grid->sortBy(QStringLiteral("v"), !descending));
    QVERIFY(g.grid->sortBy(QStringLiteral("v"), descending));
    QCOMPARE(g.column(QStringLiteral("id")), ids);
    // An unknown field makes sortBy report failure instead of sorting.
    QVERIFY(!g.grid->sortBy(QStringLiteral("missing"), false));
}

// Names as a shop has them — Chinese, Latin letters, digits, empty and missing — sort as the
// Chinese collation compares them pair by pair (equal ones by their code units, then in load
// order), whether the column pools its texts or, mostly distinct at first, keeps them apart.
void GridTest::textsSortInTheCollationsOrder_data() {
    QTest::addColumn<int>("distinctFirst"); // rows of distinct texts before the repeats
    QTest::addColumn<bool>("descending");
    QTest::newRow("pooled texts") << 0 << false;
    QTest::newRow("pooled texts, descending") << 0 << true;
    // This many distinct "货品N号" rows come first, more than RowStore::kPoolTrialRows. That is the
    // case the comment above calls texts kept apart.
    const int apart = int(RowStore::kPoolTrialRows) + 100;
    QTest::newRow("texts kept apart") << apart << false;
    QTest::newRow("texts kept apart, descending") << apart << true;
}

// Builds the expected order with QCollator and std::stable_sort, then compares it with the grid's
// own sort of the same rows.
void GridTest::textsSortInTheCollationsOrder() {
    QFETCH(int, distinctFirst);
    QFETCH(bool, descending);
    const QStringList names{QStringLiteral("张三"),
                            QStringLiteral("李四"),
                            QStringLiteral("阿强"),
                            QStringLiteral("螺丝钉M6"),
                            QStringLiteral("螺丝钉m6"),
                            QStringLiteral("Apple"),
                            QStringLiteral("apple"),
                            QStringLiteral("10号电池"),
                            QStringLiteral("9号电池"),
                            QStringLiteral("123"),
                            QString(""),
                            QStringLiteral("重庆"),
                            QStringLiteral("长城"),
                            QStringLiteral("银行"),
                            QStringLiteral("行走"),
                            QStringLiteral("Zebra"),
                            QStringLiteral("電池"),
                            QStringLiteral("电池")};
    QList<QVariantList> rows;
    for (int i = 0; i < distinctFirst; ++i)
        rows.append({i, QStringLiteral("货品%1号").arg(i)});
    // 600 repeating rows. Row i is null when i % 13 == 5, otherwise names[(i * 7) % 18]. Because 7
    // and 18 share no factor, every name occurs; for example, i = 1 picks "10号电池".
    for (int i = 0; i < 600; ++i) {
        // Ids continue after the distinct rows, so ids always equal the load position.
        const int id = int(rows.size());
        rows.append({id, i % 13 == 5 ? QVariant() : QVariant(names[(i * 7) % names.size()])});
    }
    ShownGrid g;
    g.grid->loadRows({QStringLiteral("id"), QStringLiteral("名称")}, rows);

    // The collation's keys compare as the collator does (made once per row here, or the
    // reference itself would take seconds).
    const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    std::vector<QCollatorSortKey> keys;
    for (const QVariantList& row : rows)
        keys.push_back(collator.sortKey(row[1].toString()));
    // Nulls sort before any text. Texts order by collation key, and keys that compare equal fall
    // back to QString's code-unit order. Anything still equal is left to stable_sort, which keeps
    // load order.
    auto less = [&](int a, int b) {
        const QVariant& va = rows[a][1];
        const QVariant& vb = rows[b][1];
        if (va.isNull() || vb.isNull())
            return va.isNull() && !vb.isNull();
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        return c != 0 ? c < 0 : va.toString() < vb.toString();
    };
    QList<int> expected;
    for (int i = 0; i < rows.size(); ++i)
        expected.append(i);
    // Descending swaps the arguments instead of reversing the list. Equal rows therefore stay in
    // load order, as the grid is expected to keep them.
    if (descending)
        std::stable_sort(expected.begin(), expected.end(),
                         [&](int a, int b) { return less(b, a); });
    else
        std::stable_sort(expected.begin(), expected.end(), less);

    QVERIFY(g.grid->sortBy(QStringLiteral("名称"), descending));
    QCOMPARE(g.column(QStringLiteral("id")), expected);
}

// Runs twice: once with texts and nulls only, and once with the last row replaced by the integer
// 42, which makes the column mixed.
void GridTest::manyDistinctTextsSortAndReadBack() {
    // Mostly distinct texts are stored apart from the shared-text pool; they must read back
    // and sort like any other texts, and a later number turns the column into a mixed one.
    const int count = int(RowStore::kPoolTrialRows) + 1000;
    for (const bool endsWithNumber : {false, true}) {
        ShownGrid g;
        QList<QVariantList> rows;
        for (int i = 0; i < count; ++i) {
            // Every seventh row is null. The others are "备注" followed by i * 7919 % (count + 1),
            // which scatters the numbers so most texts differ.
            QVariant v = i % 7 == 0
                             ? QVariant()
                             : QVariant(QStringLiteral("备注%1").arg(i * 7919 % (count + 1)));
            // Only the last row changes, after everything before it was text, so the column must
            // become mixed late in loading.
            if (i == count - 1 && endsWithNumber) {
                v = 42;
            }
            rows.append({i, v});
        }
        g.grid->loadRows({QStringLiteral("id"), QStringLiteral("备注")}, rows);
        // Values must read back exactly as given, for a text row and for the final row, whether
        // that is text or the number 42.
        QCOMPARE(g.grid->value(10, QStringLiteral("备注")), rows[10][1]);
        QCOMPARE(g.grid->value(count - 1, QStringLiteral("备注")), rows[count - 1][1]);

        QList<int> expected;
        for (int i = 0; i < count; ++i) {
            expected.append(i);
        }
        // Rank groups: null 0, integer 1, text 2. This mirrors the order the grid uses of nulls,
        // then numbers, then texts.
        auto group = [&](int i) {
            const QVariant& v = rows[i][1];
            return v.isNull() ? 0 : v.typeId() == QMetaType::Int ? 1 : 2;
        };
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            if (group(a) != group(b)) {
                return group(a) < group(b);
            }
            // Rows inside the null or number group compare equal, so stable_sort keeps them in
            // load order.
            if (group(a) != 2)
                return false;
            // 备注N: the same Chinese prefix, then digits, which sort by code units.
            return rows[a][1].toString() < rows[b][1].toString();
        });
        QVERIFY(g.grid->sortBy(QStringLiteral("备注"), false));
        QCOMPARE(g.column(QStringLiteral("id")), expected);
    }
}

// Drivers that return typed dates and moments (the server's) sort them by time, not by their
// text, and read them back unchanged.
void GridTest::datesAndTimesSortByTime() {
    // Fixed date and time, shifted by days and seconds to build values whose time order differs
    // from their text order.
    const QDate d(2007, 8, 15);
    const QTime t(9, 30);
    // Each case lists the values for ids 1, 2 and 3 in order, with the expected id order after
    // sorting.
    const struct {
        const char* name;
        QVariantList values; // for ids 1, 2, 3, ...
        bool descending;
        QList<int> ids;
    } cases[] = {
        {"dates", {d, QVariant(), d.addDays(-400), d.addDays(1)}, false, {2, 3, 1, 4}},
        {"dates descending", {d, QVariant(), d.addDays(-400), d.addDays(1)}, true, {4, 1, 3, 2}},
        // As texts the weekday would come first: "Wed Aug 15 ... 2007" after "Fri Aug 15 ... 2008".
        {"moments",
         {QDateTime(d, t), QDateTime(d.addDays(365), t.addSecs(-3600)), QDateTime(d, t.addSecs(1))},
         false,
         {1, 3, 2}},
        {"times", {QTime(10, 0), QTime(9, 0), QTime(23, 59)}, false, {2, 1, 3}},
        {"dates among texts", {QStringLiteral("x"), d, 3, d.addDays(-1)}, false, {3, 4, 2, 1}},
    };
    // Worked case "dates": null (id 2), then 400 days earlier (id 3), then d (id 1), then the next
    // day (id 4). In "dates among texts", the number 3 comes first, then the two dates by time,
    // then "x".
    for (const auto& c : cases) {
        ShownGrid g;
        QList<QVariantList> rows;
        for (int i = 0; i < c.values.size(); ++i)
            rows.append({i + 1, c.values[i]});
        g.grid->loadRows({QStringLiteral("id"), QStringLiteral("日期")}, rows);
        QVERIFY(g.grid->sortBy(QStringLiteral("日期"), c.descending));
        // The case name is passed as the message, so a failure names the case it came from.
        QVERIFY2(g.column(QStringLiteral("id")) == c.ids, c.name);
        // Each shown row's value must equal the original value for its id, so sorting may neither
        // convert nor reorder values apart from their rows.
        for (int i = 0; i < c.values.size(); ++i) {
            const int id = g.grid->value(i, QStringLiteral("id")).toInt();
            QVERIFY2(g.grid->value(i, QStringLiteral("日期")) == c.values[id - 1], c.name);
        }
    }
}

// keys are 100 - id, so an ascending sort on key reverses the loaded order.
void GridTest::selectionListFollowsRowsThroughSort() {
    ShownGrid g;
    QList<QVariantList> rows;
    for (int i = 1; i <= 6; ++i) {
        rows.append({i, 100 - i});
    }
    g.grid->loadRows({QStringLiteral("id"), QStringLiteral("key")}, rows);
    QVERIFY(g.show());
    QVERIFY(g.grid->selectedRows().isEmpty());

    // Rows 4 and 1 hold ids 5 and 2. Ctrl adds a row without clearing the others.
    g.clickRow(4);
    g.clickRow(1, Qt::ControlModifier);
    QCOMPARE(g.grid->selectedRows(), QList<int>({1, 4}));
    // Shift reaches from row 1, the last row clicked, to row 2, and keeps row 4.
    g.clickRow(2, Qt::ShiftModifier); // extends from the last clicked row
    QCOMPARE(g.grid->selectedRows(), QList<int>({1, 2, 4}));
    g.clickRow(5, Qt::ControlModifier);
    g.clickRow(1, Qt::ControlModifier); // ctrl-click again deselects
    // The remaining rows 2, 4 and 5 hold ids 3, 5 and 6. The next line confirms row 5 holds id 6.
    QCOMPARE(g.grid->selectedRows(), QList<int>({2, 4, 5}));
    QCOMPARE(g.grid->value(5, QStringLiteral("id")).toInt(), 6);

    // Reversing the order keeps the same records (ids 3, 5, 6) selected, listed in the new
    // grid order.
    QVERIFY(g.grid->sortBy(QStringLiteral("key"), false));
    // After the reversal, ids 6, 5, 4, 3, 2 and 1 sit in rows 0 to 5, so ids 6, 5 and 3 are at
    // rows 0, 1 and 3.
    QCOMPARE(g.grid->selectedRows(), QList<int>({0, 1, 3}));
    QCOMPARE(g.grid->value(0, QStringLiteral("id")).toInt(), 6);
    QCOMPARE(g.grid->value(1, QStringLiteral("id")).toInt(), 5);
    QCOMPARE(g.grid->value(3, QStringLiteral("id")).toInt(), 3);

    // A plain click replaces the selection and makes row 0 current, which currentValue then reads.
    g.clickRow(0);
    QCOMPARE(g.grid->selectedRows(), QList<int>({0}));
    QCOMPARE(g.grid->currentValue(QStringLiteral("id")).toInt(), 6);
}

// Covers each footer kind (fixed text, sum, formatted sum, count), how they behave across load and
// clear, and where the footer sits on screen.
void GridTest::footerTextsAndSums() {
    ShownGrid g;
    g.database.exec(
        QStringLiteral("create table t(类别 text, 数量 real, 合计 real, 金额 integer)"));
    g.database.exec(QStringLiteral("insert into t values ('甲', 1.5, 0.1, 3), ('乙', 2.25, 0.2, "
                                   "null), ('丙', null, 0.3, 4)"));
    g.grid->setColumns({GridColumn(QStringLiteral("类别")).withFooterText(QStringLiteral("合计：")),
                        GridColumn(QStringLiteral("数量")).withFooterSum(),
                        GridColumn(QStringLiteral("合计")).withFooterSum().withFormat("0.00"),
                        GridColumn(QStringLiteral("金额")).withFooterCount()});
    QVERIFY(g.grid->isFooterVisible());
    QCOMPARE(g.grid->footerText(QStringLiteral("数量")), QString()); // closed: no sums yet

    g.load(QStringLiteral("select * from t"));
    QCOMPARE(g.grid->footerText(QStringLiteral("类别")), QStringLiteral("合计："));
    // 1.5 + 2.25 = 3.75. The null in the third row adds nothing.
    QCOMPARE(g.grid->footerValue(QStringLiteral("数量")).toDouble(), 3.75);
    QCOMPARE(g.grid->footerText(QStringLiteral("数量")), QStringLiteral("3.75"));
    // 0.1 + 0.2 + 0.3, printed through the column's "0.00" format, reads "0.60".
    QCOMPARE(g.grid->footerText(QStringLiteral("合计")), QStringLiteral("0.60"));
    // Three rows are counted even though one 金额 is null, so the count is of rows, not of non-null
    // values.
    QCOMPARE(g.grid->footerText(QStringLiteral("金额")), QStringLiteral("3"));

    g.load(QStringLiteral("select * from t where 类别 = '甲'")); // recomputed on load
    QCOMPARE(g.grid->footerText(QStringLiteral("数量")), QStringLiteral("1.5"));
    QCOMPARE(g.grid->footerText(QStringLiteral("金额")), QStringLiteral("1"));

    // The footer sits under the rows, lined up with the columns.
    QVERIFY(g.show());
    QWidget* footer = reinterpret_cast<QWidget*>(g.grid->footer());
    QVERIFY(footer->isVisible());
    // The footer's top edge is the first pixel below the viewport.
    QCOMPARE(footer->geometry().top(), g.grid->viewport()->geometry().bottom() + 1);
    QCOMPARE(footer->geometry().left(), g.grid->viewport()->geometry().left());

    // Clearing empties the computed footers but keeps fixed footer text.
    g.grid->clear();
    QCOMPARE(g.grid->footerText(QStringLiteral("数量")), QString());
    QCOMPARE(g.grid->footerText(QStringLiteral("类别")), QStringLiteral("合计："));
}

void GridTest::columnsOpenWideEnough_data() {
    QTest::addColumn<int>("pointSize");
    QTest::newRow("small font") << 9;
    QTest::newRow("large font") << 16;
}

// Each column opens wide enough for its title, its cells as drawn (a paint hook's text
// included) and its footer, whatever width it was designed with; a long remark stops at a limit.
void GridTest::columnsOpenWideEnough() {
    // Runs at two font sizes, so the widths must follow the font instead of coming from fixed
    // numbers.
    QFETCH(int, pointSize);
    ShownGrid g;
    QFont font = g.grid->font();
    font.setPointSize(pointSize);
    g.grid->setFont(font);
    g.grid->gridHeader()->setFont(font);
    // One character repeated 300 times, long enough to hit the width limit.
    const QString longRemark(300, QChar(0x5907));
    g.database.exec(
        QStringLiteral("create table t(出货日期 text, 数量 real, 备注 text, 类型 text)"));
    g.database.exec(QStringLiteral("insert into t values ('2026-12-13', 123456789.25, '%1', 'a'), "
                                   "('2026-12-14', 1, '', 'b')")
                        .arg(longRemark));
    // The designed widths are far narrower than any text, so every width checked below must come
    // from measuring.
    g.grid->setColumns(
        {GridColumn(QStringLiteral("出货日期")).withWidth(30),
         GridColumn(QStringLiteral("数量"), QStringLiteral("数")).withWidth(20).withFooterSum(),
         GridColumn(QStringLiteral("备注")).withWidth(20),
         GridColumn(QStringLiteral("类型"), QStringLiteral("商品销售类型")).withWidth(10)});
    // The hook replaces every 类型 cell with a longer text. Width must account for this drawn text,
    // not only the stored 'a' or 'b'.
    g.grid->setCellPaintHook([](int, const QString& field, CellStyle& style) {
        if (field == QStringLiteral("类型"))
            style.text = QStringLiteral("销售出库（整箱）");
    });
    g.load(QStringLiteral("select * from t"));

    const QFontMetrics metrics(font);
    auto width = [&](const char* field) {
        return g.grid->columnWidth(g.grid->columnOf(QString::fromUtf8(field)));
    };
    QVERIFY2(width("出货日期") > metrics.horizontalAdvance(QStringLiteral("2026-12-13")),
             qPrintable(QString::number(width("出货日期"))));
    // 123456790.25 is the footer sum, 123456789.25 + 1, so the footer's width also counts.
    QVERIFY(width("数量") > metrics.horizontalAdvance(QStringLiteral("123456790.25")));
    QVERIFY(width("类型") > metrics.horizontalAdvance(QStringLiteral("销售出库（整箱）")));
    QVERIFY(width("类型") > metrics.horizontalAdvance(QStringLiteral("商品销售类型")));
    QVERIFY(width("备注") > metrics.horizontalAdvance(QStringLiteral("备注")));
    // The limit: the remark column opens at less than a quarter of the full remark's width.
    QVERIFY(width("备注") < metrics.horizontalAdvance(longRemark) / 4);

    // A column designed wider than its texts keeps its width.
    g.grid->setColumns({GridColumn(QStringLiteral("出货日期")).withWidth(400)});
    g.load(QStringLiteral("select * from t"));
    QCOMPARE(width("出货日期"), 400);
}

// A title written "band|caption" puts the caption in the lower header row and the band above it.
// Bands group only neighbouring columns.
void GridTest::twoLevelTitlesGroupAdjacentBands() {
    ShownGrid g;
    g.grid->setColumns({GridColumn(QStringLiteral("商品"), QStringLiteral("商品")),
                        GridColumn(QStringLiteral("a"), QStringLiteral("进货统计|累计进货数")),
                        GridColumn(QStringLiteral("h"), QStringLiteral("进货统计|隐藏")).hidden(),
                        GridColumn(QStringLiteral("b"), QStringLiteral("进货统计|进货金额")),
                        GridColumn(QStringLiteral("c"), QStringLiteral("销售统计|出货数")),
                        GridColumn(QStringLiteral("d"), QStringLiteral("进货统计|退货数"))});
    QVERIFY(g.show());
    GridHeader* header = g.grid->gridHeader();
    QVERIFY(header->hasBands());
    const auto spans = header->bandSpans();
    // The spans are 进货统计 at visual columns 1 to 3 (a, hidden h, b), then 销售统计 at 4, then 进货统计
    // again at 5. 商品 has no band and gets no span.
    QCOMPARE(spans.size(), 3);
    QCOMPARE(spans[0].band, QStringLiteral("进货统计"));
    QCOMPARE(spans[0].firstVisual, 1);
    QCOMPARE(spans[0].lastVisual, 3); // across the hidden column
    QCOMPARE(spans[1].band, QStringLiteral("销售统计"));
    QCOMPARE(spans[2].band, QStringLiteral("进货统计")); // not adjacent: a band of its own
    QCOMPARE(spans[2].firstVisual, 5);

    // The model's header shows only the part after the bar.
    QCOMPARE(g.grid->gridModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("累计进货数"));
    QCOMPARE(g.grid->column(QStringLiteral("a"))->caption(), QStringLiteral("累计进货数"));
    QCOMPARE(g.grid->column(QStringLiteral("商品"))->band(), QString());

    // Two rows of titles: the header is about twice as tall as a one-level header.
    const int twoLevel = header->sizeHint().height();
    g.grid->setColumns({GridColumn(QStringLiteral("商品"))});
    QVERIFY(!header->hasBands());
    // Allows two pixels of slack for rounding when comparing against twice a one-level header.
    QVERIFY(twoLevel >= header->sizeHint().height() * 2 - 2);

    // Renaming a title to two levels makes a band.
    g.grid->setColumnTitle(QStringLiteral("商品"), QStringLiteral("库存|商品"));
    QVERIFY(header->hasBands());
}

// Checks the alternating row colours in the model and on screen, then a paint hook that rewrites
// one column's display roles.
void GridTest::rowColoursAndPaintHook() {
    ShownGrid g;
    g.grid->loadRows(
        {QStringLiteral("名称"), QStringLiteral("数量")},
        {{QStringLiteral("甲"), 1.4}, {QStringLiteral("乙"), -12.6}, {QStringLiteral("丙"), 2.5}});
    GridModel* model = g.grid->gridModel();
    auto background = [&](int row) {
        return model->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
    };
    // Even positions are 0xF2F2F2 and odd positions are white.
    QCOMPARE(background(0), QColor(0xF2, 0xF2, 0xF2));
    QCOMPARE(background(1), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(background(2), QColor(0xF2, 0xF2, 0xF2));

    // The colours go by position, whatever row lands there after sorting.
    g.grid->sortBy(QStringLiteral("数量"), false);
    QCOMPARE(g.grid->value(0, QStringLiteral("名称")).toString(), QStringLiteral("乙"));
    QCOMPARE(background(0), QColor(0xF2, 0xF2, 0xF2));

    // Drawn on screen: sample the left end of the right-aligned number cells, away from the
    // text and from the current cell's focus frame in the first column.
    QVERIFY(g.show());
    // Grabs the viewport as drawn, so the colours are checked as painted, not only as model data.
    const QImage shot = g.grid->viewport()->grab().toImage();
    const int x = g.grid->columnViewportPosition(1) + 4;
    QCOMPARE(QColor(shot.pixel(x, g.grid->rowViewportPosition(0) + 3)), QColor(0xF2, 0xF2, 0xF2));
    QCOMPARE(QColor(shot.pixel(x, g.grid->rowViewportPosition(1) + 3)), QColor(0xFF, 0xFF, 0xFF));

    // A hook sees the grid row and field and may change colours, alignment and text.
    g.grid->setCellPaintHook([](int row, const QString& field, CellStyle& style) {
        if (field == QStringLiteral("数量")) {
            style.foreground = Qt::red;
            style.text = QString::number(row);
            style.alignment = Qt::AlignCenter;
        }
    });
    // Row 2 is 丙 with 2.5. The hook shows the row number "2", while RawValue still returns the
    // stored number.
    const QModelIndex amount = model->index(2, 1);
    QCOMPARE(amount.data(Qt::DisplayRole).toString(), QStringLiteral("2"));
    QCOMPARE(amount.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QCOMPARE(amount.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(amount.data(GridRoles::RawValue).toDouble(), 2.5);
    // Column 0 is not 数量, so the hook leaves its roles alone.
    QVERIFY(!model->index(2, 0).data(Qt::ForegroundRole).isValid());
    QCOMPARE(model->index(2, 0).data(Qt::DisplayRole).toString(), QStringLiteral("丙"));
}

// Checks reading values by field name before, during and after a load, and hiding and showing
// columns.
void GridTest::valuesByFieldAndOpenState() {
    ShownGrid g;
    g.database.exec(
        QStringLiteral("create table t(编号 text, QQMSN text, 数量 real, 打印标志 integer)"));
    g.database.exec(QStringLiteral("insert into t values ('200708150000001', 'q1', 10, 0), "
                                   "('200708150000002', 'q2', 0.3333, 1)"));
    // "qqmsn" is written in lowercase yet must match the QQMSN field. 编号 is loaded but starts
    // hidden.
    g.grid->setColumns({GridColumn(QStringLiteral("qqmsn")),
                        GridColumn(QStringLiteral("数量")).withFormat(QStringLiteral("0.00")),
                        GridColumn(QStringLiteral("编号")).hidden()});
    QVERIFY(!g.grid->isOpen());
    QCOMPARE(g.grid->rowCount(), 0);

    g.load(QStringLiteral("select * from t order by 编号"));
    QVERIFY(g.grid->isOpen());
    QCOMPARE(g.grid->rowCount(), 2);
    QCOMPARE(g.grid->value(1, QStringLiteral("编号")).toString(),
             QStringLiteral("200708150000002"));
    // Fields without a column are still loaded and readable.
    QCOMPARE(g.grid->value(1, QStringLiteral("打印标志")).toInt(), 1); // loaded, no column
    QCOMPARE(g.grid->value(0, QStringLiteral("QQMSN")).toString(), QStringLiteral("q1"));
    QCOMPARE(g.grid->value(1, QStringLiteral("数量")).toDouble(), 0.3333); // kept whole
    // The format affects only the display text. value still returns 0.3333.
    QCOMPARE(g.grid->gridModel()->index(1, 1).data().toString(), QStringLiteral("0.33"));
    // Row 2 is past the end and "nothing" is not a field. Both give an invalid QVariant, not an
    // error.
    QVERIFY(!g.grid->value(2, QStringLiteral("编号")).isValid());
    QVERIFY(!g.grid->value(0, QStringLiteral("nothing")).isValid());
    // 编号, at model column 2, is hidden, so only columns 0 and 1 are listed.
    QCOMPARE(g.grid->visibleColumns(), std::vector<int>({0, 1}));

    QVERIFY(g.show());
    QVERIFY(g.grid->isColumnHidden(2));
    g.grid->setColumnVisible(QStringLiteral("编号"), true);
    QVERIFY(!g.grid->isColumnHidden(2));

    // clear returns the grid to the closed state and drops the selection.
    g.grid->clear();
    QVERIFY(!g.grid->isOpen());
    QCOMPARE(g.grid->rowCount(), 0);
    QVERIFY(g.grid->selectedRows().isEmpty());

    // An empty result is open, with no rows.
    g.load(QStringLiteral("select * from t where 1 = 0"));
    QVERIFY(g.grid->isOpen());
    QCOMPARE(g.grid->rowCount(), 0);
}

QTEST_MAIN(GridTest)
#include "grid_test.moc"

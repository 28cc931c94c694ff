/*
 * Tests the data import screen, Tfrm_sjdr: the right needed to open it, reading CSV and workbook
 * files, mapping file headers to fields, the preview, the check, the import of each kind into its
 * tables, batches and their undo, cancellation, unreadable files, the encoding question, templates
 * and sheet choice. The flow each test drives is: queue a file dialog answer and press browse,
 * which fills the mapping and the preview. btnCheck lists problems and enables btnImport only when
 * there are none. btnImport writes the rows and a batch that gridBatches lists, and btnUndo
 * removes a selected batch. Changing the file, kind or mapping after a check disables import until
 * the next check. ImportScreen finds controls by object name, and queued file dialog and message
 * box answers are cleared around every test.
 */
#include "admin/sjdr_frm.h"
#include "app/command_ids.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/sheets/sheet_reader.h"
#include "platform/widgets/file_dialog.h"
#include "shell/main_frm.h"
#include "tests/support/app_fixture.h"
#include "tests/support/screen_support.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

using testing::AppFixture;
using testing::child;
using testing::gridColumn;

namespace {

// Kind names as cbKind shows them. chooseKind finds them by text and fails the test if one is
// missing.
const QString kProducts = QStringLiteral("商品与期初库存");
const QString kPartners = QStringLiteral("客户/供应商");
const QString kReceivables = QStringLiteral("期初应收");
const QString kPayables = QStringLiteral("期初应付");

// A file of the test's folder with these bytes.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // A file that cannot be opened or fully written stops the run, so no test reads a partial
    // file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// UTF-8 with a byte order mark, as spreadsheets write it: its encoding is never asked.
QString writeCsv(const QTemporaryDir& dir, const QString& name, const QString& text) {
    return writeFile(dir, name, "\xEF\xBB\xBF" + text.toUtf8());
}

// Products with opening stock: a header and one row per product (code A<n>, quantity n).
QString productsCsv(int count) {
    // For count 2 this gives 商品1,A1,1 and 商品2,A2,2 with the same price and date. Such rows pass
    // the check, as previewShowsTheFirst200Rows shows with 0 problems for 250 of them.
    QString text = QStringLiteral("商品名称,商品编码,数量,单价,日期\n");
    for (int n = 1; n <= count; ++n)
        text += QStringLiteral("商品%1,A%1,%1,2.5,2026-01-05\n").arg(n);
    return text;
}

// The screen opened through the main window's command, and its controls by their names.
struct ImportScreen {
    // Work number 888 is the default user. Every control pointer below is looked up through
    // screen, so a failed open stops the run instead of dereferencing null.
    explicit ImportScreen(AppFixture& app, const QString& workNo = QStringLiteral("888"))
        : screen(testing::openScreen<Tfrm_sjdr>(app, QStringLiteral("数据导入"),
                                                QStringLiteral("数据导入"), workNo)) {
        if (!screen)
            qFatal("the data import did not open");
    }

    // screen is declared before the pointers so that, in declaration order, it is set before their
    // initialisers use it.
    Tfrm_sjdr* screen;
    QComboBox* kind = child<QComboBox>(screen, QStringLiteral("cbKind"));
    QLineEdit* file = child<QLineEdit>(screen, QStringLiteral("edFile"));
    QComboBox* sheet = child<QComboBox>(screen, QStringLiteral("cbSheet"));
    QTableWidget* mapping = child<QTableWidget>(screen, QStringLiteral("gridMapping"));
    DataGrid* preview = child<DataGrid>(screen, QStringLiteral("gridPreview"));
    DataGrid* problems = child<DataGrid>(screen, QStringLiteral("gridProblems"));
    DataGrid* batches = child<DataGrid>(screen, QStringLiteral("gridBatches"));
    QPushButton* importButton = child<QPushButton>(screen, QStringLiteral("btnImport"));
    QLabel* status = child<QLabel>(screen, QStringLiteral("lbStatus"));

    void click(const char* name) {
        // A real mouse click through QTest fires the button's clicked signal as a user would. The
        // UTF-8 name is converted because some button names could hold Chinese text.
        QTest::mouseClick(child<QPushButton>(screen, QString::fromUtf8(name)), Qt::LeftButton);
    }
    void chooseKind(const QString& name) {
        kind->setCurrentIndex(kind->findText(name));
        QCOMPARE(kind->currentText(), name);
    }
    // 选择文件… answered with the path.
    void choose(const QString& path) {
        // The answer is queued before the click, because the browse click opens the dialog that
        // consumes it.
        FileDialog::setNextAnswer(path);
        click("btnBrowse");
    }
    QComboBox* fieldBox(int column) const {
        // Each mapping table row stands for one file column: column 0 holds the header text and
        // column 1 a combo of fields. The file's column number is therefore used as the table row.
        return qobject_cast<QComboBox*>(mapping->cellWidget(column, 1));
    }
    // What the mapping shows: the field of each column, empty when not imported.
    QStringList fields() const {
        QStringList shown;
        for (int row = 0; row < mapping->rowCount(); ++row)
            shown << fieldBox(row)->currentText();
        return shown;
    }
    QStringList headers() const {
        QStringList shown;
        for (int row = 0; row < mapping->rowCount(); ++row)
            shown << mapping->item(row, 0)->text();
        return shown;
    }
    // The user picks a field in a column's combo.
    void setField(int column, const QString& field) {
        QComboBox* box = fieldBox(column);
        // An empty field finds the blank item, which drops the column from the import.
        box->setCurrentIndex(box->findText(field));
        QCOMPARE(box->currentText(), field);
    }
    QStringList previewTitles() const {
        QStringList titles;
        for (const GridColumn& column : preview->columns())
            titles << column.title;
        return titles;
    }
    // The problems as "row|column" pairs.
    QStringList problemPlaces() const {
        QStringList places;
        for (int row = 0; row < problems->rowCount(); ++row)
            places << problems->value(row, QStringLiteral("行")).toString() + QLatin1Char('|') +
                          problems->value(row, QStringLiteral("列")).toString();
        return places;
    }
    // Reads the file, checks it and imports it; the import must have been possible.
    void checkAndImport(const QString& path) {
        choose(path);
        click("btnCheck");
        // On failure the message lists the problem places that kept import disabled.
        QVERIFY2(importButton->isEnabled(), qPrintable(problemPlaces().join(QLatin1Char(' '))));
        click("btnImport");
    }
    void selectBatch(int row) {
        batches->selectRow(row);
        QCOMPARE(batches->selectedRows(), QList<int>{row});
    }
};

int openingStockLines(AppFixture& app) {
    // Products with opening stock land in Tab_Cgjh with type 期初库存.
    return app.count(QStringLiteral("Tab_Cgjh"), {QStringLiteral("类型='期初库存'")});
}

int logRowsNaming(AppFixture& app, const QString& text) {
    // The text is passed as a bound parameter wrapped in % so any log row containing it counts.
    return app.count(QStringLiteral("tab_rz"), {QStringLiteral("操作内容 like ?"),
                                                {QLatin1Char('%') + text + QLatin1Char('%')}});
}

void addPartner(AppFixture& app, const QString& shortName, const QString& kind) {
    // Partners stored with 客户资料 or 供商资料 in 类型, the values imported customers and suppliers take in
    // the partner test.
    app.exec(QStringLiteral("insert into Tab_khgl(客户简称,类型) values(") + db::quoted(shortName) +
             QLatin1Char(',') + db::quoted(kind) + QLatin1Char(')'));
}

} // namespace

class DataImportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Answers are cleared both before and after each test, so a leftover answer cannot change
    // another test's dialogs.
    void init() {
        FileDialog::clearAnswers();
        MessageBox::clearAnswers();
    }
    void cleanup() {
        FileDialog::clearAnswers();
        MessageBox::clearAnswers();
    }

    void opensWithItsRight_data();
    void opensWithItsRight();
    void mappingFromHeadersChangedByUser();
    void previewShowsTheFirst200Rows();
    void checkListsEveryProblemAndBlocksImport();
    void changeAfterCheckAsksForAnotherCheck();
    void eachKindImported_data();
    void eachKindImported();
    void importedPartnersReachOpenScreens();
    void partnersWithoutTypeTakeTheChosenOne();
    void sameFileAsksFirst();
    void undoAndItsRefusal();
    void cancelLeavesNothing();
    void unreadableFileChangesNothing_data();
    void unreadableFileChangesNothing();
    void unclearEncodingAsks_data();
    void unclearEncodingAsks();
    void templateOfEachKind_data();
    void templateOfEachKind();
    void workbookSheetChosen();
};

void DataImportTest::opensWithItsRight_data() {
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("opens");
    QTest::newRow("数据导入 only") << QStringList{QStringLiteral("数据导入")} << true;
    // Every right except 数据导入, so the outcome rests on that one right alone.
    QTest::newRow("every right but 数据导入") << [] {
        QStringList rights = AppFixture::allRights();
        rights.removeAll(QStringLiteral("数据导入"));
        return rights;
    }() << false;
}

void DataImportTest::opensWithItsRight() {
    QFETCH(QStringList, rights);
    QFETCH(bool, opens);
    AppFixture app;
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QString(), rights);
    QVERIFY(app.login(QStringLiteral("0001")));
    app.boxes().clear();
    auto* screen = qobject_cast<Tfrm_sjdr*>(testing::openChildScreen(
        app.mainWindow(), QStringLiteral("数据导入"), QStringLiteral("数据导入")));
    QCOMPARE(screen != nullptr, opens);
    // The refusal message appears exactly when the screen does not open.
    QCOMPARE(app.boxes().texts().contains(
                 QStringLiteral("对不起,你没有操作此功能的权限,请您联系-系统管理员")),
             !opens);
    // The attempt is logged either way.
    QCOMPARE(logRowsNaming(app, QStringLiteral("执行数据导入操作!")), 1);
}

void DataImportTest::mappingFromHeadersChangedByUser() {
    AppFixture app;
    QTemporaryDir dir;
    ImportScreen s(app);
    const QString path = writeCsv(dir, QStringLiteral("旧系统导出.csv"),
                                  QStringLiteral("品名,条码,进价,库存,入库日期,产地\n"
                                                 "可乐,690001,2.5,\"1,200\",2026年1月5日,杭州\n"
                                                 "雪碧,690002,３．５,24,2026/1/6,上海\n"));
    s.choose(path);
    QCOMPARE(s.file->text(), QDir::toNativeSeparators(path));
    QCOMPARE(s.headers(), (QStringList{"品名", "条码", "进价", "库存", "入库日期", "产地"}));
    // Headers are matched to fields: 品名 to 商品名称, 条码 to 商品编码, 进价 to 单价, 库存 to 数量, 入库日期 to 日期. 产地
    // matches nothing and stays blank.
    QCOMPARE(s.fields(), (QStringList{"商品名称", "商品编码", "单价", "数量", "日期", ""}));
    QCOMPARE(s.screen->mappedField(5), QString());
    // The preview reads the values as the import will: numbers and dates in the system's form.
    QCOMPARE(s.previewTitles(),
             (QStringList{"行", "商品名称", "商品编码", "单价", "数量", "日期"}));
    QCOMPARE(s.preview->rowCount(), 2);
    QCOMPARE(gridColumn(s.preview, QStringLiteral("行")), (QStringList{"2", "3"}));
    // The full-width ３．５ reads as 3.5, the quoted "1,200" as 1200, and dates written with 年月日 or
    // slashes come out as dashed year-month-day text.
    QCOMPARE(gridColumn(s.preview, QStringLiteral("单价")), (QStringList{"2.5", "3.5"}));
    QCOMPARE(gridColumn(s.preview, QStringLiteral("数量")), (QStringList{"1200", "24"}));
    QCOMPARE(gridColumn(s.preview, QStringLiteral("日期")),
             (QStringList{"2026-01-05", "2026-01-06"}));
    // The status counts data rows only, without the header line.
    QCOMPARE(s.status->text(), QStringLiteral("共 2 行，未检查"));

    // The user reads 产地 as the 规格 and leaves the code out.
    s.setField(5, QStringLiteral("规格"));
    s.setField(1, QString());
    QCOMPARE(s.screen->mappedField(5), QStringLiteral("规格"));
    QCOMPARE(s.screen->mappedField(1), QString());
    // The titles follow the new mapping: 商品编码 is gone and 规格, from file column 5, comes last.
    QCOMPARE(s.previewTitles(), (QStringList{"行", "商品名称", "单价", "数量", "日期", "规格"}));
    QCOMPARE(gridColumn(s.preview, QStringLiteral("规格")), (QStringList{"杭州", "上海"}));

    // Another kind offers its own fields and matches the headers again.
    s.chooseKind(kPayables);
    QComboBox* box = s.fieldBox(0);
    QStringList offered;
    for (int i = 0; i < box->count(); ++i)
        offered << box->itemText(i);
    QCOMPARE(offered, (QStringList{"", "供货商", "日期", "金额", "备注"}));
    QCOMPARE(s.fields(), (QStringList{"", "", "", "", "", ""}));
}

void DataImportTest::previewShowsTheFirst200Rows() {
    AppFixture app;
    QTemporaryDir dir;
    ImportScreen s(app);
    s.choose(writeCsv(dir, QStringLiteral("多.csv"), productsCsv(250)));
    // The preview stops at 200 of the 250 rows, and row 199 is the two hundredth product.
    QCOMPARE(s.preview->rowCount(), 200);
    QCOMPARE(s.preview->value(199, QStringLiteral("商品名称")).toString(),
             QStringLiteral("商品200"));
    QCOMPARE(s.status->text(), QStringLiteral("共 250 行，未检查"));
    // The check and the import take every row, not only those previewed.
    s.click("btnCheck");
    QCOMPARE(s.status->text(), QStringLiteral("共 250 行，0 个问题"));
    QVERIFY(s.importButton->isEnabled());
    s.click("btnImport");
    // The import writes all 250 rows, including the 50 the preview never showed.
    QCOMPARE(openingStockLines(app), 250);
}

void DataImportTest::checkListsEveryProblemAndBlocksImport() {
    AppFixture app;
    QTemporaryDir dir;
    // A code the database already knows under another name.
    app.exec(QStringLiteral("insert into Tab_Cgjh(编号,商品大类,商品名称,规格,商品编码,进货单价,"
                            "进货数量,合计,供货商,进货人,备注,类型,打印标志,欠款金额) values("
                            "'P1','饮料','矿泉水','','A9',1,1,1,'','888(系统管理员)','',"
                            "'采购入库',0,0)"));
    ImportScreen s(app);
    s.choose(writeCsv(dir, QStringLiteral("有问题.csv"),
                      QStringLiteral("商品名称,商品编码,数量,单价,日期\n"
                                     ",A1,1,2,2026-01-05\n"           // 2: no name
                                     "可乐,A2,abc,2,2026-01-05\n"     // 3: not a number
                                     "雪碧,A3,-1,2,2026-02-30\n"      // 4: negative, no such day
                                     "芬达,A4,１２,2,2026/1/5\n"      // 5: fine
                                     "橙汁,A4,1,2,20260105\n"         // 6: code twice
                                     "苏打水,A9,1,2,2026-01-05\n"))); // 7: code of another name
    s.click("btnCheck");
    const QStringList places = s.problemPlaces();
    for (const char* expected : {"2|商品名称", "3|数量", "4|数量", "4|日期", "7|商品编码"})
        QVERIFY2(places.contains(QString::fromUtf8(expected)),
                 qPrintable(expected + QStringLiteral(" not in ") + places.join(QLatin1Char(' '))));
    // The doubled code A4 may be reported on either of its rows, so either place is accepted.
    QVERIFY2(places.contains(QStringLiteral("6|商品编码")) ||
                 places.contains(QStringLiteral("5|商品编码")),
             qPrintable(places.join(QLatin1Char(' '))));
    // Row 5's full-width quantity and slash date are valid, so it has no quantity problem.
    QVERIFY(!places.join(QLatin1Char(' ')).contains(QStringLiteral("5|数量")));
    // indexOf gives the problem grid row, used to read the offending value back.
    const int row3 = int(places.indexOf(QStringLiteral("3|数量")));
    QCOMPARE(s.problems->value(row3, QStringLiteral("值")).toString(), QStringLiteral("abc"));
    for (int row = 0; row < s.problems->rowCount(); ++row)
        QVERIFY(!s.problems->value(row, QStringLiteral("原因")).toString().isEmpty());
    // The status counts six data rows and as many problems as the grid lists.
    QCOMPARE(s.status->text(), QStringLiteral("共 6 行，%1 个问题").arg(s.problems->rowCount()));
    QVERIFY(!s.importButton->isEnabled());

    // The list goes out with the grid's export.
    const QString exported = dir.filePath(QStringLiteral("问题.csv"));
    FileDialog::setNextAnswer(exported, 3);
    s.click("btnExportProblems");
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.contains(QStringLiteral("原因")));
    QVERIFY(text.contains(QStringLiteral("abc")));
    // After trimming, a header plus N problem rows holds exactly N line breaks, so the export has
    // one line per problem.
    QCOMPARE(int(text.trimmed().count(QLatin1Char('\n'))), s.problems->rowCount());
    QCOMPARE(openingStockLines(app), 0);
}

void DataImportTest::changeAfterCheckAsksForAnotherCheck() {
    AppFixture app;
    QTemporaryDir dir;
    ImportScreen s(app);
    const QString path =
        writeCsv(dir, QStringLiteral("好.csv"),
                 QStringLiteral("商品名称,商品编码,数量,单价,备用\n可乐,A1,3,2,x\n"));
    // What changes the rows read or their meaning calls for a new check.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"mapping", [&] { s.setField(4, QStringLiteral("规格")); }},
        {"kind", [&] { s.chooseKind(kPartners); }},
        {"file", [&] { s.choose(path); }},
    };
    for (const auto& [what, change] : changes) {
        // The kind and file are reset each round, since the previous round's change may have
        // switched the kind.
        s.chooseKind(kProducts);
        s.choose(path);
        s.click("btnCheck");
        QVERIFY2(s.importButton->isEnabled(), what);
        change();
        QVERIFY2(!s.importButton->isEnabled(), what);
        QCOMPARE(s.problems->rowCount(), 0);
        // After any change the problem list is emptied and the status returns to one row,
        // unchecked.
        QCOMPARE(s.status->text(), QStringLiteral("共 1 行，未检查"));
    }
    // A file changed on disk after the check is not imported.
    s.chooseKind(kProducts);
    s.choose(path);
    s.click("btnCheck");
    // The same path is rewritten after the check. The import then reports 文件已被修改 in one box,
    // writes nothing and disables import.
    writeCsv(dir, QStringLiteral("好.csv"),
             QStringLiteral("商品名称,商品编码,数量,单价\n雪碧,A2,3,2\n"));
    app.boxes().clear();
    s.click("btnImport");
    QCOMPARE(app.boxes().count(), 1);
    QVERIFY(app.boxes().texts().first().contains(QStringLiteral("文件已被修改")));
    QCOMPARE(openingStockLines(app), 0);
    QVERIFY(!s.importButton->isEnabled());
}

void DataImportTest::eachKindImported_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("rows");
    // Each row gives the kind, the CSV text, the table that receives it, a where clause that picks
    // the written rows, and their count. The product headers use other names so they pass through
    // the mapping.
    QTest::newRow("products") << kProducts
                              << QStringLiteral(
                                     "品名,条码,库存,进价,日期\n可乐,A1,24,2.5,2026-01-05\n"
                                     "雪碧,A2,10,3,2026-01-05\n")
                              << "Tab_Cgjh"
                              << "类型='期初库存'" << 2;
    QTest::newRow("partners") << kPartners
                              << QStringLiteral("客户简称,类型,电话\n华联超市,客户,123\n"
                                                "东方食品厂,供应商,456\n新客户,客户,789\n")
                              << "Tab_khgl"
                              << "客户简称 in ('华联超市','东方食品厂','新客户')" << 3;
    QTest::newRow("receivables") << kReceivables
                                 << QStringLiteral(
                                        "客户,日期,金额,备注\n老客户,2026-01-01,1200,上年\n")
                                 << "Tab_xsch"
                                 << "类型='期初应收' and 客户='老客户' and 欠款金额=1200" << 1;
    // The payables amount column is headed 欠款, and the quoted "1,000" must read as one number.
    QTest::newRow("payables") << kPayables
                              << QStringLiteral("供应商,日期,欠款\n老供应商,2026-01-01,800\n"
                                                "老供应商,2026-01-02,\"1,000\"\n")
                              << "Tab_Cgjh"
                              << "类型='期初应付' and 供货商='老供应商'" << 2;
}

void DataImportTest::eachKindImported() {
    QFETCH(QString, kind);
    QFETCH(QString, csv);
    QFETCH(QString, table);
    QFETCH(QString, where);
    QFETCH(int, rows);
    AppFixture app;
    QTemporaryDir dir;
    // The receivables and payables rows then name partners already in Tab_khgl.
    addPartner(app, QStringLiteral("老客户"), QStringLiteral("客户资料"));
    addPartner(app, QStringLiteral("老供应商"), QStringLiteral("供商资料"));
    ImportScreen s(app);
    QCOMPARE(s.batches->rowCount(), 0);
    s.chooseKind(kind);
    // The data tag goes into the file name, which the batch list and the log row must then show.
    const QString name = QStringLiteral("期初_%1.csv").arg(QTest::currentDataTag());
    app.boxes().clear();
    s.checkAndImport(writeCsv(dir, name, csv));
    QCOMPARE(app.count(table, {where}), rows);
    // One import makes exactly one Tab_drpc row, whatever its row count.
    QCOMPARE(app.count(QStringLiteral("Tab_drpc")), 1);
    QCOMPARE(app.boxes().count(), 1);
    QVERIFY2(app.boxes().texts().first().contains(QStringLiteral("导入成功")),
             qPrintable(app.boxes().texts().first()));
    // The batch is listed at once, and the import's log row names the file.
    QCOMPARE(s.batches->rowCount(), 1);
    QCOMPARE(s.batches->value(0, QStringLiteral("种类")).toString(), kind);
    QCOMPARE(s.batches->value(0, QStringLiteral("文件名")).toString(), name);
    QCOMPARE(s.batches->value(0, QStringLiteral("行数")).toInt(), rows);
    QCOMPARE(s.batches->value(0, QStringLiteral("用户")).toString(),
             QStringLiteral("888(系统管理员)"));
    // The listed batch number is the one stored in the only Tab_drpc row.
    QCOMPARE(s.batches->value(0, QStringLiteral("编号")).toString(),
             app.scalar(QStringLiteral("select 编号 from Tab_drpc")).toString());
    QCOMPARE(logRowsNaming(app, name), 1);
    // Imported: another import needs another check.
    QVERIFY(!s.importButton->isEnabled());
}

void DataImportTest::importedPartnersReachOpenScreens() {
    AppFixture app;
    QTemporaryDir dir;
    ImportScreen s(app);
    app.mainWindow()->runCommand(QStringLiteral("销售出货"));
    // The sales screen's customer combo is checked before the import, after it and after the undo,
    // showing that an open screen follows partner changes.
    QWidget* sales = app.mainWindow()->openScreen(CommandId::SalesOut);
    QVERIFY(sales);
    auto* customers = child<QComboBox>(sales, QStringLiteral("DBComboBoxEh5"));
    const auto listed = [customers] { return customers->findText(QStringLiteral("新客户")) >= 0; };
    QVERIFY(!listed());
    s.chooseKind(kPartners);
    s.checkAndImport(
        writeCsv(dir, QStringLiteral("单位.csv"), QStringLiteral("客户简称,类型\n新客户,客户\n")));
    QVERIFY(listed());
    s.selectBatch(0);
    // No answer is queued for undo's question, and the empty Tab_khgl below shows the undo went
    // ahead.
    s.click("btnUndo");
    QCOMPARE(app.count(QStringLiteral("Tab_khgl")), 0);
    QVERIFY(!listed());
}

// A customer list from another program names no type: the check says so until the user
// chooses one for the whole file, which is then written; a type the file gives still holds.
void DataImportTest::partnersWithoutTypeTakeTheChosenOne() {
    AppFixture app;
    QTemporaryDir dir;
    ImportScreen s(app);
    auto* partnerKind = child<QComboBox>(s.screen, QStringLiteral("cbPartnerKind"));
    // The partner type combo is shown only while the partners kind is chosen.
    QVERIFY(partnerKind->isHidden());
    s.chooseKind(kPartners);
    QVERIFY(!partnerKind->isHidden());
    s.choose(writeCsv(dir, QStringLiteral("客户.csv"),
                      QStringLiteral("客户简称,电话\n华联超市,123\n新天地,456\n")));
    s.click("btnCheck");
    // With no type column and no type chosen, the check reports problems and import stays off.
    QVERIFY(!s.importButton->isEnabled());
    QVERIFY(s.problems->rowCount() > 0);

    // Choosing 客户 for the file stores both rows as 客户资料.
    partnerKind->setCurrentIndex(partnerKind->findText(QStringLiteral("客户")));
    s.click("btnCheck");
    QVERIFY2(s.importButton->isEnabled(), qPrintable(s.problemPlaces().join(QLatin1Char(' '))));
    s.click("btnImport");
    QCOMPARE(app.count(QStringLiteral("Tab_khgl"), QStringLiteral("类型='客户资料'")), 2);

    // The file's own 供应商 overrides the chosen 客户, so the row is stored as 供商资料.
    partnerKind->setCurrentIndex(partnerKind->findText(QStringLiteral("客户")));
    s.checkAndImport(writeCsv(dir, QStringLiteral("供应商.csv"),
                              QStringLiteral("客户简称,类型\n东方食品厂,供应商\n")));
    QCOMPARE(app.count(QStringLiteral("Tab_khgl"), QStringLiteral("类型='供商资料'")), 1);
    s.chooseKind(kProducts);
    QVERIFY(partnerKind->isHidden());
}

void DataImportTest::sameFileAsksFirst() {
    AppFixture app;
    QTemporaryDir dir;
    ImportScreen s(app);
    const QString path = writeCsv(dir, QStringLiteral("库存.csv"), productsCsv(3));
    s.checkAndImport(path);
    QCOMPARE(openingStockLines(app), 3);
    const QString first = s.batches->value(0, QStringLiteral("编号")).toString();

    // Declined: nothing more is written.
    s.click("btnCheck");
    app.boxes().clear();
    // No declines the question, which names the earlier batch. Nothing is written, yet the next
    // click can import without another check.
    app.boxes().answer(QMessageBox::No);
    s.click("btnImport");
    QCOMPARE(app.boxes().count(), 1);
    QCOMPARE(app.boxes().icons().first(), QMessageBox::Question);
    QVERIFY2(app.boxes().texts().first().contains(first), qPrintable(app.boxes().texts().first()));
    QCOMPARE(openingStockLines(app), 3);
    QCOMPARE(app.count(QStringLiteral("Tab_drpc")), 1);

    // Accepted: a second batch of the same file.
    app.boxes().clear();
    app.boxes().answer(QMessageBox::Yes);
    // Yes imports the file again as a second batch, doubling the stock lines to 6.
    s.click("btnImport");
    QCOMPARE(app.boxes().icons().first(), QMessageBox::Question);
    QCOMPARE(openingStockLines(app), 6);
    QCOMPARE(s.batches->rowCount(), 2);

    // Another file is not asked about.
    s.click("btnCheck");
    app.boxes().clear();
    // A different file raises only the success Information box, without the question.
    s.checkAndImport(writeCsv(dir, QStringLiteral("另一个.csv"), productsCsv(1)));
    QCOMPARE(app.boxes().icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
    QCOMPARE(s.batches->rowCount(), 3);
}

void DataImportTest::undoAndItsRefusal() {
    AppFixture app;
    QTemporaryDir dir;
    ImportScreen s(app);
    s.checkAndImport(writeCsv(dir, QStringLiteral("库存.csv"), productsCsv(2)));
    QCOMPARE(openingStockLines(app), 2);

    // Nothing chosen.
    s.batches->clearSelection();
    s.batches->setCurrentIndex({});
    app.boxes().clear();
    s.click("btnUndo");
    QCOMPARE(app.boxes().texts(),
             QStringList{QStringLiteral("请先在导入批次中选择要撤销的批次。")});

    // A sale of an imported product depends on the batch.
    app.exec(
        QStringLiteral("insert into Tab_xsch(编号,商品大类,商品名称,规格,商品编码,出货单价,"
                       "出货数量,合计,出货日期,客户,出货人,备注,类型,欠款金额,打印标志) values("
                       "'S1','','商品1','','A1',5,1,5,'2026-02-01','张三','888(系统管理员)',"
                       "'','销售出库',0,0)"));
    const QString number = s.batches->value(0, QStringLiteral("编号")).toString();
    s.selectBatch(0);
    app.boxes().clear();
    // Undo asks first, then refuses naming the product. The stock lines and the batch stay.
    s.click("btnUndo"); // Yes to the question, then the refusal
    QCOMPARE(app.boxes().count(), 2);
    QCOMPARE(app.boxes().icons().first(), QMessageBox::Question);
    QVERIFY(app.boxes().texts().first().contains(number));
    const QString refusal = app.boxes().texts().last();
    QVERIFY2(refusal.contains(QStringLiteral("不能撤销")) &&
                 refusal.contains(QStringLiteral("商品1")),
             qPrintable(refusal));
    QCOMPARE(openingStockLines(app), 2);
    QCOMPARE(s.batches->rowCount(), 1);

    // Declined at the question: nothing happens.
    app.exec(QStringLiteral("delete from Tab_xsch where 编号='S1'"));
    app.boxes().clear();
    // With the sale gone, declining the question still changes nothing and shows only that one
    // box.
    app.boxes().answer(QMessageBox::No);
    s.click("btnUndo");
    QCOMPARE(app.boxes().count(), 1);
    QCOMPARE(openingStockLines(app), 2);

    // Without the sale, the batch goes with exactly its rows.
    app.boxes().clear();
    // Undo now removes the batch's stock lines, its Tab_drpc row and its Tab_drmx rows, and
    // reports the batch number.
    s.click("btnUndo");
    QCOMPARE(app.boxes().count(), 2);
    QVERIFY2(app.boxes().texts().last().contains(QStringLiteral("已撤销批次 ") + number),
             qPrintable(app.boxes().texts().last()));
    QCOMPARE(openingStockLines(app), 0);
    QCOMPARE(app.count(QStringLiteral("Tab_drpc")), 0);
    QCOMPARE(app.count(QStringLiteral("Tab_drmx")), 0);
    QCOMPARE(s.batches->rowCount(), 0);
}

void DataImportTest::cancelLeavesNothing() {
    AppFixture app;
    QTemporaryDir dir;
    ImportScreen s(app);
    const QString name = QStringLiteral("取消.csv");
    // 500 rows make the import show a progress dialog. The watch cancels it the first time it
    // appears and keeps its label, which names the file.
    s.choose(writeCsv(dir, name, productsCsv(500)));
    s.click("btnCheck");
    QVERIFY(s.importButton->isEnabled());
    QString label;
    testing::ModalWatch watch = testing::whenModal("QProgressDialog", [&label](QWidget* widget) {
        auto* progress = static_cast<QProgressDialog*>(widget);
        label = progress->labelText();
        progress->cancel();
    });
    app.boxes().clear();
    s.click("btnImport");
    QVERIFY(watch.seen());
    QVERIFY(label.contains(name));
    // A cancelled import leaves no rows, no batch, no detail rows and no log row naming the file.
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("导入已取消，没有写入任何数据。")});
    QCOMPARE(openingStockLines(app), 0);
    QCOMPARE(app.count(QStringLiteral("Tab_drpc")), 0);
    QCOMPARE(app.count(QStringLiteral("Tab_drmx")), 0);
    QCOMPARE(logRowsNaming(app, name), 0);
    QCOMPARE(s.batches->rowCount(), 0);
}

void DataImportTest::unreadableFileChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // An empty CSV, plain text named as a workbook, and a truncated workbook: none of them can be
    // read.
    QTest::newRow("empty") << "空.csv" << QByteArray();
    QTest::newRow("text named as a workbook") << "假的.xlsx" << QByteArray("a,b\n1,2\n");
    QTest::newRow("broken workbook")
        << "坏的.xlsx" << QByteArray("PK\x03\x04\x14\x00\x00\x00broken beyond repair", 28);
}

void DataImportTest::unreadableFileChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    AppFixture app;
    QTemporaryDir dir;
    ImportScreen s(app);
    const QString good = writeCsv(dir, QStringLiteral("好.csv"), productsCsv(2));
    s.choose(good);
    s.click("btnCheck");
    QVERIFY(s.importButton->isEnabled());

    const QString bad = writeFile(dir, name, bytes);
    // Reading the file directly gives the exact error the screen must show in a Critical box.
    const sheets::ReadResult read = sheets::ReadSheet(bad);
    QVERIFY(!read.ok);
    QVERIFY(!read.error.isEmpty());
    app.boxes().clear();
    s.choose(bad);
    QCOMPARE(app.boxes().texts(), QStringList{read.error});
    QCOMPARE(app.boxes().icons(), QList<QMessageBox::Icon>{QMessageBox::Critical});
    // The good file is still the one on the screen, checked and ready.
    QCOMPARE(s.file->text(), QDir::toNativeSeparators(good));
    QCOMPARE(s.headers(), (QStringList{"商品名称", "商品编码", "数量", "单价", "日期"}));
    QCOMPARE(s.preview->rowCount(), 2);
    QVERIFY(s.importButton->isEnabled());
    s.click("btnImport");
    QCOMPARE(openingStockLines(app), 2);
    QCOMPARE(s.batches->value(0, QStringLiteral("文件名")).toString(), QStringLiteral("好.csv"));
}

void DataImportTest::unclearEncodingAsks_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("read");
    QTest::newRow("UTF-8") << "rbUtf8" << true;
    QTest::newRow("GBK") << "rbGbk" << true;
    QTest::newRow("cancelled") << "" << false;
}

void DataImportTest::unclearEncodingAsks() {
    QFETCH(QString, choice);
    QFETCH(bool, read);
    AppFixture app;
    QTemporaryDir dir;
    ImportScreen s(app);
    // Bytes that read as UTF-8 and as GBK alike: 一时 in GBK, two Hebrew letters in UTF-8.
    const QString path =
        writeFile(dir, QStringLiteral("编码.csv"), QByteArray("name,qty\n\xD2\xBB\xCA\xB1,1\n"));
    // certain is false when both decodings read, and that is the case in which the screen asks the
    // user.
    const sheets::CsvPreview both = sheets::PreviewCsv(path);
    QVERIFY(both.ok);
    QVERIFY(!both.certain);
    QCOMPARE(both.gbkLines.value(1), QStringLiteral("一时,1"));
    QVERIFY(both.utf8Lines.value(1) != both.gbkLines.value(1));

    QStringList shownUtf8;
    QStringList shownGbk;
    // The callback records both decodings the dialog shows, then picks the radio button named by
    // choice, or rejects when choice is empty.
    testing::ModalWatch watch = testing::whenModal("EncodingQuestion", [&](QWidget* dialog) {
        shownUtf8 = child<QPlainTextEdit>(dialog, QStringLiteral("utf8Lines"))
                        ->toPlainText()
                        .split(QLatin1Char('\n'));
        shownGbk = child<QPlainTextEdit>(dialog, QStringLiteral("gbkLines"))
                       ->toPlainText()
                       .split(QLatin1Char('\n'));
        if (choice.isEmpty()) {
            static_cast<QDialog*>(dialog)->reject();
            return;
        }
        child<QRadioButton>(dialog, choice)->setChecked(true);
        static_cast<QDialog*>(dialog)->accept();
    });
    s.choose(path);
    QVERIFY(watch.seen());
    // Only the header and the single data line are compared.
    QCOMPARE(shownUtf8.mid(0, 2), both.utf8Lines.mid(0, 2));
    QCOMPARE(shownGbk.mid(0, 2), both.gbkLines.mid(0, 2));
    if (!read) {
        // Cancelling loads nothing, so the file field and the mapping stay empty, as no file was
        // loaded before.
        QCOMPARE(s.file->text(), QString());
        QCOMPARE(s.mapping->rowCount(), 0);
        return;
    }
    // The mapping headers follow the decoding the user picked.
    const QStringList lines = choice == QLatin1String("rbGbk") ? both.gbkLines : both.utf8Lines;
    QCOMPARE(s.headers(), lines.first().split(QLatin1Char(',')));
    QCOMPARE(s.preview->rowCount(), 1);
}

void DataImportTest::templateOfEachKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("headers");
    // The template headers each kind must write.
    QTest::newRow("products") << kProducts
                              << QStringList{"商品大类", "商品名称", "规格", "商品编码",
                                             "数量",     "单价",     "日期", "供货商"};
    QTest::newRow("receivables") << kReceivables << QStringList{"客户", "日期", "金额", "备注"};
    QTest::newRow("payables") << kPayables << QStringList{"供货商", "日期", "金额", "备注"};
}

void DataImportTest::templateOfEachKind() {
    QFETCH(QString, kind);
    QFETCH(QStringList, headers);
    AppFixture app;
    QTemporaryDir dir;
    ImportScreen s(app);
    s.chooseKind(kind);
    const QString path = dir.filePath(QStringLiteral("模板.xlsx"));
    FileDialog::setNextAnswer(path);
    app.boxes().clear();
    s.click("btnTemplate");
    // The save dialog is offered a name ending in 模板.xlsx.
    QVERIFY(FileDialog::lastRequest().presetName.endsWith(QStringLiteral("模板.xlsx")));
    QCOMPARE(app.boxes().icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
    const sheets::ReadResult read = sheets::ReadSheet(path);
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.table.headers, headers);
    // Besides the headers, the template holds one example row.
    QCOMPARE(int(read.table.rows.size()), 1);
    // The template read back maps every column to its field.
    s.choose(path);
    // Read back, each template header maps to the field of the same name.
    QCOMPARE(s.fields(), headers);
    if (kind == kProducts) {
        // Its example row is a product that imports as it is.
        s.click("btnCheck");
        QCOMPARE(s.status->text(), QStringLiteral("共 1 行，0 个问题"));
        s.click("btnImport");
        QCOMPARE(openingStockLines(app), 1);
    }
}

void DataImportTest::workbookSheetChosen() {
    AppFixture app;
    QTemporaryDir dir;
    ImportScreen s(app);
    // A workbook whose first sheet is a note and whose second holds the products, with numbers
    // and a date as the workbook stores them.
    const QString path = dir.filePath(QStringLiteral("两表.xlsx"));
    {
        // The workbook has three sheets: a note, the stock and an empty one. It is written with
        // libxlsxwriter inside this block.
        lxw_workbook* book = workbook_new(path.toUtf8().constData());
        lxw_worksheet* note = workbook_add_worksheet(book, "说明");
        worksheet_write_string(note, 0, 0, "第二张表是库存", nullptr);
        lxw_worksheet* stock = workbook_add_worksheet(book, "库存");
        lxw_format* day = workbook_add_format(book);
        format_set_num_format(day, "yyyy-mm-dd");
        const char* titles[] = {"品名", "库存", "进价", "日期"};
        for (int c = 0; c < 4; ++c)
            worksheet_write_string(stock, 0, lxw_col_t(c), titles[c], nullptr);
        worksheet_write_string(stock, 1, 0, "可乐", nullptr);
        worksheet_write_number(stock, 1, 1, 24, nullptr);
        worksheet_write_number(stock, 1, 2, 2.5, nullptr);
        lxw_datetime date = {2026, 1, 5, 0, 0, 0};
        // The date is written as a workbook date with a number format, so the reader must turn the
        // stored number into date text.
        worksheet_write_datetime(stock, 1, 3, &date, day);
        workbook_add_worksheet(book, "空表");
        // Closing writes the file, and it must succeed before the screen reads it.
        QCOMPARE(workbook_close(book), LXW_NO_ERROR);
    }
    s.choose(path);
    // The first sheet is read by default: its one cell becomes the only header and matches no
    // field.
    QCOMPARE(s.sheet->count(), 3);
    QCOMPARE(s.sheet->currentText(), QStringLiteral("说明"));
    QCOMPARE(s.headers(), QStringList{QStringLiteral("第二张表是库存")});
    QCOMPARE(s.fields(), QStringList{QString()});

    s.sheet->setCurrentIndex(1);
    QCOMPARE(s.headers(), (QStringList{"品名", "库存", "进价", "日期"}));
    QCOMPARE(s.fields(), (QStringList{"商品名称", "数量", "单价", "日期"}));
    QCOMPARE(s.preview->rowCount(), 1);
    // Numeric cells come through as numbers, and the date cell as dashed year-month-day text.
    QCOMPARE(s.preview->value(0, QStringLiteral("数量")).toDouble(), 24.0);
    QCOMPARE(s.preview->value(0, QStringLiteral("单价")).toDouble(), 2.5);
    QCOMPARE(s.preview->value(0, QStringLiteral("日期")).toString(), QStringLiteral("2026-01-05"));

    // An empty sheet cannot be read: its message, and the sheet before stays chosen and shown.
    sheets::ReadOptions third;
    third.sheet = 2;
    const sheets::ReadResult empty = sheets::ReadSheet(path, third);
    QVERIFY(!empty.ok);
    app.boxes().clear();
    s.sheet->setCurrentIndex(2);
    QCOMPARE(app.boxes().texts(), QStringList{empty.error});
    // After the error the combo returns to sheet 1, and its headers stay shown.
    QCOMPARE(s.sheet->currentIndex(), 1);
    QCOMPARE(s.headers(), (QStringList{"品名", "库存", "进价", "日期"}));

    s.click("btnCheck");
    QVERIFY(s.importButton->isEnabled());
    s.click("btnImport");
    // Exactly one row from the stock sheet is imported, with its quantity and price.
    QCOMPARE(app.count(QStringLiteral("Tab_Cgjh"),
                       {QStringLiteral("类型='期初库存' and 商品名称='可乐' and 进货数量=24 and "
                                       "进货单价=2.5")}),
             1);
}

// QTEST_MAIN supplies main, and the moc include is needed for the Q_OBJECT class declared in this
// .cpp file.
QTEST_MAIN(DataImportTest)
#include "sjdr_test.moc"

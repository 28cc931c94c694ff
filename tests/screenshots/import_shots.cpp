/*
 * Screenshot scenario for the data import screen: two CSV files are written into a temporary
 * folder, the first checked and imported, the second checked with its extra column mapped, and the
 * screen is saved with both results shown. The folder and its files are removed when the function
 * returns.
 */
#include "tests/screenshots/import_shots.h"

#include "admin/sjdr_frm.h"
#include "shell/main_frm.h"
#include "tests/screenshots/sample_data.h"

#include <QFile>
#include <QTemporaryDir>

namespace screenshots {

namespace {

QString writeCsv(const QTemporaryDir& dir, const QString& name, const QString& text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("\xEF\xBB\xBF" + text.toUtf8());
    return path;
}

} // namespace

void saveDataImport(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    main->runCommand(QStringLiteral("关闭所有窗口"));
    auto* screen = commandScreen<Tfrm_sjdr>(main, QStringLiteral("数据导入"));
    QTemporaryDir dir;
    if (!screen || !dir.isValid())
        return;
    const QString good =
        writeCsv(dir, QStringLiteral("期初库存.csv"),
                 QStringLiteral("类别,品名,规格,条码,库存,进价,入库日期\n"
                                "饮料,矿泉水,550ml,6900000000011,48,0.9,2026-01-01\n"
                                "饮料,绿茶,500ml,6900000000028,36,1.8,2026-01-01\n"
                                "零食,薯片,70g,6900000000035,20,3.2,2026-01-01\n"));
    if (screen->OpenFile(good)) {
        screen->CheckClick();
        screen->ImportClick();
    }
    // The second file holds rows with an empty name, a non-numeric and a negative stock, an
    // impossible day, a date in another format and a repeated barcode, plus an eighth column.
    const QString bad =
        writeCsv(dir, QStringLiteral("旧系统导出.csv"),
                 QStringLiteral("类别,品名,规格,条码,库存,进价,入库日期,进货单位\n"
                                "饮料,橙汁,1L,6900000000042,12,5.5,2026/1/5,东方食品厂\n"
                                "饮料,,1L,6900000000059,12,5.5,2026/1/5,东方食品厂\n"
                                "零食,饼干,200g,6900000000066,abc,4,2026/1/5,华联批发\n"
                                "零食,糖果,1kg,6900000000073,-3,12,2026-02-30,华联批发\n"
                                "零食,果冻,1kg,6900000000073,5,6,2026年1月5日,华联批发\n"));
    if (screen->OpenFile(bad)) {
        // Index 7 is the eighth, extra column, mapped to the supplier field before the check.
        screen->setMappedField(7, QStringLiteral("供货商"));
        screen->CheckClick();
    }
    save(main, QStringLiteral("66_data_import"));
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

} // namespace screenshots

/*
 * Reads a workbook or text file into m_table, matches its headers to the fields of the chosen kind
 * (m_mapping), and shows that mapping beside a preview of the rows. The screen runs import::Check
 * and enables importing only when the check finds no problem and the table has rows. Any change to
 * the kind, the partners' default type, the sheet or a column's field goes through
 * invalidateCheck, which disables importing again, so the order is always: open, check, import.
 * Before importing, the file is hashed again and compared with the hash taken when it was opened,
 * and the user is asked before a file already imported as a batch is imported again. The batch
 * list is reloaded after every import and undo, and an undo is refused when later documents use
 * the batch's data.
 */
#include "admin/sjdr_frm.h"

#include "admin/sjdr_encoding_dlg.h"
#include "db/query.h"
#include "platform/grid/data_grid.h"
#include "platform/sheets/sheet_reader.h"
#include "platform/widgets/file_dialog.h"
#include "shell/dialog_buttons.h"
#include "shell/grid_export.h"
#include "shell/message_boxes.h"
#include "store/import_engine.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <initializer_list>

using import::Importer;
using import::ImportKind;

namespace {

// What work returns, under the wait cursor, which goes back also when the work throws.
template <typename Work> auto whileWaiting(Work work) {
    // The override is set before the guard exists, so the guard's restore pairs with exactly this
    // override. The guard restores the cursor when work returns or throws, and work's result is
    // returned as it is.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    return work();
}

// The rows the preview shows.
constexpr int kPreviewRows = 200;
// The dependents an undo refusal names before it only counts the rest.
constexpr int kDependentsShown = 20;

// Used both as the window title and as the title of this screen's warnings and questions.
const QString kCaption = QStringLiteral("数据导入");

// Creates a DataGrid owned by parent and named for lookup. The column list defaults to empty,
// which is what the preview starts with until fillPreview gives it the columns of the kind.
DataGrid* grid(QWidget* parent, const char* name, const std::vector<GridColumn>& columns = {}) {
    auto* g = new DataGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setColumns(columns);
    return g;
}

// Rows whose values follow the grid's columns.
void loadRows(DataGrid* grid, const QList<QVariantList>& rows) {
    // The grid's own column fields are taken in order, so each row's values must come in that same
    // order. For example, a problem row is row, column, value, reason, matching gridProblems' four
    // columns.
    QStringList fields;
    for (const GridColumn& column : grid->columns())
        fields << column.field;
    grid->loadRows(fields, rows);
}

// A box with its widget and, under it at the left, its button.
QGroupBox* box(QWidget* parent, const QString& title, QWidget* content,
               QPushButton* button = nullptr) {
    // The content gets stretch 1 so it takes the box's spare height, and the button keeps only its
    // own size.
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(content, 1);
    if (button)
        layout->addWidget(button, 0, Qt::AlignLeft);
    return group;
}

// The stretch factors share the width 1 to rightStretch. The upper splitter passes 3, so the
// preview grows three times as fast as the mapping; the lower one passes 1, so the two halves grow
// equally.
QSplitter* sideBySide(QWidget* parent, QWidget* left, QWidget* right, int rightStretch) {
    auto* splitter = new QSplitter(Qt::Horizontal, parent);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, rightStretch);
    return splitter;
}

// The same importer is recorded with an import and passed to an undo.
Importer importerOf(const LoginState& login) {
    return {login.CurUserNo, login.CurUserName, login.CurComputer};
}

} // namespace

Tfrm_sjdr::Tfrm_sjdr(const LoginState& login, QWidget* parent)
    : QWidget(parent)
    , m_login(login) {
    setObjectName(QStringLiteral("Tfrm_sjdr"));
    setWindowTitle(kCaption);

    cbKind = new QComboBox(this);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    // Each item's data holds the kind as an int, in AllKinds' order, and kind() turns the current
    // item's data back into an ImportKind.
    for (ImportKind k : import::AllKinds())
        cbKind->addItem(import::KindName(k), int(k));
    // The type of partners whose file gives none (a customer list from another program).
    lbPartnerKind = new QLabel(QStringLiteral("默认类型："), this);
    cbPartnerKind = new QComboBox(this);
    cbPartnerKind->setObjectName(QStringLiteral("cbPartnerKind"));
    // Index 0 means the type comes from the file, and defaultPartnerKind then returns empty.
    // Indexes 1 and 2 return their text.
    cbPartnerKind->addItems(
        {QStringLiteral("按文件中的类型"), QStringLiteral("客户"), QStringLiteral("供应商")});
    edFile = new QLineEdit(this);
    edFile->setObjectName(QStringLiteral("edFile"));
    edFile->setReadOnly(true);
    edFile->setMinimumWidth(320);
    auto* btnBrowse =
        NewPushButton(this, "btnBrowse", QStringLiteral("选择文件…"), [this] { BrowseClick(); });
    cbSheet = new QComboBox(this);
    cbSheet->setObjectName(QStringLiteral("cbSheet"));
    cbSheet->setMinimumWidth(120);
    auto* btnTemplate =
        NewPushButton(this, "btnTemplate", QStringLiteral("下载模板"), [this] { TemplateClick(); });

    auto label = [this](const QString& text) { return new QLabel(text, this); };
    auto* fileRow = new QHBoxLayout;
    // The kind, the file and the sheet, a gap (none) between them; the file's name stretches.
    for (QWidget* item : std::initializer_list<QWidget*>{
             label(QStringLiteral("导入种类：")), cbKind, lbPartnerKind, cbPartnerKind, nullptr,
             label(QStringLiteral("文件：")), edFile, btnBrowse, nullptr,
             label(QStringLiteral("工作表：")), cbSheet, nullptr, btnTemplate}) {
        // Each nullptr in the list becomes a 12-pixel spacing, and only edFile gets stretch 1, so
        // it takes the row's spare width.
        if (item)
            fileRow->addWidget(item, item == edFile ? 1 : 0);
        else
            fileRow->addSpacing(12);
    }

    // One row per header of the sheet. Column 0 shows the header and column 1 holds the combo that
    // fillMapping puts there. Editing and selection are off because the combo is the only editor.
    gridMapping = new QTableWidget(0, 2, this);
    gridMapping->setObjectName(QStringLiteral("gridMapping"));
    gridMapping->setHorizontalHeaderLabels(
        {QStringLiteral("文件中的列"), QStringLiteral("导入为（空白为不导入）")});
    gridMapping->horizontalHeader()->setStretchLastSection(true);
    gridMapping->verticalHeader()->hide();
    gridMapping->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridMapping->setSelectionMode(QAbstractItemView::NoSelection);
    gridMapping->setColumnWidth(0, 140);
    gridPreview = grid(this, "gridPreview");
    auto* upper =
        sideBySide(this, box(this, QStringLiteral("列的含义"), gridMapping),
                   box(this, QStringLiteral("预览（前 %1 行）").arg(kPreviewRows), gridPreview), 3);

    auto* btnCheck =
        NewPushButton(this, "btnCheck", QStringLiteral("检查"), [this] { CheckClick(); });
    btnImport = NewPushButton(this, "btnImport", QStringLiteral("导入"), [this] { ImportClick(); });
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(btnCheck);
    actionRow->addWidget(btnImport);
    actionRow->addSpacing(12);
    actionRow->addWidget(lbStatus, 1);

    // The order of these columns is the order of the values showProblems builds for each problem.
    gridProblems = grid(this, "gridProblems",
                        {GridColumn(QStringLiteral("行")).withWidth(50),
                         GridColumn(QStringLiteral("列")).withWidth(90),
                         GridColumn(QStringLiteral("值")).withWidth(130),
                         GridColumn(QStringLiteral("原因")).withWidth(300)});
    auto* btnExportProblems = NewPushButton(this, "btnExportProblems", QStringLiteral("导出问题"),
                                            [this] { ExportProblemsClick(); });
    // UndoClick reads the chosen batch's values by these captions (编号, 种类, 文件名, 行数), so renaming a
    // caption changes what it finds.
    gridBatches = grid(this, "gridBatches",
                       {GridColumn(QStringLiteral("编号")).withWidth(120),
                        GridColumn(QStringLiteral("种类")).withWidth(100),
                        GridColumn(QStringLiteral("文件名")).withWidth(110),
                        GridColumn(QStringLiteral("用户")).withWidth(100),
                        GridColumn(QStringLiteral("时间")).withWidth(130),
                        GridColumn(QStringLiteral("行数")).withWidth(45)});
    // A single selection, so an undo always names exactly one batch.
    gridBatches->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* btnUndo =
        NewPushButton(this, "btnUndo", QStringLiteral("撤销导入"), [this] { UndoClick(); });
    auto* lower =
        sideBySide(this, box(this, QStringLiteral("问题"), gridProblems, btnExportProblems),
                   box(this, QStringLiteral("导入批次"), gridBatches, btnUndo), 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(upper, 3);
    layout->addLayout(actionRow);
    layout->addWidget(lower, 2);

    // A new kind has other fields, so its columns are matched again. The partners' default type
    // only changes what the check finds, and a new sheet must be read from the file.
    connect(cbKind, &QComboBox::currentIndexChanged, this, [this] { matchColumns(); });
    connect(cbPartnerKind, &QComboBox::currentIndexChanged, this, [this] { invalidateCheck(); });
    connect(cbSheet, &QComboBox::currentIndexChanged, this, [this] { sheetChanged(); });

    // With no file open, this only sets whether the partners' type is visible and shows the prompt
    // to choose a file.
    matchColumns();
    // The batch list's database call runs through RunHandler, as every other database call on this
    // screen does.
    RunHandler(this, [this] { refreshBatches(); });
}

ImportKind Tfrm_sjdr::kind() const {
    return ImportKind(cbKind->currentData().toInt());
}

QString Tfrm_sjdr::defaultPartnerKind() const {
    // For example, kind Partners with index 2 gives 供应商; any other kind, or index 0, gives empty.
    return kind() == ImportKind::Partners && cbPartnerKind->currentIndex() > 0
               ? cbPartnerKind->currentText()
               : QString();
}

void Tfrm_sjdr::BrowseClick() {
    // The filter is a sequence of description|pattern pairs, one per entry in the dialog's
    // file-type list.
    const QString fileName = FileDialog::getOpenFileName(
        this, QStringLiteral("选择要导入的文件"), QString(),
        QStringLiteral("表格文件(*.xlsx;*.xls;*.csv;*.txt)|*.xlsx;*.xls;*.csv;*.txt|"
                       "Excel 文件(*.xlsx;*.xls)|*.xlsx;*.xls|文本文件(*.csv;*.txt)|*.csv;*.txt|"
                       "所有文件(*.*)|*.*"));
    // A cancelled dialog returns an empty name, and nothing changes.
    if (!fileName.isEmpty())
        OpenFile(fileName);
}

bool Tfrm_sjdr::OpenFile(const QString& fileName) {
    QByteArray encoding;
    // Sheet 0 is read with an empty encoding, so readSheet may ask the user how a text file is
    // encoded. Nothing on the screen is replaced until this read succeeds.
    std::optional<sheets::Table> table = readSheet(fileName, 0, &encoding);
    if (!table)
        return false;
    QStringList sheetNames = sheets::SheetNames(fileName, nullptr);
    // When the file gives no sheet names, the table's own sheet name is used, so the sheet combo
    // always has at least one entry.
    if (sheetNames.isEmpty())
        sheetNames << table->sheetName;
    m_fileName = fileName;
    // The hash is taken when the file is read, and ImportClick compares it with a fresh one before
    // writing anything.
    m_fileHash = import::FileHash(fileName);
    m_encoding = encoding;
    m_sheet = 0;
    edFile->setText(QDir::toNativeSeparators(fileName));
    // Without the blocker, clear and addItems would fire sheetChanged and read the file again. The
    // blocker stays in force until the function returns.
    const QSignalBlocker quiet(cbSheet);
    cbSheet->clear();
    cbSheet->addItems(sheetNames);
    m_table = std::move(*table);
    matchColumns();
    return true;
}

void Tfrm_sjdr::sheetChanged() {
    // Nothing is read while no file is open or the combo has no current item.
    if (m_fileName.isEmpty() || cbSheet->currentIndex() < 0)
        return;
    // m_encoding is passed as a copy, so a text file whose encoding is already known is read in it
    // without asking again.
    QByteArray encoding = m_encoding;
    std::optional<sheets::Table> table = readSheet(m_fileName, cbSheet->currentIndex(), &encoding);
    if (!table) {
        // The sheet shown stays the one chosen before.
        const QSignalBlocker quiet(cbSheet);
        // The restore is done under the blocker so that putting the old index back does not start
        // another read.
        cbSheet->setCurrentIndex(m_sheet);
        return;
    }
    m_sheet = cbSheet->currentIndex();
    m_table = std::move(*table);
    matchColumns();
}

std::optional<sheets::Table> Tfrm_sjdr::readSheet(const QString& fileName, int sheet,
                                                  QByteArray* encoding) {
    sheets::ReadOptions options;
    options.sheet = sheet;
    options.csvEncoding = *encoding;
    sheets::ReadResult result = whileWaiting([&] { return sheets::ReadSheet(fileName, options); });
    // The user is asked only when the read succeeded, the file is text, no encoding was given and
    // the reader is not sure of the one it used. A workbook, or a text file read with a known
    // encoding, takes its first result as it is.
    if (result.ok && result.format == sheets::FileFormat::Text && encoding->isEmpty() &&
        !result.encodingCertain) {
        const sheets::CsvPreview preview = sheets::PreviewCsv(fileName);
        if (!preview.ok) {
            ShowError(preview.error, this);
            return std::nullopt;
        }
        const QByteArray chosen =
            EncodingQuestion::ask(this, fileName, preview.utf8Lines, preview.gbkLines,
                                  result.encoding.isEmpty() ? preview.guess : result.encoding);
        if (chosen.isEmpty())
            return std::nullopt;
        // When the user confirms the encoding the reader already used, the first result is kept;
        // otherwise the file is read again in the chosen encoding.
        if (chosen != result.encoding) {
            options.csvEncoding = chosen;
            result = sheets::ReadSheet(fileName, options);
        }
        *encoding = chosen;
    }
    if (!result.ok) {
        // A read the user cancelled returns none without a message; any other failure shows the
        // reader's error.
        if (!result.cancelled)
            ShowError(result.error, this);
        return std::nullopt;
    }
    return std::move(result.table);
}

void Tfrm_sjdr::matchColumns() {
    // The partners' default type is shown for the partners kind only, and defaultPartnerKind
    // ignores it for every other kind.
    lbPartnerKind->setVisible(kind() == ImportKind::Partners);
    cbPartnerKind->setVisible(kind() == ImportKind::Partners);
    if (!m_fileName.isEmpty()) {
        // The mapping is rebuilt from the headers alone, so any choice the user made in the combos
        // is replaced.
        m_mapping = import::MatchColumns(m_table.headers, kind());
        fillMapping();
        fillPreview();
    }
    invalidateCheck();
}

void Tfrm_sjdr::fillMapping() {
    const std::vector<import::Field>& fields = import::FieldsOf(kind());
    // Setting the count to 0 first drops the old rows and their combos before the new rows are
    // made.
    gridMapping->setRowCount(0);
    gridMapping->setRowCount(int(m_table.headers.size()));
    for (int column = 0; column < m_table.headers.size(); ++column) {
        gridMapping->setItem(column, 0, new QTableWidgetItem(m_table.headers.at(column)));
        auto* combo = new QComboBox(gridMapping);
        combo->setObjectName(QStringLiteral("mapping%1").arg(column));
        // Item 0 has empty text and data -1, meaning "not imported". Each following item carries
        // the index f of its field in FieldsOf(kind()).
        combo->addItem(QString(), -1);
        combo->setItemData(0, QStringLiteral("不导入"), Qt::ToolTipRole);
        for (int f = 0; f < int(fields.size()); ++f)
            combo->addItem(fields[size_t(f)].name, f);
        const int field = column < int(m_mapping.size()) ? m_mapping[size_t(column)] : -1;
        // findData(-1) selects the empty item, and so does a column beyond the mapping. The
        // handler below is connected after this call, so setting the initial choice does not redo
        // the preview or the check.
        combo->setCurrentIndex(combo->findData(field));
        // The user's choice: the column is read as that field (-1: not imported).
        connect(combo, &QComboBox::currentIndexChanged, this, [this, column, combo](int index) {
            // This keeps the write inside m_mapping.
            if (column >= int(m_mapping.size()))
                return;
            // For example, choosing the item for field 2 stores 2, and choosing the empty item
            // stores -1. The preview is redone and importing is disabled until the next check.
            m_mapping[size_t(column)] = combo->itemData(index).toInt();
            fillPreview();
            invalidateCheck();
        });
        gridMapping->setCellWidget(column, 1, combo);
    }
}

QString Tfrm_sjdr::mappedField(int column) const {
    if (column < 0 || column >= int(m_mapping.size()) || m_mapping[size_t(column)] < 0)
        return {};
    // The stored index selects the field's name; for example, m_mapping[3] == 1 gives
    // FieldsOf(kind())[1].name.
    return import::FieldsOf(kind())[size_t(m_mapping[size_t(column)])].name;
}

void Tfrm_sjdr::setMappedField(int column, const QString& field) {
    // The change goes through the column's combo, so its handler updates m_mapping, the preview
    // and the check exactly as a user's choice does. A column without a combo is ignored.
    auto* combo = qobject_cast<QComboBox*>(gridMapping->cellWidget(column, 1));
    if (!combo)
        return;
    combo->setCurrentIndex(
        combo->findData(field.isEmpty() ? -1 : import::FieldIndex(kind(), field)));
}

void Tfrm_sjdr::fillPreview() {
    // The preview is built from at most kPreviewRows rows, read through the current mapping.
    const import::Preview preview = import::PreviewOf(m_table, kind(), m_mapping, kPreviewRows);
    // The first of the preview's fields gets a narrow 50-pixel column, and the rest get the grid's
    // default width.
    std::vector<GridColumn> columns{GridColumn(preview.fields.first()).withWidth(50)};
    for (const QString& field : preview.fields.mid(1))
        columns.emplace_back(field);
    gridPreview->setColumns(columns);
    gridPreview->loadRows(preview.fields, preview.rows);
}

void Tfrm_sjdr::invalidateCheck() {
    btnImport->setEnabled(false);
    gridProblems->clear();
    // For example, with a file of 120 rows the status reads 共 120 行，未检查.
    lbStatus->setText(m_fileName.isEmpty()
                          ? QStringLiteral("请选择要导入的文件")
                          : QStringLiteral("共 %1 行，未检查").arg(m_table.rows.size()));
}

void Tfrm_sjdr::showProblems(const std::vector<import::Problem>& problems) {
    QList<QVariantList> rows;
    for (const import::Problem& p : problems)
        rows << QVariantList{p.row, p.column, p.value, p.reason};
    loadRows(gridProblems, rows);
    lbStatus->setText(
        QStringLiteral("共 %1 行，%2 个问题").arg(m_table.rows.size()).arg(problems.size()));
}

// Checking needs an open file.
void Tfrm_sjdr::CheckClick() {
    if (m_fileName.isEmpty()) {
        ShowWarning(kCaption, QStringLiteral("请先选择要导入的文件。"), this);
        return;
    }
    // The previous result is cleared first, so a check that fails leaves importing disabled and no
    // stale problems listed.
    invalidateCheck();
    RunHandler(this, [this] {
        db::Query query(m_login.Connection);
        const std::vector<import::Problem> problems = whileWaiting(
            [&] { return import::Check(m_table, kind(), m_mapping, query, defaultPartnerKind()); });
        showProblems(problems);
        // Importing is enabled only when the check found no problem and the table has at least one
        // row; an empty table never enables it.
        btnImport->setEnabled(problems.empty() && !m_table.rows.empty());
    });
}

void Tfrm_sjdr::ImportClick() {
    // Because the method is public, calling it while the button is disabled does nothing.
    if (!btnImport->isEnabled())
        return;
    // The file must still be the one read and checked.
    const QString hash = import::FileHash(m_fileName);
    if (hash != m_fileHash) {
        // The user must choose and check the file again before it can be imported.
        invalidateCheck();
        ShowWarning(kCaption, QStringLiteral("文件已被修改或无法读取，请重新选择文件并检查。"),
                    this);
        return;
    }
    std::optional<import::Batch> earlier;
    // When the lookup of an earlier batch with this hash fails, nothing is imported.
    if (!RunHandler(this, [&] {
            db::Query query(m_login.Connection);
            earlier = import::BatchWithHash(hash, query);
        }))
        return;
    // When an earlier batch has this hash, it is described by its date, time, user, number and
    // rows, and the import goes ahead only if the user answers yes.
    if (earlier &&
        !AskYesNo(
            kCaption,
            QStringLiteral("此文件已于 %1 %2 由 %3 导入（批次 %4，%5 行），确定要再次导入吗？")
                .arg(earlier->date.toString(QStringLiteral("yyyy-MM-dd")), earlier->time,
                     earlier->userName, earlier->number)
                .arg(earlier->rows),
            this))
        return;

    import::ImportRequest request;
    request.kind = kind();
    // The request points at m_table instead of holding its own copy. The window-modal progress
    // dialog keeps this screen from taking input, so the table stays as it is while Import runs.
    request.table = &m_table;
    request.mapping = m_mapping;
    // Only the file's name is recorded with the batch, not its folder.
    request.fileName = QFileInfo(m_fileName).fileName();
    request.fileHash = hash;
    request.importer = importerOf(m_login);
    request.defaultPartnerKind = defaultPartnerKind();

    // The range starts at the table's row count, and the callback resets it to the total that
    // Import reports.
    QProgressDialog progress(QStringLiteral("正在导入 %1 …").arg(request.fileName),
                             QStringLiteral("取消"), 0, int(m_table.rows.size()), this);
    progress.setObjectName(QStringLiteral("importProgress"));
    progress.setWindowTitle(kCaption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // With auto close and auto reset off, reaching the maximum neither hides nor resets the
    // dialog; it stays until close below. A minimum duration of 0 plus show and processEvents puts
    // it on the screen at once.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.show();
    QApplication::processEvents();

    import::ImportResult result;
    const bool ran = RunHandler(this, [&] {
        // Each callback moves the bar and processes events so the Cancel button can be clicked.
        // Returning false, once it has been clicked, asks Import to stop.
        result = import::Import(request, m_login.Connection, [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    });
    // The dialog is closed whether Import returned or threw.
    progress.close();
    if (!ran)
        return;
    // After a cancel, the import button stays enabled, so the same checked table can be imported
    // again.
    if (result.cancelled) {
        ShowInformation(QStringLiteral("导入已取消，没有写入任何数据。"), this);
        return;
    }
    // After any run that was not cancelled, importing needs a new check. Problems found during the
    // import itself are listed like a check's problems.
    btnImport->setEnabled(false);
    if (!result.done) {
        showProblems(result.problems);
        ShowWarning(kCaption, QStringLiteral("数据有问题，没有导入，请修改后重新检查。"), this);
        return;
    }
    lbStatus->setText(
        QStringLiteral("已导入 %1 行（批次 %2）").arg(result.rows).arg(result.batchNo));
    RunHandler(this, [this] { refreshBatches(); });
    ShowInformation(QStringLiteral("导入成功！批次 %1：共 %2 行，新增商品 %3 个，新增单位 %4 个。")
                        .arg(result.batchNo)
                        .arg(result.rows)
                        .arg(result.newProducts)
                        .arg(result.newPartners),
                    this);
    // The other screens are told only when the import added partners.
    if (result.newPartners > 0)
        Q_EMIT partnersChanged();
}

void Tfrm_sjdr::UndoClick() {
    const QList<int> selected = gridBatches->selectedRows();
    // The selected row is preferred, and the current row is used when nothing is selected.
    const int row = selected.isEmpty() ? gridBatches->currentRow() : selected.first();
    // An undo needs the batch grid to be open and a valid row chosen; otherwise the user is told
    // to choose a batch.
    if (!gridBatches->isOpen() || row < 0 || row >= gridBatches->rowCount()) {
        ShowInformation(QStringLiteral("请先在导入批次中选择要撤销的批次。"), this);
        return;
    }
    const QString number = gridBatches->value(row, QStringLiteral("编号")).toString();
    if (!AskYesNo(QStringLiteral("撤销导入"),
                  QStringLiteral("确定要撤销批次 %1（%2，%3，%4 行）吗？")
                      .arg(number, gridBatches->value(row, QStringLiteral("种类")).toString(),
                           gridBatches->value(row, QStringLiteral("文件名")).toString(),
                           gridBatches->value(row, QStringLiteral("行数")).toString()),
                  this))
        return;
    import::UndoResult result;
    // When the undo call fails, nothing more is shown.
    if (!RunHandler(
            this, [&] { result = import::Undo(number, m_login.Connection, importerOf(m_login)); }))
        return;
    // After a successful undo, partnersChanged is always emitted, since the batch may have added
    // customers or suppliers.
    if (result.done) {
        RunHandler(this, [this] { refreshBatches(); });
        ShowInformation(QStringLiteral("已撤销批次 %1，删除 %2 行。").arg(number).arg(result.rows),
                        this);
        Q_EMIT partnersChanged();
        return;
    }
    // A refusal with no dependents means the batch was not found, so the list is reloaded to drop
    // it.
    if (result.dependents.isEmpty()) {
        RunHandler(this, [this] { refreshBatches(); });
        ShowWarning(QStringLiteral("撤销导入"),
                    QStringLiteral("批次 %1 已不存在，可能已被撤销。").arg(number), this);
        return;
    }
    // For example, with 35 dependents the first 20 are named, followed by ……等共 35 项.
    QStringList named = result.dependents.mid(0, kDependentsShown);
    if (result.dependents.size() > kDependentsShown)
        named << QStringLiteral("……等共 %1 项").arg(result.dependents.size());
    ShowWarning(QStringLiteral("撤销导入"),
                QStringLiteral("批次 %1 的数据已被后来保存的单据使用，不能撤销：\n%2")
                    .arg(number, named.join(QLatin1Char('\n'))),
                this);
}

void Tfrm_sjdr::refreshBatches() {
    // Every batch becomes one row of the batch grid.
    db::Query query(m_login.Connection);
    QList<QVariantList> rows;
    for (const import::Batch& batch : import::BatchesOf(query))
        rows << import::BatchListRow(batch);
    loadRows(gridBatches, rows);
}

void Tfrm_sjdr::TemplateClick() {
    const import::Template sheet = import::TemplateOf(kind());
    // The suggested name is the template's sheet name plus 模板.xlsx.
    const QString fileName = FileDialog::getSaveFileName(
        this, QStringLiteral("下载模板"), sheet.sheetName + QStringLiteral("模板.xlsx"),
        QStringLiteral("Excel 2007+ 文件(*.xlsx)|*.xlsx"), QStringLiteral("xlsx"));
    if (fileName.isEmpty())
        return;
    QString error;
    // The workbook gets the kind's headers and a single example row.
    if (!sheets::WriteWorkbook(fileName, sheet.sheetName, sheet.headers, {sheet.example}, &error)) {
        ShowError(error, this);
        return;
    }
    ShowInformation(QStringLiteral("模板已保存到 %1").arg(QDir::toNativeSeparators(fileName)),
                    this);
}

void Tfrm_sjdr::ExportProblemsClick() {
    // There is nothing to export when the problem grid is closed or empty.
    if (!gridProblems->isOpen() || gridProblems->rowCount() == 0) {
        ShowInformation(QStringLiteral("当前无数据可导出!"), this);
        return;
    }
    ExportDataGrid(this, gridProblems, QStringLiteral("导入问题"));
}

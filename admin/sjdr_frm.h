#pragma once

#include "platform/sheets/sheet_table.h"
#include "store/import_engine.h"
#include "store/login_state.h"

#include <QByteArray>
#include <QWidget>

#include <optional>

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// 数据导入: products with their opening stock, customers and suppliers, and opening receivables
// and payables read from a workbook or a CSV file. The user chooses the kind and the file (and
// the sheet), sees how each column is read and may change it, checks every row, and imports
// once no problem is left; every import is a batch that can be undone while nothing saved later
// depends on it.
class Tfrm_sjdr : public QWidget {
    Q_OBJECT

public:
    explicit Tfrm_sjdr(const LoginState& login, QWidget* parent = nullptr);

    // 选择文件…: asks for a file and reads it.
    void BrowseClick();
    // Reads the file: its sheets, the first of them, the mapping and the preview. A file that
    // cannot be read leaves everything on the screen as it was and shows the reader's message.
    bool OpenFile(const QString& fileName);
    // 下载模板: writes the template of the chosen kind to a file the user chooses.
    void TemplateClick();
    // 检查: checks every row and lists every problem.
    void CheckClick();
    // 导入: imports the checked rows as one batch, with a progress bar that can cancel it.
    void ImportClick();
    // 撤销导入: undoes the batch chosen in the batch list.
    void UndoClick();
    // 导出问题: the problem list with the grid's export.
    void ExportProblemsClick();

    // The field a column of the sheet is read as (empty: not imported).
    QString mappedField(int column) const;
    // Reads a column of the sheet as a field (empty: not imported), as the user chooses it in
    // the mapping's combo.
    void setMappedField(int column, const QString& field);

Q_SIGNALS:
    // Customers or suppliers were added or removed: the other screens' lists are out of date.
    void partnersChanged();

private:
    import::ImportKind kind() const;
    // The columns of the sheet matched to the fields of the kind, the mapping and the preview
    // shown again, and the check undone; the partners' default type shown for that kind only.
    void matchColumns();
    // The partners' 类型 chosen for rows without one (客户 or 供应商), empty: the file's.
    QString defaultPartnerKind() const;
    void sheetChanged();
    // Reads a sheet of a file, asking for the encoding of a text file whose bytes do not tell
    // it (the answer kept in *encoding). None when it failed (its message shown) or the user
    // cancelled.
    std::optional<sheets::Table> readSheet(const QString& fileName, int sheet,
                                           QByteArray* encoding);
    void fillMapping();
    void fillPreview();
    // Something the check depends on changed: the check must be made again.
    void invalidateCheck();
    void showProblems(const std::vector<import::Problem>& problems);
    void refreshBatches();

    const LoginState m_login;

    QComboBox* cbKind = nullptr;
    QLabel* lbPartnerKind = nullptr;
    QComboBox* cbPartnerKind = nullptr;
    QLineEdit* edFile = nullptr;
    QComboBox* cbSheet = nullptr;
    QTableWidget* gridMapping = nullptr;
    DataGrid* gridPreview = nullptr;
    QPushButton* btnImport = nullptr;
    QLabel* lbStatus = nullptr;
    DataGrid* gridProblems = nullptr;
    DataGrid* gridBatches = nullptr;

    // The file read (its path, SHA-256 when read and the encoding a text file was read in), the
    // sheet shown and how its columns are read.
    QString m_fileName;
    QString m_fileHash;
    QByteArray m_encoding;
    int m_sheet = 0;
    sheets::Table m_table;
    import::Mapping m_mapping;
};

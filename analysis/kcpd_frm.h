#pragma once

#include "business/Public_Unit_mb.h"
#include "store/stock_count.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

// 库存盘点: counting the shelves and bringing the books to what was found.
//
// A count is started for every product, for one category or for products chosen in the stock
// view; its rows are the products in the order of the count sheet (盘点表, printed by 打 印).
// Counted quantities are typed for the selected row (盘点数量 and Enter, or 录 入) or scanned
// into the scan box (a code and Enter adds 1 to the product carrying it; a code no product of
// the count carries beeps and is listed under 未知条码). Every change is written at once, so
// the count can be closed and continued on another computer. 盲盘 hides the book quantity and
// the difference while counting. 过 账 lists the counted products whose book quantity changed
// since they were counted, then posts; 冲 销 reverses a posted count; 作 废 cancels one that is
// counting. The screen's own layout: the count box and its state above the button row, the
// count's rows in the list, the entry row and the unknown codes below.
class Tfrm_kcpd : public TMb_Public_Unit {
    Q_OBJECT

public:
    explicit Tfrm_kcpd(const LoginState& login, QWidget* parent = nullptr);
    ~Tfrm_kcpd() override;

    // Starts a count and shows it; false when refused (no right, no product).
    bool StartAllClick();
    bool StartCategoryClick();
    bool StartForProducts(const QList<ProductKey>& products);
    // Shows a count by its number (reads it again from the database).
    void ShowCount(const QString& number);
    QString CurrentCount() const { return m_number; }
    QString CurrentState() const { return m_count.state; }

    // A scanned code (the scan box's Enter).
    void CodeScanned(const QString& code);
    // The quantity box's Enter, or 录 入: the typed quantity for the selected row.
    bool EnterCountClick();
    // 清 除: the selected row is not counted any more.
    bool ClearCountClick();
    bool PostClick();
    bool ReverseClick();
    bool CancelClick();
    bool RefreshClick();
    // 打 印: the count sheet (kcpd.frf) of the shown count.
    bool LbButton5Click() override;
    // Writes the scans not yet written (a burst of scans is written when the scanner pauses,
    // in one transaction); false when the count was posted or cancelled elsewhere meanwhile
    // (the burst is dropped and the count shown as it is).
    bool SaveScans();
    // Writes the scans and shows the list at once, instead of when the program next has time.
    void ShowLinesNow();

    std::vector<GridColumn> ListColumns() const override;

    QComboBox* CountBox;
    QComboBox* CategoryBox;
    QCheckBox* BlindBox;
    QLabel* StateLabel;
    QLineEdit* ScanEdit;
    QLineEdit* CountEdit;
    QListWidget* UnknownList;
    LbButton* StartAllButton;
    LbButton* StartCategoryButton;
    LbButton* PostButton;
    LbButton* ReverseButton;
    LbButton* CancelButton;
    LbButton* RefreshButton;
    LbButton* EnterCountButton;
    LbButton* ClearCountButton;

protected:
    void FormCreate() override;
    // Enter in the scan box and the quantity box is theirs (a code or a quantity entered), not
    // the move to the next editor of the rest of the screen.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The scans not yet written are written first.
    void FormClose() override;

private:
    bool start(const stock_count::Scope& scope);
    void fillCounts();
    void loadCount();
    void showState();
    void scheduleShowLines();
    void showLines();
    // The line of the grid's current row, or -1.
    int currentLineIndex() const;
    void selectLine(int index);
    // Tells that the count is no longer counting (another computer posted or cancelled it) and
    // shows it as it is now.
    void countMovedOn();
    // The scans saved and the line of the current row to count or clear; -1 when the count is not
    // counting, the scans could not be saved or no row is chosen (then the message, if any).
    int lineToChange(const QString& noLineMessage);
    // Writes and shows the counted quantity of a line (none: not counted); false when the count
    // moved on.
    bool setQuantity(int index, std::optional<double> quantity);
    // The count is in this state and the user may change documents (warned when not).
    bool mayChangeIn(const QString& state);

    QString m_number;
    // The shown count as read, with the scans since.
    stock_count::Count m_count;
    QTimer* m_showTimer;
    QTimer* m_saveTimer;
    stock_count::Scans m_unsaved;
    bool m_linesShown = true;
    // The line the list selects when it is next shown (the one scanned last), or -1.
    int m_selectAfterShow = -1;
};

#pragma once

#include "db/query.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace lines {
struct Line;
class LineFlow;
} // namespace lines

class DataGrid;
class ListPart;
class NumberEdit;
class QDate;
class QWidget;

// The question before deleting the selected lines: "真的要删除这<n>行单据吗？" with the caption
// "单据删除", no icon, Yes and No. True only for Yes.
bool AskDeleteLines(QWidget* parent, int count);
// The selected rows of the grid once the user has confirmed their deletion with AskDeleteLines;
// empty when no row is selected or the answer is No.
QList<int> ConfirmedRowsToDelete(QWidget* parent, const DataGrid& grid);

// The debt of an entered line, price × quantity − total (合计, what was paid), taken in the
// editors' shortest text form, so that 0.1 × 3 with the total 0.3 owes nothing. True with the
// debt in `debt` (none when an editor is empty); false when the editors give no finite number,
// and the debt shown stays as it was.
bool EnteredDebt(const NumberEdit* price, const NumberEdit* quantity, const NumberEdit* total,
                 std::optional<double>& debt);

// Adding, changing and deleting the lines of a purchase or sales screen through a LineFlow.
// The screen gives what the part needs of it once, at construction.
class LineEntry {
public:
    struct Screen {
        // The screen: the parent of the messages.
        QWidget* widget = nullptr;
        // Its list part (DBGridEh1 on the list query).
        ListPart* list = nullptr;
        // The right 新增单据, its warning shown without it.
        std::function<bool()> mayAdd;
        // The right 删除修改, its warning shown without it.
        std::function<bool()> mayChange;
        // The screen's 增 加 (a 修 改 of a code no line has adds the line instead).
        std::function<bool()> add;
        // Forgets the last scanned code: a code scanned after this starts a new line.
        std::function<void()> forgetLastScan;
        // The statement of today's lines of the screen's kind in the user's scope.
        std::function<db::Statement()> todayList;
        // Closes the query panel unless it is docked.
        std::function<void()> hideQueryPanel;
    };

    explicit LineEntry(Screen screen);

    // Before adding a line dated other than today: "当前<dateWord>日期:<date>不等于今天的日期,
    // 确定要增加记录吗？" (caption "信息"). True to go on: the date is today's, or Yes.
    bool ConfirmLineDate(const QDate& date, const QString& dateWord) const;
    // 增 加 once the screen's own checks passed: the flow's refusal of the new line shown
    // (focus then to refusalFocus), MayAddLines, the line and its log row written, then
    // "增加记录成功!", the query panel closed and today's lines listed. A statement error is
    // logged (handler) and ends the add without a message.
    bool AddEnteredLine(lines::LineFlow& flow, const lines::Line& line, const QString& kind,
                        QWidget* refusalFocus, const char* handler);
    // 修 改: the right 删除修改; a code no line has, or no row selected, adds the line instead;
    // otherwise the line of the current (or first selected) row changed by the flow, its
    // refusal shown, or the list reopened and "修改成功!" shown.
    bool ModifySelectedLine(lines::LineFlow& flow, const lines::Line& line, const QString& kind,
                            const char* handler);
    // 删 除: the right 删除修改, the confirmed rows, then every row's line deleted by the flow
    // (by its 商品大类, 商品名称, 商品编码 and 编号) with its log row: every row goes, or none
    // does and the database's message is shown. Then the list is reloaded and "删除成功!"
    // shown. False when nothing was deleted or the list could not be reloaded (that error is
    // logged, the rows stay).
    bool DeleteSelectedLines(const lines::LineFlow& flow, const char* handler);
    // The right 新增单据, the last scan forgotten first.
    bool MayAddLines();

private:
    Screen m_screen;
};

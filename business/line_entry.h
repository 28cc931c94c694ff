#pragma once

#include <QList>
#include <QString>

#include <optional>

class DataGrid;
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

// Before adding a line dated other than today: "当前<dateWord>日期:<date>不等于今天的日期,
// 确定要增加记录吗？" (caption "信息"). True to go on: the date is today's, or Yes.
bool ConfirmLineDate(QWidget* parent, const QDate& date, const QString& dateWord);

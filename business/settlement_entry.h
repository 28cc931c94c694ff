#pragma once

#include "business/entry_panel.h"
#include "platform/grid/grid_column.h"
#include "shell/grid_query.h"
#include "store/receipt_statements.h"

#include <optional>
#include <vector>

class DataGrid;

// The entry panel of a settlement screen (Tfrm_xshk, Tfrm_cgfk) on its side: the partner
// (DBComboBoxEh5) with what it owes in total (Qkze), the day, the amount (sumdb), the method
// (Skfs), the handler and the remark, and under them the owed lines a document of that day may
// pay, oldest first (DBGridEh2 under OwedTitle).
class SettlementEntry {
public:
    // Places the template's editors on the panel and adds its own controls.
    SettlementEntry(EntryPanel& panel, const EntryEditors& editors, const settlement::Side& side,
                    const LoginState& login);

    // The owed lines and their total for the partner and day entered, on the lines the owner
    // filter lets the login see; without a partner, none.
    void showOwed();
    // The document entered (texts as typed), or none after the message: no partner, or an
    // amount that is empty, not a number or not above 0 (the amount then has the focus).
    std::optional<settlement::Document> enteredDocument(QWidget* messageParent) const;
    // After a document was saved: no amount, no remark.
    void clearAmount();

    // The list of the side's documents.
    static std::vector<GridColumn> DocumentColumns(const settlement::Side& side);

    NumberEdit* Qkze;
    QComboBox* Skfs;
    DataGrid* DBGridEh2;

private:
    const EntryEditors m_editors;
    const settlement::Side& m_side;
    const db::Statement m_ownerFilter; // the side's, of the login
    GridQuery m_owed;
};

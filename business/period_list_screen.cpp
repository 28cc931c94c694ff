/*
 * Builds a period list screen from a Setup: it creates the period panel, hosts it docked or as a
 * popup, and fills it when the form is created. The constructor only builds widgets. FormCreate()
 * then, in order, refills the partner boxes, lists the owners, presets a docked panel and opens
 * the full list. Subclasses supply the statements, the report and the print check through
 * virtuals. AddSummaryStrip() adds a fixed-height grid below the list.
 */
#include "business/period_list_screen.h"

#include "business/combo_fill.h"
#include "business/form_rows.h"
#include "business/list_part.h"
#include "business/period_host.h"
#include "business/period_query_panel.h"
#include "platform/grid/data_grid.h"

#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

PeriodListScreen::PeriodListScreen(const LoginState& login, const Setup& setup, QWidget* parent)
    : TMb_Public_Unit(login, parent, {}, {}, setup.parts)
    , m_setup(setup) {
    setObjectName(setup.objectName);
    PeriodQueryPanel::Names names = PeriodQueryPanel::Names::numbered(
        QStringLiteral("Panel4"), setup.panelTitle, 11, setup.partnerLabel, setup.ownerLabel);
    // Without an owner caption, the owner name is cleared so the panel is built without an owner
    // box; fillOwners() then skips it.
    if (setup.ownerLabel.isEmpty())
        names.owner.clear();
    names.productGroup = false;
    // A docked panel gets no 关闭 button, which is why bind() checks LbButton8 before using it.
    if (setup.docked)
        names.close.clear();
    Panel4 = new PeriodQueryPanel(names, this);
    m_periodHost = new PeriodHost(Panel4, this, setup.offset);
    // dock() defaults to index 0, which places the panel above the list in the main layout.
    if (setup.docked)
        m_periodHost->dock(m_mainLayout);
    DBGridEh1->setFooterVisible(true);
    ExportFileName = setup.title;
    setWindowTitle(setup.title);
}

void PeriodListScreen::FormCreate() {
    // The partner boxes are empty still: refilled, they stay empty.
    RefreshPartnerLists();
    // owners only makes a difference when ownerLabel gave the panel an owner box.
    if (m_setup.owners)
        m_periodHost->fillOwners(Append_Ado);
    if (m_setup.docked)
        m_periodHost->preset(QDate::currentDate());
    const db::Statement all = AllListSql();
    // A screen whose AllListSql() is empty starts with its list unopened.
    if (!all.sql.isEmpty())
        m_list->open(all);
}

void PeriodListScreen::RefreshPartnerLists() {
    if (m_setup.partners.isEmpty())
        return;
    const QStringList partners = Append_Ado.column(m_setup.partners);
    m_periodHost->refillPartners(partners);
    if (m_setup.entryPartners)
        RefillKeepingText(DBComboBoxEh5, partners);
}

bool PeriodListScreen::LbButton7Click() {
    return ExportAndLog(ExportModule());
}

PeriodListScreen::SummaryStrip
PeriodListScreen::AddSummaryStrip(const QString& panelName, const QString& titleName,
                                  const std::vector<GridColumn>& columns, int headerRows) {
    SummaryStrip strip{new QWidget(this), nullptr, nullptr};
    strip.panel->setObjectName(panelName);
    auto* layout = new QVBoxLayout(strip.panel);
    layout->setContentsMargins(8, 2, 8, 4);
    if (!titleName.isEmpty()) {
        strip.title = NewBoldLabel(strip.panel, titleName);
        layout->addWidget(strip.title);
    }
    strip.grid = new DataGrid(strip.panel);
    strip.grid->setObjectName(QStringLiteral("DBGridEh2"));
    strip.grid->setColumns(columns);
    // Example: with a header hint of 30, two header rows and a row height of 24, the height is 30
    // * 2 + 24 + 6 = 90.
    strip.grid->setFixedHeight(strip.grid->horizontalHeader()->sizeHint().height() * headerRows +
                               strip.grid->verticalHeader()->defaultSectionSize() + 6);
    layout->addWidget(strip.grid);
    // The strip is appended after the list in the main layout, so it sits below it.
    m_mainLayout->addWidget(strip.panel);
    return strip;
}

bool PeriodListScreen::LbButton5Click() {
    if (!CanPrint())
        return false;
    const ViewReport report = ShownReport();
    PreviewReport(this, report.layout, report.linesSql, Append_Ado, report.dataSets);
    return true;
}

bool PeriodListScreen::KlLbButton11Click() {
    // The base class checks the right to design reports first; if that check fails, the designer
    // is not opened.
    if (!TMb_Public_Unit::KlLbButton11Click())
        return false;
    const ViewReport report = ShownReport();
    DesignReport(this, report.layout, report.linesSql, Append_Ado, report.dataSets);
    return true;
}

/*
 * Places a screen's period panel either in a layout or as a floating child positioned from an
 * anchor widget, and connects the panel's buttons and look-up boxes. The host is parented to the
 * screen and watches the screen's resize events, so a shown floating panel is moved again whenever
 * the screen changes size. Once dock() is called, m_docked stays set: toggle(), hide() and place()
 * then do nothing, and the panel keeps showing. The template constructor goes through the plain
 * one first, which installs the filter, and then sets the anchor and binds the buttons.
 */
#include "business/period_host.h"

#include "business/Public_Unit_mb.h"
#include "business/combo_fill.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "shell/public_unit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDate>
#include <QEvent>

PeriodHost::PeriodHost(PeriodQueryPanel* panel, QWidget* screen)
    : QObject(screen)
    , m_panel(panel) {
    screen->installEventFilter(this);
}

PeriodHost::PeriodHost(PeriodQueryPanel* panel, TMb_Public_Unit* screen, QPoint offset)
    : PeriodHost(panel, static_cast<QWidget*>(screen)) {
    // The screen's grid DBGridEh1 is the anchor, so the panel opens at the offset from the grid's
    // corner.
    popUp(screen->DBGridEh1, offset);
    const CommandBar& commands = *screen->m_commands;
    bind(commands.guarded([screen] { return screen->LbButton9Click(); }),
         commands.guarded([screen] { return screen->LbButton4Click(); }),
         commands.guarded([screen] { return screen->LbButton8Click(); }));
}

bool PeriodHost::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == parent())
        place();
    return QObject::eventFilter(watched, event);
}

void PeriodHost::dock(QBoxLayout* layout, int index) {
    m_docked = true;
    // A docked panel must not hide itself when focus leaves it, because toggle() could never show
    // it again.
    m_panel->setHideOnFocusLeave(false);
    layout->insertWidget(index, m_panel);
    m_panel->show();
}

void PeriodHost::popUp(QWidget* anchor, QPoint offset) {
    m_anchor = anchor;
    m_offset = offset;
}

void PeriodHost::toggle() {
    if (m_docked)
        return;
    m_panel->toggle();
    if (m_panel->isVisible())
        place();
}

void PeriodHost::hide() {
    if (!m_docked)
        m_panel->hide();
}

void PeriodHost::place() {
    if (m_docked || !m_panel->isVisible())
        return;
    // adjustSize comes before move so that the panel has its current size when it is raised. The
    // anchor's geometry is in its parent's coordinates, and a deleted anchor (the QPointer is
    // null) places the panel at the offset from the origin.
    m_panel->adjustSize();
    m_panel->move((m_anchor ? m_anchor->geometry().topLeft() : QPoint()) + m_offset);
    m_panel->raise();
}

void PeriodHost::bind(std::function<bool()> query, std::function<bool()> all,
                      std::function<bool()> close) {
    auto handler = [](std::function<bool()> run) {
        // An empty handler becomes a click that does nothing and returns true.
        return [run = std::move(run)] { return run ? run() : true; };
    };
    m_panel->LbButton9->setClickHandler(handler(std::move(query)));
    // LbButton10 and LbButton8 may be missing, for example when the panel is built without 关闭, so
    // each is checked; LbButton9 is always bound.
    if (m_panel->LbButton10)
        m_panel->LbButton10->setClickHandler(handler(std::move(all)));
    if (m_panel->LbButton8)
        m_panel->LbButton8->setClickHandler(handler(std::move(close)));
}

void PeriodHost::preset(const QDate& today) {
    m_panel->presetMonth(today);
    m_panel->dt1->setDate(today);
    m_panel->dt2->setDate(today);
}

void PeriodHost::fillPartners(const QStringList& partners) {
    SetItemsQuietly(m_panel->partnerBox, partners);
}

void PeriodHost::refillPartners(const QStringList& partners) {
    RefillKeepingText(m_panel->partnerBox, partners);
}

void PeriodHost::fillOwners(db::Query& query) {
    if (m_panel->ownerBox)
        FillUserCombo(m_panel->ownerBox, query);
}

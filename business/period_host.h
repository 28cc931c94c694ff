#pragma once

#include "business/period_query_panel.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>

class QBoxLayout;
class QDate;
class QWidget;
class TMb_Public_Unit;

namespace db {
class Query;
}

// Where a screen keeps its period panel, and what the panel's buttons run.
//
// Docked, the panel stays shown in the screen's layout (built without 关闭). Popped up, it is
// opened and closed by toggle() (presetting year, month and dates, as the panel does) and shown
// at an offset from the top left corner of an anchor (the list it filters); hide() closes it.
// bind() gives 查询, 所有记录 and 关闭 their handlers. A popped-up panel follows its anchor when
// the screen is resized. The look-ups fill the partner and owner boxes; period() is the period
// chosen.
class PeriodHost : public QObject {
    Q_OBJECT

public:
    // Takes a panel built by its screen (a child of the screen).
    PeriodHost(PeriodQueryPanel* panel, QWidget* screen);
    // The same for a screen of the template: popped up at the offset from its list, 查询,
    // 所有记录 and 关闭 bound to its LbButton9Click, LbButton4Click and LbButton8Click.
    PeriodHost(PeriodQueryPanel* panel, TMb_Public_Unit* screen, QPoint offset);

    PeriodQueryPanel* panel() const { return m_panel; }

    // Keeps the panel shown in the layout at this index.
    void dock(QBoxLayout* layout, int index = 0);
    // Opened by toggle() at the offset from the anchor's top left corner.
    void popUp(QWidget* anchor, QPoint offset);
    bool isDocked() const { return m_docked; }

    // Opens or closes a popped-up panel; nothing for a docked one.
    void toggle();
    // Closes a popped-up panel.
    void hide();
    // Moves a shown popped-up panel to its place again (the screen was resized).
    void place();

    // The handlers of 查询, 所有记录 and 关闭 (none: the button does nothing).
    void bind(std::function<bool()> query, std::function<bool()> all,
              std::function<bool()> close = {});

    // The year and month of the date, and both dates on it.
    void preset(const QDate& today);
    // The partner box's items (the text emptied), or refilled keeping the text it shows.
    void fillPartners(const QStringList& partners);
    void refillPartners(const QStringList& partners);
    // The owner box: an empty item and the users.
    void fillOwners(db::Query& query);

    PeriodQueryPanel::Period period() const { return m_panel->period(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PeriodQueryPanel* m_panel;
    QPointer<QWidget> m_anchor;
    QPoint m_offset;
    bool m_docked = false;
};

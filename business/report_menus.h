#pragma once

#include <QObject>
#include <QString>

class TMb_Public_Unit;
class QAction;

// The print and design menus of a list screen, dropped down by its 打 印 and 设计报表 buttons:
// PopupMenu1 with N1 (the period report), N2 (the document) and N3 (the company header), and
// PopupMenu2 with MenuItem1 (design the period report) and MenuItem2 (design the document).
//
// Printing flags the selected rows of the list and previews them (or the whole list) with the
// layout; a statement the database refuses ends the print silently, flags already written stay.
// Designing opens the designer on the layout with the flagged lines' fields.
class ReportMenus : public QObject {
    Q_OBJECT

public:
    struct Setup {
        QString table;           // its print flags 打印标志 mark the printed lines
        QString flaggedLinesSql; // the flagged lines, for the reports and the designer
        QString periodPrint;     // N1
        QString documentPrint;   // N2
        QString documentDesign;  // MenuItem2
        bool separatorBeforeHeader = false;
    };
    // The menus of a screen of the template: its 打 印 (LbButton5) and 设计报表 (KlLbButton11),
    // its list and look-ups, its report files, its guard, and N3 asking for 公司信息.
    ReportMenus(const Setup& setup, TMb_Public_Unit& screen);

    QAction* N1;
    QAction* N2;
    QAction* N3;
    QAction* MenuItem1;
    QAction* MenuItem2;

private:
    void print(const QString& layoutFile);
    void design(const QString& layoutFile);

    const Setup m_setup;
    TMb_Public_Unit& m_screen;
};

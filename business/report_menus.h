#pragma once

#include <QObject>
#include <QString>

#include <functional>

class LbButton;
class QAction;
class QMenu;
class QWidget;

// The print and design menus of a list screen, dropped down by its 打 印 and 设计报表 buttons:
// PopupMenu1 with N1 (the period report), N2 (the document) and N3 (the company header), and
// PopupMenu2 with MenuItem1 (design the period report) and MenuItem2 (design the document).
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
    // What each entry runs.
    struct Handlers {
        std::function<void()> periodPrint, documentPrint, header, periodDesign, documentDesign;
    };

    ReportMenus(const Setup& setup, const Handlers& handlers, LbButton* print, LbButton* design,
                QWidget* screen);

    const Setup& setup() const { return m_setup; }

    QAction* N1;
    QAction* N2;
    QAction* N3;
    QAction* MenuItem1;
    QAction* MenuItem2;

private:
    const Setup m_setup;
};

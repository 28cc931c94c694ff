#include "analysis/stock_warning_notice.h"

#include "analysis/kcck_frm.h"
#include "analysis/stock_warnings.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "shell/main_frm.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"

#include <QMouseEvent>
#include <QStatusBar>

StockWarningNotice::StockWarningNotice(TFrm_Main* main)
    : QLabel(main)
    , m_main(main) {
    setObjectName(QStringLiteral("StockWarningNotice"));
    setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold; padding: 0 6px;"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("点击打开库存查看，只列出预警商品"));
    main->statusBar()->addPermanentWidget(this);
    hide();
    connect(main, &TFrm_Main::loggedIn, this, [this] { Refresh(); });
}

StockWarningNotice::~StockWarningNotice() = default;

void StockWarningNotice::Refresh() {
    m_count = 0;
    try {
        const LoginState& login = m_main->loginState();
        if (login.isLoggedIn() && login.hasRight(QStringLiteral("库存查看"))) {
            db::Query query(login.Connection);
            query.open(BelowMinimumCountSql());
            m_count = query.eof() ? 0 : query.value(QStringLiteral("预警数")).toInt();
            query.close();
        }
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"StockWarningNotice::Refresh");
        // Without the count the program works as before; the stock view still shows them.
        m_count = 0;
    }
    setText(QStringLiteral("库存预警：%1 种商品已到库存下限，点击查看").arg(m_count));
    setVisible(m_count > 0);
}

void StockWarningNotice::Open() {
    m_main->runCommand(CommandId::StockView);
    // The stock view itself, not a screen derived from it.
    QWidget* screen = m_main->openScreen(CommandId::StockView);
    if (screen && screen->metaObject() == &Tfrm_kcck::staticMetaObject)
        static_cast<Tfrm_kcck*>(screen)->ShowWarnedOnly();
}

void StockWarningNotice::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        RunHandler(this, [this] { Open(); });
}

/*
 * A status-bar label that counts, after each login on its host, the products at or below their
 * minimum stock, and opens the stock view filtered to them on a left click. The constructor starts
 * it hidden and ties Refresh to the host's loggedIn signal. Refresh sets the text and visibility
 * from the count, and Open fetches the stock view from the host and narrows it.
 */
#include "analysis/stock_warning_notice.h"

#include "analysis/kcck_frm.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "shell/message_boxes.h"
#include "shell/screen_host.h"
#include "store/stock_warnings.h"

#include <QMouseEvent>

StockWarningNotice::StockWarningNotice(ScreenHost& host, QWidget* parent)
    : QLabel(parent)
    , m_host(host) {
    setObjectName(QStringLiteral("StockWarningNotice"));
    setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold; padding: 0 6px;"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("点击打开库存查看，只列出预警商品"));
    hide();
    connect(&host, &ScreenHost::loggedIn, this, [this] { Refresh(); });
}

StockWarningNotice::~StockWarningNotice() = default;

// The count is reset before the try. A user who is not logged in or lacks 库存查看 gets 0, which hides
// the label.
void StockWarningNotice::Refresh() {
    m_count = 0;
    try {
        const LoginState& login = m_host.loginState();
        if (login.isLoggedIn() && login.hasRight(QStringLiteral("库存查看")))
            m_count = BelowMinimumCount(login.Connection);
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"StockWarningNotice::Refresh");
        // Without the count the program works as before; the stock view still shows them.
        m_count = 0;
    }
    setText(QStringLiteral("库存预警：%1 种商品已到库存下限，点击查看").arg(m_count));
    setVisible(m_count > 0);
}

// ShowWarnedOnly is called only when the returned screen is exactly Tfrm_kcck; a null screen or
// any other class is left as it is.
void StockWarningNotice::Open() {
    m_host.runCommand(CommandId::StockView);
    // The stock view itself, not a screen derived from it.
    QWidget* screen = m_host.openScreen(CommandId::StockView);
    if (screen && screen->metaObject() == &Tfrm_kcck::staticMetaObject)
        static_cast<Tfrm_kcck*>(screen)->ShowWarnedOnly();
}

// Only the left button acts; other presses do nothing and are not passed on to QLabel.
void StockWarningNotice::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        RunHandler(this, [this] { Open(); });
}

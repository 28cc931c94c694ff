/*
 * Builds and runs the frameless login dialog. The constructor lays out the work-number combo, the
 * read-only name field and the password field, then fills the combo from tab_user. Focus reaching
 * the password field looks up the typed number, and Enter or the login button checks the password
 * through m_userQuery. A successful check logs the login, sets the flag to 1, emits userAccepted
 * and closes; Restart prepares the same dialog for another login.
 */
#include "shell/login_frm.h"

#include "platform/widgets/splash_screen.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/login_statements.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace {

// It is shared by every login dialog of the process and read only in the constructor, so a change
// affects only dialogs created afterwards.
bool g_splashEnabled = true;

} // namespace

void Tfrm_login::setSplashEnabled(bool enabled) {
    g_splashEnabled = enabled;
}

Tfrm_login::Tfrm_login(const db::Connection& connection, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_userQuery(connection) {
    setObjectName(QStringLiteral("Tfrm_login"));
    setWindowTitle(QStringLiteral("用户登陆"));
    setFixedSize(420, 260);

    // The splash runs inside the constructor, before any control of the dialog exists.
    if (g_splashEnabled) {
        SplashScreen splash(SplashScreen::defaultPicture());
        splash.run();
    }

    auto* title = new QLabel(QStringLiteral("Vantrel 进销存管理系统"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont = title->font();
    titleFont.setPointSize(15);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: white;"));

    m_workNoBox = new QComboBox(this);
    m_workNoBox->setObjectName(QStringLiteral("workNoBox"));
    m_workNoBox->setEditable(true);
    // A typed number that is not listed is never added to the list; the lookups read it as
    // currentText.
    m_workNoBox->setInsertPolicy(QComboBox::NoInsert);
    m_workNoBox->setToolTip(QStringLiteral("选择一个工号"));

    m_nameBox = new QLineEdit(this);
    m_nameBox->setObjectName(QStringLiteral("nameBox"));
    m_nameBox->setEnabled(false);

    m_passwordBox = new QLineEdit(this);
    m_passwordBox->setObjectName(QStringLiteral("passwordBox"));
    m_passwordBox->setEchoMode(QLineEdit::Password);
    m_passwordBox->setToolTip(QStringLiteral("输入密码"));

    auto button = [this](const QString& name, const QString& text, const QString& tip, auto click) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        connect(b, &QToolButton::clicked, this, click);
        return b;
    };
    auto* loginButton = button(QStringLiteral("loginButton"), QStringLiteral("登 录"),
                               QStringLiteral("登入系统"), &Tfrm_login::LoginClick);
    auto* exitButton = button(QStringLiteral("exitButton"), QStringLiteral("退 出"),
                              QStringLiteral("退出系统"), &Tfrm_login::ExitClick);
    auto* closeMark = button(QStringLiteral("closeMark"), QStringLiteral("×"),
                             QStringLiteral("关闭系统"), [this] { close(); });
    closeMark->setAutoRaise(true);
    closeMark->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));

    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setStyleSheet(QStringLiteral("color: white;"));
        return l;
    };

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(40, 12, 12, 24);
    grid->addWidget(closeMark, 0, 3, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(title, 1, 0, 1, 4, Qt::AlignCenter);
    grid->addWidget(label(QStringLiteral("工  号：")), 2, 0);
    grid->addWidget(m_workNoBox, 2, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("姓  名：")), 3, 0);
    grid->addWidget(m_nameBox, 3, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("密  码：")), 4, 0);
    grid->addWidget(m_passwordBox, 4, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(loginButton);
    buttons->addWidget(exitButton);
    grid->addLayout(buttons, 5, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(3, 40);

    // Choosing an entry from the list moves on to the password, whose focus then starts the
    // lookup.
    connect(m_workNoBox, &QComboBox::activated, this, [this] { m_passwordBox->setFocus(); });
    // The filter goes on the combo's line editor, because that widget, not the combo, receives the
    // typed keys.
    m_workNoBox->lineEdit()->installEventFilter(this);
    m_passwordBox->installEventFilter(this);

    // Centres the dialog on the primary screen: the 420x260 rect's centre is (209,129), so an
    // available-area centre of (960,540) moves the dialog to (751,411).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    fillWorkNumbers();
}

void Tfrm_login::fillWorkNumbers() {
    // Reads through the dialog's own query, which is closed again right after so that the lookups
    // can use it.
    m_userQuery.open(QStringLiteral("select 工号 from tab_user order by 工号"));
    for (; !m_userQuery.eof(); m_userQuery.next())
        m_workNoBox->addItem(m_userQuery.text(QStringLiteral("工号")));
    m_userQuery.close();
    m_workNoBox->setCurrentIndex(-1);
    m_workNoBox->setEditText(QString());
}

void Tfrm_login::Restart() {
    m_resultFlag = 0;
    m_user.reset();
    m_nameBox->clear();
    m_passwordBox->clear();
    // The box is cleared before the refill; otherwise each restart would list every work number a
    // second time.
    m_workNoBox->clear();
    fillWorkNumbers();
}

void Tfrm_login::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_workNoBox->setFocus();
}

void Tfrm_login::closeEvent(QCloseEvent* event) {
    m_userQuery.close();
    QDialog::closeEvent(event);
}

bool Tfrm_login::lookupRow(const QString& workNo) {
    // An empty result also empties m_user, so a later login looks the number up again.
    m_user = FindLoginUser(m_userQuery, workNo);
    if (m_user) {
        m_nameBox->setText(m_user->name);
        return true;
    }
    m_nameBox->clear();
    m_passwordBox->clear();
    ShowInformation(QStringLiteral("对不起，此工号不存在!"), this);
    m_workNoBox->setFocus();
    return false;
}

void Tfrm_login::Lookup() {
    const QString workNo = m_workNoBox->currentText().trimmed();
    // An empty box triggers no lookup, and the password field gets the focus only when the number
    // was found.
    if (!workNo.isEmpty() && lookupRow(workNo))
        m_passwordBox->setFocus();
}

void Tfrm_login::LoginClick() {
    const QString workNo = m_workNoBox->currentText().trimmed();
    if (workNo.isEmpty()) {
        ShowInformation(QStringLiteral("请选择一个工号"), this);
        m_workNoBox->setFocus();
        return;
    }
    // On a database error the dialog stays open; the user learns why the login did not go
    // through.
    RunHandler(this, [&] {
        // The password is always compared with the row of the work number now in the box,
        // even when it was changed after the last lookup.
        if ((!m_user || m_user->workNo.trimmed() != workNo) && !lookupRow(workNo))
            return;
        // A wrong password keeps m_user, so the next try with the same number reuses the row
        // without another lookup.
        if (!CheckLoginPassword(m_userQuery, *m_user, m_passwordBox->text())) {
            ShowInformation(QStringLiteral("对不起密码错误!不能登入"), this);
            return;
        }
        m_userName = m_user->name;
        m_workNo = m_user->workNo;
        // The computer label is set once the login is done: this row has none.
        AddOperationLog(QString(), m_userName, m_workNo,
                        QStringLiteral("工号为：") + workNo + QStringLiteral(" 姓名为:") +
                            m_nameBox->text().trimmed() +
                            QStringLiteral(" 的操作员成功登入了进销存软件系统"),
                        QStringLiteral("重要"), m_userQuery);
        // The flag is set before the signal and the close, so any handler of userAccepted, and any
        // caller waiting on the dialog, already sees 1.
        m_resultFlag = 1;
        Q_EMIT userAccepted();
        close();
    });
}

void Tfrm_login::ExitClick() {
    m_resultFlag = 0;
    close();
}

bool Tfrm_login::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_passwordBox && event->type() == QEvent::FocusIn) {
        // The lookup is deferred to the next event-loop turn, so the focus change finishes before
        // the lookup can show a message box or move the focus back.
        QTimer::singleShot(0, this, [this] {
            // The login may have finished before this turn came: a closed dialog has nothing
            // to look up, and the database may already be busy elsewhere (a backup closes it).
            if (!isVisible())
                return;
            RunHandler(this, [this] { Lookup(); });
        });
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return and Enter are consumed in the two fields. In the password field they log in; in
        // the work-number editor they only move on to the password, which starts the lookup
        // through the focus handling above.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == m_passwordBox) {
                LoginClick();
                return true;
            }
            if (watched == m_workNoBox->lineEdit()) {
                m_passwordBox->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_login::keyPressEvent(QKeyEvent* event) {
    // Enter never closes the dialog by itself; Escape does nothing either.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void Tfrm_login::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The gradient runs diagonally from the top-left corner to the bottom-right one, and it is the
    // only background the frameless window gets.
    QLinearGradient gradient(0, 0, width(), height());
    gradient.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    gradient.setColorAt(1, QColor(0x2e, 0x75, 0xb6));
    painter.fillRect(rect(), gradient);
    painter.setPen(QColor(255, 255, 255, 90));
    // Shrinking the rect by one pixel keeps the right and bottom edges of the outline inside the
    // widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Tfrm_login::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void Tfrm_login::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

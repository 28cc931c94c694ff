/*
 * A modal question shows a file's lines decoded as UTF-8 and as GBK side by side, and lets the
 * user pick the encoding that reads correctly. ask() builds and runs the dialog. It turns the
 * answer into "GBK" or "UTF-8", or an empty array when the dialog is cancelled.
 */
#include "admin/sjdr_encoding_dlg.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Lines are shown unwrapped in a read-only view, so each line of the file stays one row in its
// column.
QPlainTextEdit* linesView(QWidget* parent, const char* name, const QStringList& lines) {
    auto* view = new QPlainTextEdit(parent);
    view->setObjectName(QLatin1String(name));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setPlainText(lines.join(QLatin1Char('\n')));
    view->setMinimumSize(360, 220);
    return view;
}

} // namespace

EncodingQuestion::EncodingQuestion(const QString& fileName, const QStringList& utf8Lines,
                                   const QStringList& gbkLines, const QByteArray& guess,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("EncodingQuestion"));
    setWindowTitle(QStringLiteral("选择文件编码"));
    setModal(true);

    auto* utf8 = new QRadioButton(QStringLiteral("UTF-8"), this);
    utf8->setObjectName(QStringLiteral("rbUtf8"));
    // Only the GBK button is kept, since ask() reads the answer from it alone. Only a guess of
    // exactly "UTF-8" preselects UTF-8; any other value, the empty one included, preselects GBK.
    // The two buttons share a parent, so they are mutually exclusive and one of them is always
    // checked.
    m_gbk = new QRadioButton(QStringLiteral("GBK"), this);
    m_gbk->setObjectName(QStringLiteral("rbGbk"));
    (guess == "UTF-8" ? utf8 : m_gbk)->setChecked(true);

    auto* grid = new QGridLayout;
    grid->addWidget(utf8, 0, 0);
    grid->addWidget(m_gbk, 0, 1);
    grid->addWidget(linesView(this, "utf8Lines", utf8Lines), 1, 0);
    grid->addWidget(linesView(this, "gbkLines", gbkLines), 1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(QStringLiteral("无法确定文件“%1”的编码，请选择显示正确的一种：")
                                    .arg(QFileInfo(fileName).fileName()),
                                this);
    question->setObjectName(QStringLiteral("question"));
    layout->addWidget(question);
    layout->addLayout(grid, 1);
    layout->addWidget(buttons);
}

QByteArray EncodingQuestion::ask(QWidget* parent, const QString& fileName,
                                 const QStringList& utf8Lines, const QStringList& gbkLines,
                                 const QByteArray& guess) {
    EncodingQuestion question(fileName, utf8Lines, gbkLines, guess, parent);
    // Closing the window and pressing 取消 both give the empty array.
    if (question.exec() != QDialog::Accepted)
        return {};
    return question.m_gbk->isChecked() ? QByteArrayLiteral("GBK") : QByteArrayLiteral("UTF-8");
}

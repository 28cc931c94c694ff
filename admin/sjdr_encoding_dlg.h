#pragma once

#include <QByteArray>
#include <QDialog>
#include <QStringList>

class QRadioButton;

// The question of a text file whose encoding its bytes do not tell: its first lines read as
// UTF-8 and as GBK side by side, and the user chooses the one that reads right.
class EncodingQuestion : public QDialog {
    Q_OBJECT

public:
    EncodingQuestion(const QString& fileName, const QStringList& utf8Lines,
                     const QStringList& gbkLines, const QByteArray& guess,
                     QWidget* parent = nullptr);

    // Asks; the chosen encoding ("UTF-8" or "GBK"), or empty when the user cancelled.
    static QByteArray ask(QWidget* parent, const QString& fileName, const QStringList& utf8Lines,
                          const QStringList& gbkLines, const QByteArray& guess);

private:
    QRadioButton* m_gbk = nullptr;
};

#pragma once

#include <QLabel>

class ScreenHost;

// The stock warning of the status bar: after a login on its host by a user who holds
// 库存查看, when some purchased product is at or below its minimum stock, it says how many
// ("库存预警：<n> 种商品已到库存下限，点击查看"); a click opens the stock view listing only the
// warned products. Hidden otherwise.
class StockWarningNotice : public QLabel {
    Q_OBJECT

public:
    // A notice of the host; whoever builds it puts it in place (the main window's status bar).
    explicit StockWarningNotice(ScreenHost& host, QWidget* parent = nullptr);
    ~StockWarningNotice() override;

    // Counts again for the logged-in user; a failing count leaves the notice hidden.
    void Refresh();
    int Count() const { return m_count; }
    // What a click does: the stock view, with only the warned products.
    void Open();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    ScreenHost& m_host;
    int m_count = 0;
};

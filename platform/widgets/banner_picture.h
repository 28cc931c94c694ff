#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// The blue band shown on top of small dialogs: a left-to-right gradient with the caption in
// white bold type, vertically centred, indented from the left edge.
struct BannerStyle {
    QSize size;
    int pointSize = 14;
    int indent = 16;
};

QPixmap bannerPicture(const QString& text, const BannerStyle& style);

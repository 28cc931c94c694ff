/*
 * Paints the caption on a pixmap of the style's size, filled with a dark-to-light blue horizontal
 * gradient. The text is white bold type at the style's point size, left-aligned, vertically
 * centred and moved right by the indent.
 */
#include "platform/widgets/banner_picture.h"

#include <QLinearGradient>
#include <QPainter>

QPixmap bannerPicture(const QString& text, const BannerStyle& style) {
    QPixmap picture(style.size);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, picture.width(), 0);
    gradient.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    gradient.setColorAt(1, QColor(0x5b, 0x9b, 0xd5));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(style.pointSize);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect().adjusted(style.indent, 0, 0, 0),
                     Qt::AlignVCenter | Qt::AlignLeft, text);
    return picture;
}

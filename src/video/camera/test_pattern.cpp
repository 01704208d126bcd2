/*
 * Paints a synthetic camera picture: colour bars that scroll left by three pixels a frame, the
 * account's name on a dark top strip, the frame's number on a dark bottom strip, and an opaque
 * block at the lower left in a colour derived from a SHA-256 hash of the account. AccountColour
 * and AccountMarkRect give the same colour and rectangle the painter uses, so a check can sample
 * that block in a received picture and tell whose picture it is.
 */
#include "video/camera/test_pattern.h"

#include <QCryptographicHash>
#include <QFont>
#include <QPainter>

namespace qintar {

QColor AccountColour(const QString& account) {
    const QByteArray hash = QCryptographicHash::hash(account.toUtf8(), QCryptographicHash::Sha256);
    // The first two hash bytes form a number from 0 to 65535, taken modulo 360 as the hue, so the
    // same account always gets the same colour. Saturation and value are fixed at 230.
    const int hue = (static_cast<unsigned char>(hash[0]) * 256 + static_cast<unsigned char>(hash[1])) % 360;
    return QColor::fromHsv(hue, 230, 230);
}

QRect AccountMarkRect(QSize size) {
    // A fifth of each side: for 160x120 the mark is 32x24 at (0, 96).
    const int w = size.width() / 5, h = size.height() / 5;
    return {0, size.height() - h, w, h};
}

QImage TestPatternImage(const QString& account, int frameNumber, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    // Eight bars moving one step to the left per frame.
    static const QColor bars[] = {Qt::white,   Qt::yellow, Qt::cyan, Qt::green,
                                  Qt::magenta, Qt::red,    Qt::blue, Qt::black};
    // Rounds up so eight bars cover the whole width: 160 gives 20, 161 gives 21.
    const int barWidth = (size.width() + 7) / 8;
    // The offset wraps after one full cycle of eight bars; with 20-pixel bars, frame 60 gives 180
    // % 160 = 20, exactly one bar.
    const int shift = (frameNumber * 3) % (8 * barWidth);
    // Ten bars, from -1 to 8, so the partly shown bars at both edges are filled after the offset
    // within a bar.
    for (int i = -1; i <= 8; ++i) {
        const int x = i * barWidth - shift % barWidth;
        // The extra + 8 and % 8 keep the index in 0..7 when i is -1.
        const int colour = ((i + shift / barWidth) % 8 + 8) % 8;
        p.fillRect(x, 0, barWidth, size.height(), bars[colour].darker(130));
    }
    // The name and the frame's number on dark strips.
    const int strip = size.height() / 5;
    p.fillRect(0, 0, size.width(), strip, QColor(0, 0, 0, 170));
    p.fillRect(AccountMarkRect(size).right() + 1, size.height() - strip, size.width(), strip, QColor(0, 0, 0, 170));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    // At least 8 pixels; a 120-pixel picture has a 24-pixel strip and an 18-pixel font.
    font.setPixelSize(std::max(8, strip * 3 / 4));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size.width(), strip), Qt::AlignCenter, account);
    p.drawText(QRect(AccountMarkRect(size).right() + 1, size.height() - strip,
                     size.width() - AccountMarkRect(size).width(), strip),
               Qt::AlignCenter, QString::number(frameNumber));
    // Painted last, so neither the strips nor the text cover the block.
    p.fillRect(AccountMarkRect(size), AccountColour(account));
    return image;
}

}  // namespace qintar

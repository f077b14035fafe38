// Draws the icon: a craft flying through a ring gate in deep space, with a settings gear.
#include "ToolIcon.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include <cmath>

namespace {

const QColor kNavy(0x14, 0x1c, 0x4a);
const QColor kSpace(0x03, 0x04, 0x12);
const QColor kLavender(0xa0, 0xa0, 0xdc);  // instrument colours of the game
const QColor kMint(0xa0, 0xdc, 0xb4);
const QColor kTan(0xad, 0xa3, 0x86);

// Star positions in a 64-unit square (fixed, so every build draws the same icon).
const QPointF kStars[] = {{9, 12}, {22, 7}, {51, 9}, {57, 24}, {7, 40}, {17, 54}, {41, 57}, {33, 15}};

void drawGear(QPainter& painter, const QPointF& centre, double radius) {
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const double angle = i * M_PI / teeth;
        const double r = (i % 2 == 0) ? radius : radius * 0.78;
        const double half = M_PI / teeth / 2.0;
        const QPointF a = centre + QPointF(std::cos(angle - half) * r, std::sin(angle - half) * r);
        const QPointF b = centre + QPointF(std::cos(angle + half) * r, std::sin(angle + half) * r);
        if (i == 0) gear.moveTo(a); else gear.lineTo(a);
        gear.lineTo(b);
    }
    gear.closeSubpath();
    gear.addEllipse(centre, radius * 0.35, radius * 0.35);
    gear.setFillRule(Qt::OddEvenFill);
    painter.setPen(QPen(kSpace, 1.2));
    painter.setBrush(kTan);
    painter.drawPath(gear);
}

}  // namespace

QPixmap ToolIcon::draw(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);

    // Deep space tile with a thin light edge.
    QLinearGradient sky(0, 0, 0, 64);
    sky.setColorAt(0.0, kNavy);
    sky.setColorAt(1.0, kSpace);
    painter.setPen(QPen(kLavender.darker(130), 1.5));
    painter.setBrush(sky);
    painter.drawRoundedRect(QRectF(1, 1, 62, 62), 11, 11);

    if (size >= 24) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 200));
        for (const QPointF& star : kStars) painter.drawEllipse(star, 0.9, 0.9);
    }

    // Ring gate seen at an angle, with a soft glow inside.
    QRadialGradient glow(QPointF(30, 32), 22);
    glow.setColorAt(0.0, QColor(0xa0, 0xa0, 0xdc, 90));
    glow.setColorAt(1.0, QColor(0xa0, 0xa0, 0xdc, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(30, 32), 22, 22);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kLavender, 6.0));
    painter.drawEllipse(QPointF(30, 32), 13, 21);

    // The craft: an arrow head flying through the gate towards the upper right.
    QPainterPath craft;
    craft.moveTo(50, 14);
    craft.lineTo(18, 30);
    craft.lineTo(30, 34);
    craft.lineTo(34, 46);
    craft.closeSubpath();
    painter.setPen(QPen(kSpace, 1.5));
    painter.setBrush(kMint);
    painter.drawPath(craft);

    // The near (left) half of the gate passes in front of the craft's tail.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kLavender, 6.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawArc(QRectF(17, 11, 26, 42), 100 * 16, 160 * 16);

    if (size >= 32) drawGear(painter, QPointF(50, 50), 10);
    return pixmap;
}

QIcon ToolIcon::create() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(draw(size));
    return icon;
}

// Dialog-unit placement with the unit width chosen so that no text is cut off.
#include "DialogLayout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The unit width grows in small steps up to this multiple of the font-derived width; a text
// that still does not fit then is cut, with a warning, rather than blowing the dialog up
// without bound.
constexpr double kWidenStep = 1.0 / 16.0;
constexpr double kMaxWiden = 3.0;

int edge(int units, double pixelsPerUnit) { return static_cast<int>(std::lround(units * pixelsPerUnit)); }

bool textFits(const QWidget* widget, const QString& text, const QSize& size, int flags) {
    const QRect needed = widget->fontMetrics().boundingRect(QRect(0, 0, size.width(), 1 << 20), flags, text);
    return needed.width() <= size.width() && needed.height() <= size.height();
}

// The text a widget shows, for messages.
QString itemText(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->objectName();
    return widget->objectName();
}

}  // namespace

void DialogLayout::add(QWidget* widget, const QRect& units, bool mustFit) {
    items_.push_back({widget, units, mustFit});
}

QRect DialogLayout::toPixels(const QRect& units) const {
    const int left = edge(units.x(), unitWidth_);
    const int top = edge(units.y(), unitHeight_);
    return QRect(left, top, edge(units.x() + units.width(), unitWidth_) - left,
                 edge(units.y() + units.height(), unitHeight_) - top);
}

bool DialogLayout::fits(const Item& item) const {
    if (!item.mustFit) return true;
    const QSize size = toPixels(item.units).size();
    QWidget* widget = item.widget;

    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
        return textFits(label, label->text(), size, flags);
    }
    if (qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget)) {
        return widget->sizeHint().width() <= size.width();
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        const int margin = 2 * (button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                                button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
        return textFits(button, button->text(), size - QSize(margin, 0), Qt::TextSingleLine | Qt::TextShowMnemonic);
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.rect = QRect(QPoint(0, 0), size);
        option.editable = combo->isEditable();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // The style draws the current item one pixel in from each side of the field.
        const QSize room(field.width() - 2, size.height());
        for (int i = 0; i < combo->count(); ++i) {
            if (!textFits(combo, combo->itemText(i), room, Qt::TextSingleLine)) return false;
        }
        return true;
    }
    return true;
}

void DialogLayout::apply(QWidget* dialog, const QSize& dialogUnits) {
    const QFontMetricsF metrics(dialog->font());
    // Average width of the Latin letters, as dialog templates measure their base unit.
    const double averageWidth = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    const double baseWidth = averageWidth / 4.0;
    unitHeight_ = metrics.lineSpacing() / 8.0;

    const auto everyItemFits = [this] {
        return std::all_of(items_.begin(), items_.end(), [this](const Item& item) { return fits(item); });
    };
    for (unitWidth_ = baseWidth; !(allFit_ = everyItemFits()) && unitWidth_ < baseWidth * kMaxWiden;) {
        unitWidth_ += kWidenStep;
    }
    for (const Item& item : items_) {
        if (!fits(item)) qWarning("DialogLayout: text cut off: %s", qPrintable(itemText(item.widget)));
    }
    for (const Item& item : items_) item.widget->setGeometry(toPixels(item.units));
    dialog->setFixedSize(toPixels(QRect(QPoint(0, 0), dialogUnits)).size());
}

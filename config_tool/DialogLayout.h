// Places widgets from dialog-unit rectangles, the way dialog templates are laid out:
// one unit across is a quarter of the font's average character width, one unit down an
// eighth of its line height, so the arrangement follows the font size.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

class DialogLayout {
public:
    // Places `widget` at `units`. With `mustFit`, the unit width is widened until the widget's
    // text fits its rectangle uncut (labels wrap within it; buttons, combo box items and
    // radio and check box texts stay on one line).
    void add(QWidget* widget, const QRect& units, bool mustFit = true);

    // Derives the unit sizes from the dialog's font, widens them as the texts need, places
    // every widget added and fixes the dialog at `dialogUnits`.
    void apply(QWidget* dialog, const QSize& dialogUnits);

    // True when every text fits its rectangle after apply. When one does not even at the
    // widest unit, apply says which in a warning: a text is never cut off unnoticed.
    bool allFit() const { return allFit_; }

    // Pixels per dialog unit after apply.
    double unitWidth() const { return unitWidth_; }
    double unitHeight() const { return unitHeight_; }

    QRect toPixels(const QRect& units) const;

private:
    struct Item {
        QWidget* widget;
        QRect units;
        bool mustFit;
    };

    bool fits(const Item& item) const;

    std::vector<Item> items_;
    double unitWidth_ = 1.0;
    double unitHeight_ = 1.0;
    bool allFit_ = false;
};

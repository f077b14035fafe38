// The configuration tool's window icon, drawn in code at the usual icon sizes.
#pragma once

#include <QIcon>
#include <QPixmap>

class ToolIcon {
public:
    // The icon with pictures at 16, 24, 32, 48, 64 and 128 pixels.
    static QIcon create();

    // One picture of the icon, `size` pixels square.
    static QPixmap draw(int size);
};

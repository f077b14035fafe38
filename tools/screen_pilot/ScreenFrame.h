// A picture as the pilot sees it: the game window's pixels (or a picture file), 8-bit RGB rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct ScreenFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;    // 3 bytes a pixel, top row first
    std::vector<uint8_t> alpha;  // one byte a pixel for pictures read from files; empty for captures

    void resize(int w, int h) {
        width = w;
        height = h;
        rgb.assign(static_cast<size_t>(w) * h * 3, 0);
        alpha.clear();
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Black outside the picture, so that readers may look past its edges.
    Rgb at(int x, int y) const {
        if (!inside(x, y)) return Rgb{};
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return Rgb{p[0], p[1], p[2]};
    }
    // 255 for captures; the file's alpha otherwise.
    int alphaAt(int x, int y) const {
        if (!inside(x, y)) return 0;
        return alpha.empty() ? 255 : alpha[static_cast<size_t>(y) * width + x];
    }
    void set(int x, int y, const Rgb& c) {
        if (!inside(x, y)) return;
        uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = static_cast<uint8_t>(c.r);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.b);
    }
};

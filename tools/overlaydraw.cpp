#include "overlaydraw.h"

#include <string.h>

#include <algorithm>

int alpha_fb_w, alpha_fb_h;

void fill_alpha_buffer(uint8_t *buf, int left, int top, int right, int bottom, uint8_t value) {
    if (!buf)
        return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, alpha_fb_w);
    bottom = std::min(bottom, alpha_fb_h);
    for (int y = top; y < bottom && left < right; y++)
        memset(buf + (long)y * alpha_fb_w + left, value, (size_t)(right - left));
}

void dispDrawHLine(uint8_t *buf, int x1, int x2, int y, uint8_t value) {
    fill_alpha_buffer(buf, std::min(x1, x2), y, std::max(x1, x2) + 1, y + 1, value);
}

void dispDrawVLine(uint8_t *buf, int x, int y1, int y2, uint8_t value) {
    fill_alpha_buffer(buf, x, std::min(y1, y2), x + 1, std::max(y1, y2) + 1, value);
}

void dispDrawRect(uint8_t *buf, int x1, int y1, int x2, int y2, uint8_t value) {
    dispDrawHLine(buf, x1, x2, y1, value);
    dispDrawHLine(buf, x1, x2, y2, value);
    dispDrawVLine(buf, x1, y1, y2, value);
    dispDrawVLine(buf, x2, y1, y2, value);
}

// Drawing into the byte-per-pixel alpha buffer of camera_overlay: rows of
// alpha_fb_w bytes, alpha_fb_h rows. Everything outside the buffer is clipped.
#pragma once
#include <stdint.h>

extern int alpha_fb_w, alpha_fb_h;

// Rows top..bottom-1, columns left..right-1.
void fill_alpha_buffer(uint8_t *buf, int left, int top, int right, int bottom, uint8_t value);
// Both ends included, in either order.
void dispDrawHLine(uint8_t *buf, int x1, int x2, int y, uint8_t value);
void dispDrawVLine(uint8_t *buf, int x, int y1, int y2, uint8_t value);
// The four edges between two corners given in any order, corners included.
void dispDrawRect(uint8_t *buf, int x1, int y1, int x2, int y2, uint8_t value);

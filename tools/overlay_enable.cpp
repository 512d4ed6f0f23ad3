// overlay_enable: sizes the overlay plane (fb1) like the main plane (fb0)
// and unblanks it; the overlay plane stays open until the program ends.
#include <string.h>

#include "diagdev.h"

int main(void) {
    int fb0 = dd_open("/dev/fb0");
    dd_check(fb0, "open /dev/fb0");
    struct fb_var_screeninfo main0, var;
    struct fb_fix_screeninfo fix;
    dd_check(dd_ioctl(fb0, FBIOGET_VSCREENINFO, &main0), "FBIOGET_VSCREENINFO /dev/fb0");
    dd_check(dd_ioctl(fb0, FBIOGET_FSCREENINFO, &fix), "FBIOGET_FSCREENINFO /dev/fb0");
    int fb1 = dd_open("/dev/fb1");
    dd_check(fb1, "open /dev/fb1");
    dd_check(dd_ioctl(fb1, FBIOGET_VSCREENINFO, &var), "FBIOGET_VSCREENINFO /dev/fb1");
    var.xres = var.xres_virtual = main0.xres;
    var.yres = var.yres_virtual = main0.yres;
    dd_check(dd_ioctl(fb1, FBIOPUT_VSCREENINFO, &var), "FBIOPUT_VSCREENINFO /dev/fb1");
    dd_check(dd_ioctl(fb1, FBIOBLANK, (void *)(intptr_t)FB_BLANK_UNBLANK), "FBIOBLANK /dev/fb1");
    dd_close(fb0);
    return 0;
}

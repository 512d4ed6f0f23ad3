// camera_overlay: prepares the colour camera's overlay into the main plane,
// sizes the overlay plane like the main one and switches it on, sets the
// main plane's global alpha and prints the framebuffer geometry the camera
// driver reports. It does not start the overlay (mxc_v4l_overlay_test does,
// when a person wires it in).
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "diagdev.h"
#include "overlaydraw.h"

static const char v4l_device[] = "/dev/video1";
static const int g_sensor_left = 0, g_sensor_top = 0, g_sensor_width = 480, g_sensor_height = 506;
static const int g_display_left = 0, g_display_top = 0, g_display_width = 480,
                 g_display_height = 800;

static volatile sig_atomic_t ctrl_c_rev = 0;
static int fd_v4l = -1, fd_fb0 = -1, fd_fb1 = -1;
static struct fb_var_screeninfo fb0_var;
static struct fb_fix_screeninfo fb0_fix;

static void ctrl_c_handler(int) { ctrl_c_rev = 1; }

// The overlay plane sized like the main one, unblanked; it stays open.
static void sizeOverlayPlane(void) {
    fd_fb1 = dd_open("/dev/fb1");
    dd_check(fd_fb1, "open /dev/fb1");
    struct fb_var_screeninfo var;
    dd_check(dd_ioctl(fd_fb1, FBIOGET_VSCREENINFO, &var), "FBIOGET_VSCREENINFO /dev/fb1");
    var.xres = var.xres_virtual = fb0_var.xres;
    var.yres = var.yres_virtual = fb0_var.yres;
    dd_check(dd_ioctl(fd_fb1, FBIOPUT_VSCREENINFO, &var), "FBIOPUT_VSCREENINFO /dev/fb1");
    dd_check(dd_ioctl(fd_fb1, FBIOBLANK, (void *)(intptr_t)FB_BLANK_UNBLANK), "FBIOBLANK /dev/fb1");
}

void mxc_v4l_overlay_setup(void) {
    struct v4l2_crop crop;
    memset(&crop, 0, sizeof crop);
    crop.type = V4L2_BUF_TYPE_VIDEO_OVERLAY;
    crop.c.left = g_sensor_left;
    crop.c.top = g_sensor_top;
    crop.c.width = g_sensor_width;
    crop.c.height = g_sensor_height;
    dd_check(dd_ioctl(fd_v4l, VIDIOC_S_CROP, &crop), "VIDIOC_S_CROP");
    struct v4l2_format fmt;
    memset(&fmt, 0, sizeof fmt);
    fmt.type = V4L2_BUF_TYPE_VIDEO_OVERLAY;
    fmt.fmt.win.w.left = g_display_left;
    fmt.fmt.win.w.top = g_display_top;
    fmt.fmt.win.w.width = g_display_width;
    fmt.fmt.win.w.height = g_display_height;
    dd_check(dd_ioctl(fd_v4l, VIDIOC_S_FMT, &fmt), "VIDIOC_S_FMT");
    dd_check(dd_ioctl(fd_v4l, VIDIOC_G_FMT, &fmt), "VIDIOC_G_FMT");
    // Its answer is not used, and overlay drivers without a video standard refuse it.
    v4l2_std_id id;
    dd_ioctl(fd_v4l, VIDIOC_G_STD, &id);
}

void mxc_v4l_overlay_test(void) {
    int on = 1;
    dd_check(dd_ioctl(fd_v4l, VIDIOC_OVERLAY, &on), "VIDIOC_OVERLAY start");
    if (fd_fb0 < 0)
        dd_check(fd_fb0 = dd_open("/dev/fb0"), "open /dev/fb0");
    struct fb_var_screeninfo var;
    dd_check(dd_ioctl(fd_fb0, FBIOGET_VSCREENINFO, &var), "FBIOGET_VSCREENINFO /dev/fb0");
    alpha_fb_w = (int)var.xres;
    alpha_fb_h = (int)var.yres;
    printf("x-resoultion: %d\n", var.xres);
    printf("y-resoultion: %d\n", var.yres);
    printf("x-resoultion(virtual): %d\n", var.xres_virtual);
    printf("y-resoultion(virtual): %d\n", var.yres_virtual);
    printf("bpp: %d\n", var.bits_per_pixel);
    while (!ctrl_c_rev)
        usleep(100 * 1000);
    int off = 0;
    dd_check(dd_ioctl(fd_v4l, VIDIOC_OVERLAY, &off), "VIDIOC_OVERLAY stop");
    if (fd_fb1 >= 0) {
        dd_check(dd_ioctl(fd_fb1, FBIOBLANK, (void *)(intptr_t)FB_BLANK_POWERDOWN),
                 "FBIOBLANK /dev/fb1");
        dd_close(fd_fb1);
        fd_fb1 = -1;
    }
    dd_close(fd_fb0);
    fd_fb0 = -1;
}

void test_fb1(void) {
    int fd = dd_open("/dev/fb1");
    dd_check(fd, "open /dev/fb1");
    dd_check(dd_ioctl(fd, FBIOBLANK, (void *)(intptr_t)FB_BLANK_UNBLANK), "FBIOBLANK /dev/fb1");
    struct fb_var_screeninfo var;
    dd_check(dd_ioctl(fd, FBIOGET_VSCREENINFO, &var), "FBIOGET_VSCREENINFO /dev/fb1");
    var.xres = var.xres_virtual = 480;
    var.yres = var.yres_virtual = 800;
    var.xoffset = var.yoffset = 0;
    var.bits_per_pixel = 16;
    dd_check(dd_ioctl(fd, FBIOPUT_VSCREENINFO, &var), "FBIOPUT_VSCREENINFO /dev/fb1");
    long screensize = (long)var.xres * var.yres * var.bits_per_pixel / 8;
    printf("%dx%d, %dbpp\n screensize=%ld\n", var.xres, var.yres, var.bits_per_pixel, screensize);
    uint32_t zero = 0;
    dd_check(dd_ioctl(fd, MXCFB_WAIT_FOR_VSYNC, &zero), "MXCFB_WAIT_FOR_VSYNC");
    uint8_t *map = (uint8_t *)dd_mmap(fd, (size_t)screensize, 0);
    dd_check(map ? 0 : -1, "mmap /dev/fb1");
    memset(map, 0, (size_t)screensize);
    for (long i = 0; i < screensize; i++) {
        map[i] = 0x88;
        if (i % 200000 == 0)
            sleep(1);
    }
    dd_munmap(map, (size_t)screensize);
    dd_close(fd);
}

int main(void) {
    signal(SIGINT, ctrl_c_handler);
    fd_v4l = dd_open(v4l_device);
    dd_check(fd_v4l, "open /dev/video1");
    fd_fb0 = dd_open("/dev/fb0");
    dd_check(fd_fb0, "open /dev/fb0");
    dd_check(dd_ioctl(fd_fb0, FBIOGET_VSCREENINFO, &fb0_var), "FBIOGET_VSCREENINFO /dev/fb0");
    dd_check(dd_ioctl(fd_fb0, FBIOGET_FSCREENINFO, &fb0_fix), "FBIOGET_FSCREENINFO /dev/fb0");

    mxc_v4l_overlay_setup();

    struct mxcfb_gbl_alpha alpha = {1, 128};
    dd_check(dd_ioctl(fd_fb0, MXCFB_SET_GBL_ALPHA, &alpha), "MXCFB_SET_GBL_ALPHA /dev/fb0");
    sizeOverlayPlane();

    struct v4l2_framebuffer fb;
    memset(&fb, 0, sizeof fb);
    fb.flags = V4L2_FBUF_FLAG_PRIMARY;
    fb.base = (void *)(fb0_fix.smem_start + (unsigned long)fb0_var.yoffset * fb0_fix.line_length);
    fb.fmt.width = fb0_var.xres;
    fb.fmt.height = fb0_var.yres;
    fb.fmt.pixelformat = V4L2_PIX_FMT_RGB565;
    fb.fmt.bytesperline = fb0_var.xres * 2;
    dd_close(fd_fb0);
    fd_fb0 = -1;

    dd_check(dd_ioctl(fd_v4l, VIDIOC_S_FBUF, &fb), "VIDIOC_S_FBUF");
    dd_check(dd_ioctl(fd_v4l, VIDIOC_G_FBUF, &fb), "VIDIOC_G_FBUF");
    printf("\n frame buffer width %d, height %d, bytesperline %d\n", fb.fmt.width, fb.fmt.height,
           fb.fmt.bytesperline);
    dd_close(fd_v4l);
    return 0;
}

// Device access of the camera and framebuffer diagnostics: open, ioctl, map
// and close of board device paths. On the board they are the system calls;
// on the simulated board (host mode) the files under TERM_ROOT that
// term_facecam's host devices use: a framebuffer is dev/fbN with its mode in
// sys/class/graphics/fbN/ (virtual_size "X,Y", bits_per_pixel, blank,
// global_alpha "ENABLE ALPHA"), a camera dev/videoN whose settings are kept
// in dev/camera/videoN.crop, .window, .fbuf, .overlay and .fmt, and whose
// frames show dev/camera/picture (the infrared camera in grey).
#pragma once
#include <linux/fb.h>
#include <linux/videodev2.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/ioctl.h>

// The i.MX display driver's requests for global alpha and vertical sync.
struct mxcfb_gbl_alpha {
    int enable;
    int alpha;
};
#define MXCFB_WAIT_FOR_VSYNC _IOW('F', 0x20, uint32_t)
#define MXCFB_SET_GBL_ALPHA _IOW('F', 0x21, struct mxcfb_gbl_alpha)

// fd or -1 (errno).
int dd_open(const char *boardPath);
// 0 or -1 (errno); arg as ioctl takes it (FBIOBLANK: the mode as a value).
int dd_ioctl(int fd, unsigned long request, void *arg);
// The mapping or null (errno).
void *dd_mmap(int fd, size_t length, long offset);
void dd_munmap(void *map, size_t length);
void dd_close(int fd);

// Diagnostics stop at the first failed call: "STEP: strerror", exit 1.
void dd_check(int result, const char *step);

// Board back end of the cameras and framebuffers: V4L2 capture and fbdev.
// The processing tasks run in software on the board too (runIpuTask); the
// overlay's global alpha and colour key are controls of the board's display
// driver that standard fbdev does not have (see fbSetGlobalAlpha).
#include <errno.h>
#include <fcntl.h>
#include <linux/fb.h>
#include <linux/videodev2.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "capture.h"
#include "facecam.h"
#include "term/board.h"

namespace {

int xioctl(int fd, unsigned long req, void *arg) {
    int r;
    do
        r = ioctl(fd, req, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

int bOpenCamera(CaptureContext *ctx) {
    const _v4l2Config &c = ctx->cfg;
    std::string path = board_pathS(c.devicePath);
    ctx->fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (ctx->fd < 0) {
        FC_LOG("Unable to open %s", c.devicePath);
        return -1;
    }
    struct v4l2_frmsizeenum fs;
    memset(&fs, 0, sizeof fs);
    fs.pixel_format = c.pixelFormat;
    printf("sensor supported frame size : \n");
    while (xioctl(ctx->fd, VIDIOC_ENUM_FRAMESIZES, &fs) == 0) {
        if (fs.type == V4L2_FRMSIZE_TYPE_DISCRETE)
            printf(" %d : %dx%d\n", fs.index, fs.discrete.width, fs.discrete.height);
        fs.index++;
    }
    struct v4l2_streamparm parm;
    memset(&parm, 0, sizeof parm);
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.capturemode = (uint32_t)c.captureMode;
    parm.parm.capture.timeperframe.numerator = 1;
    parm.parm.capture.timeperframe.denominator = (uint32_t)c.frameRate;
    if (xioctl(ctx->fd, VIDIOC_S_PARM, &parm) < 0) {
        FC_LOG("VIDIOC_S_PARM failed");
        return -3;
    }
    int input = c.input;
    if (xioctl(ctx->fd, VIDIOC_S_INPUT, &input) < 0) {
        FC_LOG("VIDIOC_S_INPUT failed");
        return -4;
    }
    struct v4l2_crop crop;
    memset(&crop, 0, sizeof crop);
    crop.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(ctx->fd, VIDIOC_G_CROP, &crop) < 0) {
        FC_LOG("VIDIOC_G_CROP failed");
        return -5;
    }
    crop.c.left = c.cropLeft;
    crop.c.top = c.cropTop;
    crop.c.width = (uint32_t)c.cropWidth;
    crop.c.height = (uint32_t)c.cropHeight;
    if (xioctl(ctx->fd, VIDIOC_S_CROP, &crop) < 0) {
        FC_LOG("VIDIOC_S_CROP failed");
        return -6;
    }
    struct v4l2_format fmt;
    memset(&fmt, 0, sizeof fmt);
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = (uint32_t)(c.fmtWidth + 2 * c.border);
    fmt.fmt.pix.height = (uint32_t)(c.fmtHeight + 2 * c.border);
    fmt.fmt.pix.pixelformat = c.pixelFormat;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    if (xioctl(ctx->fd, VIDIOC_S_FMT, &fmt) < 0) {
        FC_LOG("set format failed");
        return -7;
    }
    struct v4l2_control ctrl;
    ctrl.id = V4L2_CID_PRIVATE_BASE;
    ctrl.value = c.rotation;
    if (xioctl(ctx->fd, VIDIOC_S_CTRL, &ctrl) < 0) {
        FC_LOG("set ctrl failed");
        return -8;
    }
    struct v4l2_requestbuffers req;
    memset(&req, 0, sizeof req);
    req.count = CAPTURE_BUFFERS;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (xioctl(ctx->fd, VIDIOC_REQBUFS, &req) < 0) {
        FC_LOG("v4l_video0_capture_setup: VIDIOC_REQBUFS failed");
        return -9;
    }
    return 0;
}

int bStartCamera(CaptureContext *ctx) {
    for (int i = 0; i < CAPTURE_BUFFERS; i++) {
        struct v4l2_buffer buf;
        memset(&buf, 0, sizeof buf);
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = (uint32_t)i;
        if (xioctl(ctx->fd, VIDIOC_QUERYBUF, &buf) < 0) {
            FC_LOG("VIDIOC_QUERYBUF error");
            return -1;
        }
        void *p = mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, ctx->fd,
                       buf.m.offset);
        if (p == MAP_FAILED) {
            FC_LOG("VIDIOC_QUERYBUF error");
            return -1;
        }
        ctx->buffers[i].length = buf.length;
        ctx->buffers[i].offset = buf.m.offset;
        ctx->buffers[i].map = (uint8_t *)p;
        memset(p, 0xFF, buf.length);
    }
    for (int i = 0; i < CAPTURE_BUFFERS; i++) {
        struct v4l2_buffer buf;
        memset(&buf, 0, sizeof buf);
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = (uint32_t)i;
        buf.m.offset = (uint32_t)ctx->buffers[i].offset;
        if (xioctl(ctx->fd, VIDIOC_QBUF, &buf) < 0) {
            FC_LOG("VIDIOC_QBUF error");
            return -1;
        }
    }
    enum v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(ctx->fd, VIDIOC_STREAMON, &type) < 0) {
        FC_LOG("VIDIOC_STREAMON error");
        return -1;
    }
    return 0;
}

int bStopCamera(CaptureContext *ctx) {
    enum v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    return ctx->fd >= 0 ? xioctl(ctx->fd, VIDIOC_STREAMOFF, &type) : -1;
}

void bCloseCamera(CaptureContext *ctx) {
    for (int i = 0; i < CAPTURE_BUFFERS; i++) {
        if (ctx->buffers[i].map)
            munmap(ctx->buffers[i].map, ctx->buffers[i].length);
        ctx->buffers[i].map = nullptr;
    }
    if (ctx->fd >= 0)
        close(ctx->fd);
    ctx->fd = -1;
}

int bDequeue(CaptureContext *ctx, int *index) {
    struct v4l2_buffer buf;
    memset(&buf, 0, sizeof buf);
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    if (xioctl(ctx->fd, VIDIOC_DQBUF, &buf) < 0) {
        FC_LOG("VIDIOC_DQBUF failed (errno = %d, error message = %s)", errno, strerror(errno));
        return -1;
    }
    *index = (int)buf.index;
    return 0;
}

int bRequeue(CaptureContext *ctx, int index) {
    struct v4l2_buffer buf;
    memset(&buf, 0, sizeof buf);
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    buf.index = (uint32_t)index;
    buf.m.offset = (uint32_t)ctx->buffers[index].offset;
    if (xioctl(ctx->fd, VIDIOC_QBUF, &buf) < 0) {
        FC_LOG("VIDIOC_QBUF failed (errno = %d, error message = %s", errno, strerror(errno));
        return -1;
    }
    return 0;
}

int bFbOpen(const char *path) { return open(path, O_RDWR | O_CLOEXEC); }

int bFbGetInfo(int fd, FbInfo *info) {
    struct fb_fix_screeninfo fix;
    struct fb_var_screeninfo var;
    if (xioctl(fd, FBIOGET_FSCREENINFO, &fix) < 0) {
        FC_LOG("Get FB fix info failed!");
        return -1;
    }
    if (xioctl(fd, FBIOGET_VSCREENINFO, &var) < 0) {
        FC_LOG("Get FB var info failed!");
        return -1;
    }
    info->xres = (int)var.xres;
    info->yres = (int)var.yres;
    info->xresVirtual = (int)var.xres_virtual;
    info->yresVirtual = (int)var.yres_virtual;
    info->bpp = (int)var.bits_per_pixel;
    info->lineLength = (int)fix.line_length;
    info->physAddr = fix.smem_start;
    return 0;
}

int bFbSetSize(int fd, int xres, int yres, int bpp) {
    struct fb_var_screeninfo var;
    if (xioctl(fd, FBIOGET_VSCREENINFO, &var) < 0)
        return -1;
    var.xres = var.xres_virtual = (uint32_t)xres;
    var.yres = var.yres_virtual = (uint32_t)yres;
    var.bits_per_pixel = (uint32_t)bpp;
    return xioctl(fd, FBIOPUT_VSCREENINFO, &var) < 0 ? -1 : 0;
}

int bFbUnblank(int fd) { return xioctl(fd, FBIOBLANK, (void *)(uintptr_t)FB_BLANK_UNBLANK); }

uint8_t *bFbMap(int fd, size_t size) {
    void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : (uint8_t *)p;
}

void bFbUnmap(uint8_t *map, size_t size) { munmap(map, size); }
void bFbClose(int fd) { close(fd); }

// Placeholder: the overlay's global alpha and colour key are requests of the
// board's own display driver, whose interface is not available here.
int bFbSetGlobalAlpha(int, int, int) { return -1; }
int bFbSetColorKey(int, int, uint32_t) { return -1; }

int bIpuOpen(void) { return open(board_pathS("/dev/mxc_ipu").c_str(), O_RDWR | O_CLOEXEC); }
void bIpuClose(int fd) {
    if (fd >= 0)
        close(fd);
}

const CamDevices kBoard = {bOpenCamera, bStartCamera, bStopCamera, bCloseCamera, bDequeue,
                           bRequeue, bFbOpen, bFbGetInfo, bFbSetSize, bFbUnblank, bFbMap,
                           bFbUnmap, bFbClose, bFbSetGlobalAlpha, bFbSetColorKey, bIpuOpen,
                           bIpuClose};

} // namespace

const CamDevices *camDevicesBoard(void) { return &kBoard; }

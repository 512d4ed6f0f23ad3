// yuv_capture: records 40 raw YUV 4:2:0 frames of 1024 x 1080 from the
// infrared camera into zoq.yuv in the current folder, back to back.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include "diagdev.h"

static const int g_camera_framerate = 15;
static const int g_capture_mode = 0;
static const int g_input = 0;
static const int g_left = 0, g_top = 0, g_in_width = 1024, g_in_height = 1080;
static const int g_out_width = 1024, g_out_height = 1080;
static const uint32_t g_cap_fmt = V4L2_PIX_FMT_YUV420;
static const int g_rotate = 0;
static const int g_capture_count = 40;

#define BUFFERS 3
struct testbuffer {
    unsigned char *start;
    size_t offset;
    unsigned int length;
};
static struct testbuffer buffers[BUFFERS];

int v4l_capture_setup(void) {
    int fd = dd_open("/dev/video0");
    dd_check(fd, "open /dev/video0");
    struct v4l2_streamparm parm;
    memset(&parm, 0, sizeof parm);
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.capturemode = g_capture_mode;
    parm.parm.capture.timeperframe.numerator = 1;
    parm.parm.capture.timeperframe.denominator = g_camera_framerate;
    dd_check(dd_ioctl(fd, VIDIOC_S_PARM, &parm), "VIDIOC_S_PARM");
    int input = g_input;
    dd_check(dd_ioctl(fd, VIDIOC_S_INPUT, &input), "VIDIOC_S_INPUT");
    struct v4l2_crop crop;
    memset(&crop, 0, sizeof crop);
    crop.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    dd_check(dd_ioctl(fd, VIDIOC_G_CROP, &crop), "VIDIOC_G_CROP");
    crop.c.left = g_left;
    crop.c.top = g_top;
    crop.c.width = g_in_width;
    crop.c.height = g_in_height;
    dd_check(dd_ioctl(fd, VIDIOC_S_CROP, &crop), "VIDIOC_S_CROP");
    struct v4l2_format fmt;
    memset(&fmt, 0, sizeof fmt);
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = g_out_width;
    fmt.fmt.pix.height = g_out_height;
    fmt.fmt.pix.pixelformat = g_cap_fmt;
    fmt.fmt.pix.bytesperline = g_out_width;
    fmt.fmt.pix.sizeimage = 0;
    dd_check(dd_ioctl(fd, VIDIOC_S_FMT, &fmt), "VIDIOC_S_FMT");
    struct v4l2_control ctrl;
    ctrl.id = V4L2_CID_PRIVATE_BASE;
    ctrl.value = g_rotate;
    dd_check(dd_ioctl(fd, VIDIOC_S_CTRL, &ctrl), "VIDIOC_S_CTRL");
    struct v4l2_requestbuffers req;
    memset(&req, 0, sizeof req);
    req.count = BUFFERS;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    dd_check(dd_ioctl(fd, VIDIOC_REQBUFS, &req), "VIDIOC_REQBUFS");
    if (req.count < BUFFERS) {
        fprintf(stderr, "VIDIOC_REQBUFS: %u buffers of %d\n", req.count, BUFFERS);
        exit(1);
    }
    return fd;
}

// A capture buffer record for the mapped buffers.
static struct v4l2_buffer captureBuffer(unsigned index) {
    struct v4l2_buffer buf;
    memset(&buf, 0, sizeof buf);
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    buf.index = index;
    return buf;
}

int start_capturing(int fd) {
    for (unsigned i = 0; i < BUFFERS; i++) {
        struct v4l2_buffer buf = captureBuffer(i);
        dd_check(dd_ioctl(fd, VIDIOC_QUERYBUF, &buf), "VIDIOC_QUERYBUF");
        buffers[i].length = buf.length;
        buffers[i].offset = buf.m.offset;
        buffers[i].start = (unsigned char *)dd_mmap(fd, buf.length, (long)buf.m.offset);
        dd_check(buffers[i].start ? 0 : -1, "mmap capture buffer");
        memset(buffers[i].start, 0xFF, buf.length);
    }
    for (unsigned i = 0; i < BUFFERS; i++) {
        struct v4l2_buffer buf = captureBuffer(i);
        buf.m.offset = (unsigned)buffers[i].offset;
        dd_check(dd_ioctl(fd, VIDIOC_QBUF, &buf), "VIDIOC_QBUF");
    }
    enum v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    dd_check(dd_ioctl(fd, VIDIOC_STREAMON, &type), "VIDIOC_STREAMON");
    return 0;
}

int stop_capturing(int fd) {
    enum v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    return dd_ioctl(fd, VIDIOC_STREAMOFF, &type);
}

int v4l_capture_test(int fd, const char *path) {
    FILE *out = fopen(path, "wb");
    dd_check(out ? 0 : -1, "create zoq.yuv");
    struct v4l2_format fmt;
    memset(&fmt, 0, sizeof fmt);
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    dd_check(dd_ioctl(fd, VIDIOC_G_FMT, &fmt), "VIDIOC_G_FMT");
    start_capturing(fd);
    for (int count = g_capture_count; count > 0; count--) {
        struct v4l2_buffer buf = captureBuffer(0);
        dd_check(dd_ioctl(fd, VIDIOC_DQBUF, &buf), "VIDIOC_DQBUF");
        // The buffer indexes come from the driver: keep them to the three mapped.
        if (buf.index >= BUFFERS || fmt.fmt.pix.sizeimage > buffers[buf.index].length) {
            fprintf(stderr, "VIDIOC_DQBUF: buffer %u of %u bytes\n", buf.index,
                    fmt.fmt.pix.sizeimage);
            exit(1);
        }
        dd_check(fwrite(buffers[buf.index].start, fmt.fmt.pix.sizeimage, 1, out) == 1 ? 0 : -1,
                 "write zoq.yuv");
        if (count > 3)
            dd_check(dd_ioctl(fd, VIDIOC_QBUF, &buf), "VIDIOC_QBUF");
        else
            printf("buf.index %d\n", buf.index);
    }
    dd_check(stop_capturing(fd), "VIDIOC_STREAMOFF");
    dd_check(fclose(out) == 0 ? 0 : -1, "close zoq.yuv");
    dd_close(fd);
    return 0;
}

int main(void) { return v4l_capture_test(v4l_capture_setup(), "zoq.yuv"); }

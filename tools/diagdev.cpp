// Board and host back ends of the diagnostics' device calls, chosen once by
// host mode.
#include "diagdev.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "term/board.h"

void dd_check(int result, const char *step) {
    if (result >= 0)
        return;
    fprintf(stderr, "%s: %s\n", step, strerror(errno));
    exit(1);
}

namespace {

// ---- Host model ----
struct HostBuf {
    std::vector<uint8_t> mem;
    bool queued = false;
};

struct HostDev {
    std::string name; // "fb0", "video1"
    bool fb = false;
    std::vector<HostBuf> bufs;
    std::vector<int> queue; // indexes in the order queued
    size_t frameSize = 0;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> frame;
    bool streaming = false;
};

std::map<int, HostDev> g_devs;

std::string readText(const std::string &path) {
    FILE *f = fopen(path.c_str(), "r");
    if (!f)
        return "";
    char buf[256];
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    return buf;
}

int writeText(const std::string &path, const std::string &text) {
    FILE *f = fopen(path.c_str(), "w");
    if (!f)
        return -1;
    bool ok = fputs(text.c_str(), f) >= 0;
    if (fclose(f) != 0 || !ok)
        return -1;
    return 0;
}

int fail(int err) {
    errno = err;
    return -1;
}

std::string sysDir(const HostDev &d) { return board_pathS("/sys/class/graphics/" + d.name); }
std::string camFile(const HostDev &d, const char *what) {
    return board_pathS("/dev/camera/" + d.name + "." + what);
}

int fbMode(const HostDev &d, int *x, int *y, int *bpp) {
    std::string dir = sysDir(d);
    if (sscanf(readText(dir + "/virtual_size").c_str(), "%d,%d", x, y) != 2 ||
        sscanf(readText(dir + "/bits_per_pixel").c_str(), "%d", bpp) != 1 || *x <= 0 || *y <= 0 ||
        *bpp <= 0)
        return fail(EINVAL);
    return 0;
}

int fbIoctl(int fd, HostDev &d, unsigned long req, void *arg) {
    int x, y, bpp;
    switch (req) {
    case FBIOGET_VSCREENINFO: {
        if (fbMode(d, &x, &y, &bpp) < 0)
            return -1;
        auto *v = (fb_var_screeninfo *)arg;
        memset(v, 0, sizeof *v);
        v->xres = v->xres_virtual = (uint32_t)x;
        v->yres = v->yres_virtual = (uint32_t)y;
        v->bits_per_pixel = (uint32_t)bpp;
        return 0;
    }
    case FBIOPUT_VSCREENINFO: {
        auto *v = (fb_var_screeninfo *)arg;
        if (v->xres == 0 || v->yres == 0 || v->xres > 4096 || v->yres > 4096 ||
            v->xres_virtual < v->xres || v->yres_virtual < v->yres)
            return fail(EINVAL);
        std::string dir = sysDir(d);
        if (writeText(dir + "/virtual_size", std::to_string(v->xres_virtual) + "," +
                                                 std::to_string(v->yres_virtual) + "\n") < 0 ||
            writeText(dir + "/bits_per_pixel", std::to_string(v->bits_per_pixel) + "\n") < 0)
            return -1;
        off_t size = (off_t)v->xres_virtual * v->yres_virtual * (v->bits_per_pixel / 8);
        struct stat st;
        if (fstat(fd, &st) == 0 && st.st_size < size && ftruncate(fd, size) != 0)
            return -1;
        return 0;
    }
    case FBIOGET_FSCREENINFO: {
        if (fbMode(d, &x, &y, &bpp) < 0)
            return -1;
        auto *f = (fb_fix_screeninfo *)arg;
        memset(f, 0, sizeof *f);
        snprintf(f->id, sizeof f->id, "%s", d.name.c_str());
        struct stat st;
        f->smem_len = fstat(fd, &st) == 0 ? (uint32_t)st.st_size : 0;
        // A made-up physical address per plane, as the board's driver gives one.
        f->smem_start = 0x18000000UL + (unsigned long)atoi(d.name.c_str() + 2) * 0x01000000UL;
        f->line_length = (uint32_t)(x * bpp / 8);
        f->type = FB_TYPE_PACKED_PIXELS;
        f->visual = FB_VISUAL_TRUECOLOR;
        return 0;
    }
    case FBIOBLANK:
        return writeText(sysDir(d) + "/blank", std::to_string((intptr_t)arg) + "\n");
    case MXCFB_SET_GBL_ALPHA: {
        auto *a = (mxcfb_gbl_alpha *)arg;
        return writeText(sysDir(d) + "/global_alpha",
                         std::to_string(a->enable) + " " + std::to_string(a->alpha) + "\n");
    }
    case MXCFB_WAIT_FOR_VSYNC:
        return 0;
    }
    return fail(ENOTTY);
}

int rect(const std::string &text, v4l2_rect *r) {
    return sscanf(text.c_str(), "%d %d %u %u", &r->left, &r->top, &r->width, &r->height) == 4 ? 0
                                                                                              : -1;
}

std::string rectText(const v4l2_rect &r) {
    char t[64];
    snprintf(t, sizeof t, "%d %d %u %u\n", r.left, r.top, r.width, r.height);
    return t;
}

std::string fourcc(uint32_t f) {
    return std::string{(char)(f & 0xFF), (char)((f >> 8) & 0xFF), (char)((f >> 16) & 0xFF),
                       (char)(f >> 24)};
}

// What the camera sees: the picture, scaled to fit and centred; in grey for
// the infrared camera (video0), dark when there is none.
void makeFrame(HostDev &d) {
    d.frame.assign(d.frameSize, 0);
    size_t ySize = (size_t)d.width * d.height;
    if (d.frameSize < ySize * 3 / 2)
        return;
    memset(d.frame.data(), 16, ySize);
    memset(d.frame.data() + ySize, 128, d.frameSize - ySize);
    std::string path = board_pathS("/dev/camera/picture");
    if (access(path.c_str(), R_OK) != 0)
        return;
    cv::Mat pic = cv::imread(path, cv::IMREAD_GRAYSCALE);
    if (pic.empty())
        return;
    double f = std::min((double)d.width / pic.cols, (double)d.height / pic.rows);
    int w = std::max(1, (int)(pic.cols * f)), h = std::max(1, (int)(pic.rows * f));
    cv::Mat scaled;
    cv::resize(pic, scaled, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    cv::Mat y((int)d.height, (int)d.width, CV_8UC1, d.frame.data());
    scaled.copyTo(y(cv::Rect(((int)d.width - w) / 2, ((int)d.height - h) / 2, w, h)));
}

int videoIoctl(HostDev &d, unsigned long req, void *arg) {
    switch (req) {
    case VIDIOC_S_CROP: {
        auto *c = (v4l2_crop *)arg;
        if (c->c.width == 0 || c->c.height == 0)
            return fail(EINVAL);
        return writeText(camFile(d, "crop"), rectText(c->c));
    }
    case VIDIOC_G_CROP: {
        auto *c = (v4l2_crop *)arg;
        if (rect(readText(camFile(d, "crop")), &c->c) < 0)
            c->c = v4l2_rect{0, 0, 1280, 720};
        return 0;
    }
    case VIDIOC_S_FMT:
    case VIDIOC_G_FMT: {
        auto *f = (v4l2_format *)arg;
        if (f->type == V4L2_BUF_TYPE_VIDEO_OVERLAY) {
            if (req == VIDIOC_S_FMT)
                return writeText(camFile(d, "window"), rectText(f->fmt.win.w));
            return rect(readText(camFile(d, "window")), &f->fmt.win.w) < 0 ? fail(EINVAL) : 0;
        }
        if (f->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return fail(EINVAL);
        if (req == VIDIOC_S_FMT) {
            v4l2_pix_format &p = f->fmt.pix;
            if (p.pixelformat != V4L2_PIX_FMT_YUV420 || p.width == 0 || p.height == 0 ||
                p.width > 4096 || p.height > 4096 || p.width % 2 || p.height % 2)
                return fail(EINVAL);
            p.bytesperline = p.width;
            p.sizeimage = p.width * p.height * 3 / 2;
            char t[96];
            snprintf(t, sizeof t, "%u %u %s %u %u\n", p.width, p.height,
                     fourcc(p.pixelformat).c_str(), p.bytesperline, p.sizeimage);
            d.width = p.width;
            d.height = p.height;
            d.frameSize = p.sizeimage;
            return writeText(camFile(d, "fmt"), t);
        }
        if (d.frameSize == 0)
            return fail(EINVAL);
        f->fmt.pix.width = d.width;
        f->fmt.pix.height = d.height;
        f->fmt.pix.pixelformat = V4L2_PIX_FMT_YUV420;
        f->fmt.pix.bytesperline = d.width;
        f->fmt.pix.sizeimage = (uint32_t)d.frameSize;
        return 0;
    }
    case VIDIOC_G_STD:
        *(v4l2_std_id *)arg = V4L2_STD_UNKNOWN;
        return 0;
    case VIDIOC_S_FBUF: {
        auto *b = (v4l2_framebuffer *)arg;
        char t[128];
        snprintf(t, sizeof t, "%u %u %u %s 0x%x 0x%lx\n", b->fmt.width, b->fmt.height,
                 b->fmt.bytesperline, fourcc(b->fmt.pixelformat).c_str(), b->flags,
                 (unsigned long)(uintptr_t)b->base);
        return writeText(camFile(d, "fbuf"), t);
    }
    case VIDIOC_G_FBUF: {
        auto *b = (v4l2_framebuffer *)arg;
        char fcc[8] = "";
        unsigned flags = 0;
        unsigned long base = 0;
        if (sscanf(readText(camFile(d, "fbuf")).c_str(), "%u %u %u %4s 0x%x 0x%lx", &b->fmt.width,
                   &b->fmt.height, &b->fmt.bytesperline, fcc, &flags, &base) != 6)
            return fail(EINVAL);
        b->fmt.pixelformat = v4l2_fourcc(fcc[0], fcc[1], fcc[2], fcc[3]);
        b->flags = flags;
        b->base = (void *)(uintptr_t)base;
        return 0;
    }
    case VIDIOC_OVERLAY:
        return writeText(camFile(d, "overlay"), std::to_string(*(int *)arg) + "\n");
    case VIDIOC_S_PARM:
    case VIDIOC_S_INPUT:
    case VIDIOC_S_CTRL:
        return 0;
    case VIDIOC_REQBUFS: {
        auto *r = (v4l2_requestbuffers *)arg;
        if (r->memory != V4L2_MEMORY_MMAP || d.frameSize == 0)
            return fail(EINVAL);
        r->count = r->count > 3 ? 3 : r->count;
        d.bufs.assign(r->count, HostBuf());
        for (auto &b : d.bufs)
            b.mem.assign(d.frameSize, 0);
        d.queue.clear();
        return 0;
    }
    case VIDIOC_QUERYBUF:
    case VIDIOC_QBUF: {
        auto *b = (v4l2_buffer *)arg;
        if (b->index >= d.bufs.size())
            return fail(EINVAL);
        if (req == VIDIOC_QUERYBUF) {
            b->length = (uint32_t)d.frameSize;
            b->m.offset = b->index * 0x1000000u;
            return 0;
        }
        if (d.bufs[b->index].queued)
            return fail(EINVAL);
        d.bufs[b->index].queued = true;
        d.queue.push_back((int)b->index);
        return 0;
    }
    case VIDIOC_DQBUF: {
        auto *b = (v4l2_buffer *)arg;
        if (!d.streaming || d.queue.empty())
            return fail(EINVAL);
        int i = d.queue.front();
        d.queue.erase(d.queue.begin());
        d.bufs[i].queued = false;
        memcpy(d.bufs[i].mem.data(), d.frame.data(), d.frameSize);
        b->index = (uint32_t)i;
        b->bytesused = (uint32_t)d.frameSize;
        return 0;
    }
    case VIDIOC_STREAMON:
        makeFrame(d);
        d.streaming = true;
        return 0;
    case VIDIOC_STREAMOFF:
        d.streaming = false;
        return 0;
    }
    return fail(ENOTTY);
}

} // namespace

int dd_open(const char *boardPath) {
    if (!board_hostMode())
        return open(boardPath, O_RDWR | O_CLOEXEC);
    int fd = open(board_pathS(boardPath).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const char *base = strrchr(boardPath, '/');
    HostDev d;
    d.name = base ? base + 1 : boardPath;
    d.fb = d.name.compare(0, 2, "fb") == 0;
    g_devs[fd] = d;
    return fd;
}

int dd_ioctl(int fd, unsigned long request, void *arg) {
    if (!board_hostMode())
        return ioctl(fd, request, arg);
    auto it = g_devs.find(fd);
    if (it == g_devs.end())
        return fail(EBADF);
    return it->second.fb ? fbIoctl(fd, it->second, request, arg)
                         : videoIoctl(it->second, request, arg);
}

void *dd_mmap(int fd, size_t length, long offset) {
    auto it = board_hostMode() ? g_devs.find(fd) : g_devs.end();
    if (it == g_devs.end() || it->second.fb) {
        void *p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
        return p == MAP_FAILED ? nullptr : p;
    }
    size_t i = (size_t)offset / 0x1000000u;
    if (i >= it->second.bufs.size() || length > it->second.bufs[i].mem.size()) {
        errno = EINVAL;
        return nullptr;
    }
    return it->second.bufs[i].mem.data();
}

void dd_munmap(void *map, size_t length) {
    for (auto &d : g_devs)
        for (auto &b : d.second.bufs)
            if (b.mem.data() == map)
                return;
    munmap(map, length);
}

void dd_close(int fd) {
    g_devs.erase(fd);
    close(fd);
}

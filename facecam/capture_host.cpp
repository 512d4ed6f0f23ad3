// Host back end of the cameras and framebuffers.
//
// A camera is the file /dev/videoN under TERM_ROOT; what it sees is the
// picture that `sim/board ROOT face PICTURE [ZOOM [X,Y]]` puts in
// /dev/camera/picture with its view in /dev/camera/view ("ZOOM X Y": the
// picture scaled to the engine image's width times ZOOM, its point X,Y (or
// its centre) at the centre of the engine image, upright). The camera is
// mounted turned, so its frames carry the picture the other way round; the
// first processing task turns it upright again. /dev/camera/scene holds the
// scene number stamped into every frame for the scripted face engine. The
// infrared camera (/dev/video0) sees the same picture without its colours.
//
// A framebuffer is the file /dev/fbN, its mode in /sys/class/graphics/fbN
// (virtual_size "X,Y", bits_per_pixel, blank) and the overlay settings
// written there too (global_alpha, color_key).
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "capture.h"
#include "facecam.h"
#include "scenestamp.h"
#include "term/board.h"

namespace {

struct FileStamp {
    bool exists = false;
    struct timespec mtime = {0, 0};
    off_t size = 0;
    ino_t ino = 0;
    bool operator!=(const FileStamp &o) const {
        return exists != o.exists || mtime.tv_sec != o.mtime.tv_sec ||
               mtime.tv_nsec != o.mtime.tv_nsec || size != o.size || ino != o.ino;
    }
};

FileStamp stampOf(const std::string &path) {
    FileStamp s;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        s.exists = true;
        s.mtime = st.st_mtim;
        s.size = st.st_size;
        s.ino = st.st_ino;
    }
    return s;
}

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

bool writeText(const std::string &path, const std::string &text) {
    FILE *f = fopen(path.c_str(), "w");
    if (!f)
        return false;
    bool ok = fputs(text.c_str(), f) >= 0;
    return fclose(f) == 0 && ok;
}

struct HostCam {
    int width = 0, height = 0;
    bool mono = false;  // the infrared camera sees no colour
    int next = 0;
    struct timespec due = {0, 0};
    FileStamp picStamp, viewStamp;
    std::vector<uint8_t> frame;  // the current picture as this camera sees it
};

// The sensor frame of the upright engine view: the crop area holds the
// view's transpose, the rest is dark.
void composeFrame(HostCam &cam, const cv::Mat &picture, double zoom, double cx, double cy) {
    const int W = cam.width, H = cam.height;
    cv::Mat canvas(ENGINE_H, ENGINE_W, CV_8UC3, cv::Scalar(128, 128, 128));
    if (!picture.empty() && zoom > 0) {
        int w = (int)(ENGINE_W * zoom + 0.5);
        int h = (int)((double)picture.rows * w / picture.cols + 0.5);
        if (w >= 1 && h >= 1 && w <= 8 * ENGINE_W && h <= 8 * ENGINE_H * 4) {
            double f = (double)w / picture.cols;
            if (cx < 0 || cy < 0) {
                cx = picture.cols / 2.0;
                cy = picture.rows / 2.0;
            }
            int x0 = (int)(ENGINE_W / 2 - cx * f), y0 = (int)(ENGINE_H / 2 - cy * f);
            cv::Rect dst = cv::Rect(x0, y0, w, h) & cv::Rect(0, 0, ENGINE_W, ENGINE_H);
            if (dst.area() > 0) {
                // Scale only the part that shows.
                cv::Rect2d src((dst.x - x0) / f, (dst.y - y0) / f, dst.width / f, dst.height / f);
                cv::Rect s((int)src.x, (int)src.y, (int)std::ceil(src.width) + 1,
                           (int)std::ceil(src.height) + 1);
                s &= cv::Rect(0, 0, picture.cols, picture.rows);
                cv::Mat part;
                cv::resize(picture(s), part, cv::Size(), f, f,
                           f < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
                int ox = dst.x - x0 - (int)(s.x * f), oy = dst.y - y0 - (int)(s.y * f);
                cv::Rect from = cv::Rect(ox, oy, dst.width, dst.height) &
                                cv::Rect(0, 0, part.cols, part.rows);
                part(from).copyTo(canvas(cv::Rect(dst.x, dst.y, from.width, from.height)));
            }
        }
    }
    cv::Mat yuv;
    cv::cvtColor(canvas, yuv, cv::COLOR_BGR2YUV_I420);
    cam.frame.assign((size_t)W * H * 3 / 2, 0);
    uint8_t *fy = cam.frame.data(), *fu = fy + (size_t)W * H, *fv = fu + (size_t)W * H / 4;
    memset(fy, 16, (size_t)W * H);
    memset(fu, 128, (size_t)W * H / 2);
    int cropW = W < 1024 ? W : 1024, cropH = H < 1024 ? H : 1024;
    if (cropW != ENGINE_H || cropH != ENGINE_W)
        return;
    int cx0 = (W - cropW) / 2, cy0 = (H - cropH) / 2;
    cv::Mat ey(ENGINE_H, ENGINE_W, CV_8UC1, yuv.data);
    cv::Mat eu(ENGINE_H / 2, ENGINE_W / 2, CV_8UC1, yuv.data + ENGINE_W * ENGINE_H);
    cv::Mat ev(ENGINE_H / 2, ENGINE_W / 2, CV_8UC1, yuv.data + ENGINE_W * ENGINE_H * 5 / 4);
    cv::Mat sy(H, W, CV_8UC1, fy), su(H / 2, W / 2, CV_8UC1, fu), sv(H / 2, W / 2, CV_8UC1, fv);
    cv::transpose(ey, sy(cv::Rect(cx0, cy0, cropW, cropH)));
    if (cam.mono)
        return;
    cv::transpose(eu, su(cv::Rect(cx0 / 2, cy0 / 2, cropW / 2, cropH / 2)));
    cv::transpose(ev, sv(cv::Rect(cx0 / 2, cy0 / 2, cropW / 2, cropH / 2)));
}

void refreshPicture(HostCam &cam) {
    std::string pic = board_pathS("/dev/camera/picture"), view = board_pathS("/dev/camera/view");
    FileStamp ps = stampOf(pic), vs = stampOf(view);
    if (!cam.frame.empty() && !(ps != cam.picStamp) && !(vs != cam.viewStamp))
        return;
    cam.picStamp = ps;
    cam.viewStamp = vs;
    cv::Mat picture;
    double zoom = 1, cx = -1, cy = -1;
    if (ps.exists) {
        picture = cv::imread(pic, cv::IMREAD_COLOR);
        if (picture.empty())
            FC_LOG("FACE:ERR-camera picture cannot be read (%s)", "/dev/camera/picture");
        std::string v = readText(view);
        double z = 0, x = -1, y = -1;
        int n = sscanf(v.c_str(), "%lf %lf %lf", &z, &x, &y);
        if (n >= 1 && z > 0 && z <= 8)
            zoom = z;
        if (n == 3 && x >= 0 && y >= 0)
            cx = x, cy = y;
    }
    composeFrame(cam, picture, zoom, cx, cy);
}

void addMs(struct timespec &t, long ms) {
    t.tv_nsec += ms * 1000000L;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        t.tv_sec++;
    }
}

int hOpenCamera(CaptureContext *ctx) {
    std::string dev = board_pathS(ctx->cfg.devicePath);
    int fd = open(dev.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        FC_LOG("Unable to open %s", ctx->cfg.devicePath);
        return -1;
    }
    ctx->fd = fd;
    if (ctx->cfg.pixelFormat != PIX_YU12 || ctx->cfg.fmtWidth <= 0 || ctx->cfg.fmtHeight <= 0 ||
        ctx->cfg.fmtWidth % 2 || ctx->cfg.fmtHeight % 2) {
        FC_LOG("set format failed");
        return -7;
    }
    printf("sensor chip is : %s\n", "host camera");
    printf("sensor supported frame size : \n %d : %dx%d\n", 0, ctx->cfg.fmtWidth,
           ctx->cfg.fmtHeight);
    HostCam *cam = new HostCam();
    cam->width = ctx->cfg.fmtWidth + 2 * ctx->cfg.border;
    cam->height = ctx->cfg.fmtHeight + 2 * ctx->cfg.border;
    cam->mono = strcmp(ctx->cfg.devicePath, "/dev/video0") == 0;
    ctx->host = cam;
    size_t size = (size_t)cam->width * cam->height * 3 / 2;
    for (int i = 0; i < CAPTURE_BUFFERS; i++) {
        ctx->buffers[i].length = size;
        ctx->buffers[i].offset = (size_t)i * size;
        ctx->buffers[i].map = nullptr;
    }
    return 0;
}

int hStartCamera(CaptureContext *ctx) {
    HostCam *cam = (HostCam *)ctx->host;
    if (!cam)
        return -1;
    for (int i = 0; i < CAPTURE_BUFFERS; i++) {
        ctx->buffers[i].map = (uint8_t *)malloc(ctx->buffers[i].length);
        if (!ctx->buffers[i].map) {
            FC_LOG("VIDIOC_QUERYBUF error");
            return -1;
        }
        memset(ctx->buffers[i].map, 0xFF, ctx->buffers[i].length);
    }
    clock_gettime(CLOCK_MONOTONIC, &cam->due);
    return 0;
}

int hStopCamera(CaptureContext *) { return 0; }

void hCloseCamera(CaptureContext *ctx) {
    for (int i = 0; i < CAPTURE_BUFFERS; i++) {
        free(ctx->buffers[i].map);
        ctx->buffers[i].map = nullptr;
    }
    delete (HostCam *)ctx->host;
    ctx->host = nullptr;
    if (ctx->fd >= 0)
        close(ctx->fd);
    ctx->fd = -1;
}

// One frame every 1/15 s per camera.
int hDequeue(CaptureContext *ctx, int *index) {
    HostCam *cam = (HostCam *)ctx->host;
    if (!cam || !ctx->buffers[0].map)
        return -1;
    int rate = ctx->cfg.frameRate > 0 ? ctx->cfg.frameRate : 15;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec > cam->due.tv_sec + 1)
        cam->due = now;  // fell far behind: start the rhythm again
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &cam->due, nullptr) == EINTR) {
    }
    addMs(cam->due, 1000 / rate);
    refreshPicture(*cam);
    int i = cam->next;
    cam->next = (cam->next + 1) % CAPTURE_BUFFERS;
    uint8_t *buf = ctx->buffers[i].map;
    memcpy(buf, cam->frame.data(), ctx->buffers[i].length);
    std::string scene = readText(board_pathS("/dev/camera/scene"));
    char *end = nullptr;
    unsigned long n = strtoul(scene.c_str(), &end, 10);
    if (end != scene.c_str()) {
        // Where the centred crop's first column starts: the engine image's first row.
        int cropW = cam->width < 1024 ? cam->width : 1024, cropH = cam->height < 1024 ? cam->height : 1024;
        int x0 = (cam->width - cropW) / 2, y0 = (cam->height - cropH) / 2;
        uint8_t stamp[FR_STAMP_LEN];
        fr_writeSceneStamp(stamp, (uint32_t)n);
        for (int k = 0; k < FR_STAMP_LEN; k++)
            buf[(size_t)(y0 + k) * cam->width + x0] = stamp[k];
    }
    *index = i;
    return 0;
}

int hRequeue(CaptureContext *, int) { return 0; }

// ---- Framebuffers ----

std::mutex g_fbMutex;
std::map<int, std::string> g_fbNames;  // fd -> "fb0"

std::string sysDir(int fd) {
    std::lock_guard<std::mutex> lock(g_fbMutex);
    auto it = g_fbNames.find(fd);
    return it == g_fbNames.end() ? "" : board_pathS("/sys/class/graphics/" + it->second);
}

int hFbOpen(const char *path) {
    int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const char *base = strrchr(path, '/');
    std::lock_guard<std::mutex> lock(g_fbMutex);
    g_fbNames[fd] = base ? base + 1 : path;
    return fd;
}

int hFbGetInfo(int fd, FbInfo *info) {
    std::string dir = sysDir(fd);
    int x = 0, y = 0, bpp = 0;
    if (dir.empty() || sscanf(readText(dir + "/virtual_size").c_str(), "%d,%d", &x, &y) != 2 ||
        sscanf(readText(dir + "/bits_per_pixel").c_str(), "%d", &bpp) != 1 || x <= 0 || y <= 0 ||
        (bpp != 16 && bpp != 24 && bpp != 32))
        return -1;
    memset(info, 0, sizeof *info);
    info->xres = info->xresVirtual = x;
    info->yres = info->yresVirtual = y;
    info->bpp = bpp;
    info->lineLength = x * bpp / 8;
    return 0;
}

int hFbSetSize(int fd, int xres, int yres, int bpp) {
    std::string dir = sysDir(fd);
    if (dir.empty() || xres <= 0 || yres <= 0 || xres > 4096 || yres > 4096)
        return -1;
    char text[64];
    snprintf(text, sizeof text, "%d,%d\n", xres, yres);
    bool ok = writeText(dir + "/virtual_size", text);
    snprintf(text, sizeof text, "%d\n", bpp);
    ok = writeText(dir + "/bits_per_pixel", text) && ok;
    // The memory of the mode; what it held stays.
    off_t size = (off_t)xres * yres * (bpp / 8);
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size < size)
        ok = ftruncate(fd, size) == 0 && ok;
    return ok ? 0 : -1;
}

int hFbUnblank(int fd) {
    std::string dir = sysDir(fd);
    return !dir.empty() && writeText(dir + "/blank", "0\n") ? 0 : -1;
}

uint8_t *hFbMap(int fd, size_t size) {
    struct stat st;
    if (fstat(fd, &st) != 0 || (size_t)st.st_size < size)
        return nullptr;
    void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : (uint8_t *)p;
}

void hFbUnmap(uint8_t *map, size_t size) { munmap(map, size); }

void hFbClose(int fd) {
    {
        std::lock_guard<std::mutex> lock(g_fbMutex);
        g_fbNames.erase(fd);
    }
    close(fd);
}

int hFbSetGlobalAlpha(int fd, int enable, int alpha) {
    std::string dir = sysDir(fd);
    char text[32];
    snprintf(text, sizeof text, "%d %d\n", enable, alpha);
    return !dir.empty() && writeText(dir + "/global_alpha", text) ? 0 : -1;
}

int hFbSetColorKey(int fd, int enable, uint32_t key) {
    std::string dir = sysDir(fd);
    char text[32];
    snprintf(text, sizeof text, "%d 0x%06X\n", enable, key);
    return !dir.empty() && writeText(dir + "/color_key", text) ? 0 : -1;
}

int hIpuOpen(void) {
    std::string dev = board_pathS("/dev/mxc_ipu");
    return open(dev.c_str(), O_RDWR | O_CLOEXEC);
}

void hIpuClose(int fd) {
    if (fd >= 0)
        close(fd);
}

const CamDevices kHost = {hOpenCamera, hStartCamera, hStopCamera, hCloseCamera, hDequeue,
                          hRequeue, hFbOpen, hFbGetInfo, hFbSetSize, hFbUnblank, hFbMap,
                          hFbUnmap, hFbClose, hFbSetGlobalAlpha, hFbSetColorKey, hIpuOpen,
                          hIpuClose};

} // namespace

const CamDevices *camDevicesHost(void) { return &kHost; }

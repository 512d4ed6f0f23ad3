// The capture thread: both cameras, their image processing tasks, the
// preview overlay and the camera on/off handshake with term_main.
#include "capture.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <opencv2/imgproc.hpp>
#include <string>

#include "facecam.h"
#include "faceengine.h"
#include "term/board.h"
#include "term/sysutil.h"

CaptureContext *ctxRGB, *ctxIR;
_ipuTask *taskRGB, *taskIR;
uint8_t *g_Color_mapped;
std::mutex g_previewLock;
cv::Mat cvImageTemp;

const CamDevices *camDevices(void) {
    static const CamDevices *d = board_hostMode() ? camDevicesHost() : camDevicesBoard();
    return d;
}

int bitsPerPixel(uint32_t f) {
    switch (f) {
    case FOURCC('I', '4', '2', '0'): case FOURCC('Y', 'U', '1', '2'): case FOURCC('N', 'V', '1', '2'):
    case FOURCC('Y', 'V', '1', '2'): case FOURCC('T', 'N', 'V', 'P'):
        return 12;
    case FOURCC('Y', 'V', '1', '6'): case FOURCC('4', '2', '2', 'P'): case FOURCC('R', 'G', 'B', 'P'):
    case FOURCC('Y', 'U', 'Y', 'V'): case FOURCC('U', 'Y', 'V', 'Y'):
        return 16;
    case FOURCC('R', 'G', 'B', '3'): case FOURCC('B', 'G', 'R', '3'): case FOURCC('Y', '4', '4', '4'):
    case FOURCC('4', '4', '4', 'P'):
        return 24;
    case FOURCC('R', 'G', 'B', '4'): case FOURCC('B', 'G', 'R', '4'): case FOURCC('R', 'G', 'B', 'A'):
    case FOURCC('B', 'G', 'R', 'A'): case FOURCC('A', 'B', 'G', 'R'):
        return 32;
    default:
        return 8;
    }
}

static std::string boardDev(const char *path) { return board_pathS(path); }

CaptureContext *initMxcVideoCapture(const _v4l2Config *config) {
    const CamDevices *dev = camDevices();
    CaptureContext *ctx = (CaptureContext *)calloc(1, sizeof *ctx);
    if (!ctx)
        return nullptr;
    ctx->cfg = *config;
    ctx->fd = -1;
    ctx->fbFd = -1;
    int r = dev->openCamera(ctx);
    if (r != 0) {
        FC_LOG("failed to init V4L2 : %s (%d)", config->devicePath, r);
        dev->closeCamera(ctx);
        free(ctx);
        return nullptr;
    }
    ctx->view = config->view;
    if (config->fbPath) {
        printf("init FB : %s\n", config->fbPath);
        std::string fbPath = boardDev(config->fbPath);
        ctx->fbFd = dev->fbOpen(fbPath.c_str());
        const char *fail = nullptr;
        if (ctx->fbFd < 0)
            fail = "Unable to open";
        else {
            ctx->fbOpened = 1;
            dev->fbUnblank(ctx->fbFd);
            if (dev->fbGetInfo(ctx->fbFd, &ctx->fb) != 0)
                fail = "Get FB fix info failed!";
        }
        if (!fail && config->mapFb) {
            printf("FB %dx%d, bpp = %d\n", ctx->fb.xres, ctx->fb.yres, ctx->fb.bpp);
            ctx->lineLength = ctx->fb.bpp / 8 * ctx->fb.xres;
            ctx->fbMapSize = (size_t)ctx->fb.xres * ctx->fb.yres * (ctx->fb.bpp / 8);
            ctx->fbMap = dev->fbMap(ctx->fbFd, ctx->fbMapSize);
            if (!ctx->fbMap)
                fail = "FB mmap failed";
        }
        if (!fail && dev->fbSetGlobalAlpha(ctx->fbFd, 1, config->globalAlpha) != 0)
            FC_LOG("Set global alpha failed");
        if (fail) {
            FC_LOG("%s", fail);
            FC_LOG("failed to init FB : %s", config->fbPath);
            uninitMxcVideoCapture(ctx);
            return nullptr;
        }
    }
    return ctx;
}

int startMxcVideoCapture(CaptureContext *ctx) { return camDevices()->startCamera(ctx); }

int stopMxcVideoCapture(CaptureContext *ctx) { return camDevices()->stopCamera(ctx); }

int uninitMxcVideoCapture(CaptureContext *ctx) {
    if (!ctx)
        return 0;
    const CamDevices *dev = camDevices();
    for (int i = 0; i < ctx->taskCount; i++) {
        _ipuTask *t = ctx->tasks[i];
        if (!t)
            continue;
        free(t->inMap);
        free(t->outMap);
        free(t);
    }
    if (ctx->fbMap)
        dev->fbUnmap(ctx->fbMap, ctx->fbMapSize);
    if (ctx->fbFd >= 0)
        dev->fbClose(ctx->fbFd);
    dev->closeCamera(ctx);
    free(ctx);
    return 0;
}

int doCapture(CaptureContext *ctx) {
    const CamDevices *dev = camDevices();
    int index = -1;
    if (dev->dequeue(ctx, &index) != 0 || index < 0 || index >= CAPTURE_BUFFERS) {
        FC_LOG("VIDIOC_DQBUF failed (%s)", ctx->cfg.devicePath);
        return -1;
    }
    if (ctx->taskCount > 0) {
        ctx->tasks[0]->task.inPaddr = (uintptr_t)ctx->buffers[index].map;
        int n = ctx->view ? ctx->taskCount : 1;
        for (int i = 0; i < n; i++)
            if (runIpuTask(ctx->tasks[i]) != 0)
                FC_LOG("IPU TASK %d : IPU_QUEUE_TASK ioctl failed : %d, %d", i, -1, 0);
    }
    if (dev->requeue(ctx, index) != 0) {
        FC_LOG("VIDIOC_QBUF failed (%s)", ctx->cfg.devicePath);
        return -2;
    }
    return 0;
}

_ipuTask *createMxcIpuTask(int ipuFd, const ipuTaskDesc *task, int allocIn, int mapIn,
                           int allocOut, int mapOut) {
    _ipuTask *t = (_ipuTask *)calloc(1, sizeof *t);
    if (!t)
        return nullptr;
    t->task = *task;
    t->ipuFd = ipuFd;
    (void)mapIn;
    (void)mapOut;
    if (allocIn) {
        t->inSize = (size_t)task->inWidth * task->inHeight * bitsPerPixel(task->inFormat) / 8;
        printf("alloc IPU addr (%dx%d(%.4s), size = %zu)\n", task->inWidth, task->inHeight,
               (const char *)&task->inFormat, t->inSize);
        t->inMap = (uint8_t *)calloc(1, t->inSize);
        if (!t->inMap) {
            FC_LOG("IPU ALLOC IN failed");
            free(t);
            return nullptr;
        }
        t->task.inPaddr = (uintptr_t)t->inMap;
    }
    if (allocOut) {
        t->outSize = (size_t)task->outWidth * task->outHeight * bitsPerPixel(task->outFormat) / 8;
        printf("alloc IPU addr (%dx%d(%.4s), size = %zu)\n", task->outWidth, task->outHeight,
               (const char *)&task->outFormat, t->outSize);
        t->outMap = (uint8_t *)calloc(1, t->outSize);
        if (!t->outMap) {
            FC_LOG("IPU ALLOC OUT failed");
            free(t->inMap);
            free(t);
            return nullptr;
        }
        t->task.outPaddr = (uintptr_t)t->outMap;
    }
    return t;
}

int setIpuTasks(CaptureContext *ctx, int count, _ipuTask *t0, _ipuTask *t1) {
    ctx->taskCount = count > 2 ? 2 : count;
    ctx->tasks[0] = t0;
    ctx->tasks[1] = t1;
    return 0;
}

ipuTaskDesc *getIpuTask(_ipuTask *t) { return t ? &t->task : nullptr; }
uint8_t *getMxcIpuTaskOutputAddress(_ipuTask *t) { return t ? t->outMap : nullptr; }

void getMxcIpuTaskOutputSize(_ipuTask *t, int *width, int *height) {
    *width = t ? t->task.outWidth : 0;
    *height = t ? t->task.outHeight : 0;
}

unsigned long getFBPhysAddress(CaptureContext *ctx) { return (unsigned long)(uintptr_t)ctx->fbMap; }
uint8_t *getFBAddress(CaptureContext *ctx) { return ctx->fbMap; }

void set_DayNight_FbView(CaptureContext *ir, CaptureContext *color) {
    int infrared = g_Color_View == 1;
    if (ir)
        ir->view = infrared;
    if (color)
        color->view = !infrared;
}

// ---- The software image pipeline --------------------------------------------

int runIpuTask(_ipuTask *t) {
    const ipuTaskDesc &d = t->task;
    const uint8_t *in = (const uint8_t *)d.inPaddr;
    uint8_t *out = (uint8_t *)d.outPaddr;
    if (!in || !out || d.inFormat != PIX_YU12)
        return -1;
    if (d.outFormat == PIX_YU12 && d.rotate == 5) {
        // Vertical flip, then 90 degrees right: the transpose of the crop.
        if (d.outWidth != d.cropH || d.outHeight != d.cropW)
            return -1;
        const int W = d.inWidth, H = d.inHeight;
        cv::Mat y(H, W, CV_8UC1, (void *)in);
        cv::Mat u(H / 2, W / 2, CV_8UC1, (void *)(in + (size_t)W * H));
        cv::Mat v(H / 2, W / 2, CV_8UC1, (void *)(in + (size_t)W * H * 5 / 4));
        const int OW = d.outWidth, OH = d.outHeight;
        cv::Mat oy(OH, OW, CV_8UC1, out);
        cv::Mat ou(OH / 2, OW / 2, CV_8UC1, out + (size_t)OW * OH);
        cv::Mat ov(OH / 2, OW / 2, CV_8UC1, out + (size_t)OW * OH * 5 / 4);
        cv::Rect crop(d.cropX, d.cropY, d.cropW, d.cropH);
        cv::Rect half(d.cropX / 2, d.cropY / 2, d.cropW / 2, d.cropH / 2);
        cv::transpose(y(crop), oy);
        cv::transpose(u(half), ou);
        cv::transpose(v(half), ov);
        return 0;
    }
    if (d.outFormat == PIX_RGBP) {
        cv::Mat yuv(d.inHeight * 3 / 2, d.inWidth, CV_8UC1, (void *)in), bgr, scaled;
        cv::cvtColor(yuv, bgr, cv::COLOR_YUV2BGR_I420);
        cv::resize(bgr, scaled, cv::Size(d.outWidth, d.outHeight), 0, 0, cv::INTER_LINEAR);
        cv::Mat dst(d.outHeight, d.outWidth, CV_8UC2, out);
        cv::cvtColor(scaled, dst, cv::COLOR_BGR2BGR565);
        return 0;
    }
    return -1;
}

// ---- Overlay ----------------------------------------------------------------

void overlay_enable(void) {
    const CamDevices *dev = camDevices();
    std::string fb0 = boardDev("/dev/fb0"), fb1 = boardDev("/dev/fb1");
    int fd0 = dev->fbOpen(fb0.c_str());
    if (fd0 < 0) {
        FC_LOG("Unable to open %s", "/dev/fb0");
        return;
    }
    FbInfo info;
    int r = dev->fbGetInfo(fd0, &info);
    dev->fbClose(fd0);
    if (r != 0)
        return;
    int fd1 = dev->fbOpen(fb1.c_str());
    if (fd1 < 0) {
        FC_LOG("Unable to open %s", "/dev/fb1");
        return;
    }
    if (dev->fbSetSize(fd1, info.xres, info.yres, info.bpp) != 0)
        FC_LOG("Set FB var info failed (%s)", "/dev/fb1");
    dev->fbUnblank(fd1);
    dev->fbClose(fd1);
}

void ColorCameraStart(void) {
    overlay_enable();
    const CamDevices *dev = camDevices();
    std::string fb0 = boardDev("/dev/fb0");
    int fd = dev->fbOpen(fb0.c_str());
    if (fd >= 0) {
        if (dev->fbSetGlobalAlpha(fd, 1, 255) != 0)
            FC_LOG("Set global alpha failed");
        if (dev->fbSetColorKey(fd, 1, 0xFF00FF) != 0)
            FC_LOG("Set colour key failed");
        dev->fbClose(fd);
    }
    printf("cam thread start \n");
}

// ---- Capture thread ---------------------------------------------------------

namespace {

_v4l2Config cameraConfig(bool colour, int ipuFd) {
    _v4l2Config c;
    memset(&c, 0, sizeof c);
    c.devicePath = colour ? "/dev/video1" : "/dev/video0";
    c.input = 1;
    c.pixelFormat = PIX_YU12;
    c.frameRate = 15;
    c.captureMode = colour ? 1 : 2;
    c.cropWidth = c.fmtWidth = colour ? 1024 : 1280;
    c.cropHeight = c.fmtHeight = 720;
    c.fbPath = "/dev/fb1";
    c.globalAlpha = 255;
    c.mapFb = colour ? 1 : 0;
    c.ipuFd = ipuFd;
    c.view = colour ? g_Color_View == 0 : g_Color_View == 1;
    return c;
}

// Task 0 (engine image) and task 1 (preview) of one camera.
bool setUpTasks(CaptureContext *ctx, const char *name, uint8_t *previewOut, _ipuTask **engine) {
    ipuTaskDesc t0;
    memset(&t0, 0, sizeof t0);
    t0.inWidth = ctx->cfg.fmtWidth;
    t0.inHeight = ctx->cfg.fmtHeight;
    t0.inFormat = PIX_YU12;
    t0.cropW = t0.inWidth < 1024 ? t0.inWidth : 1024;
    t0.cropH = t0.inHeight < 1024 ? t0.inHeight : 1024;
    t0.cropX = (t0.inWidth - t0.cropW) / 2;
    t0.cropY = (t0.inHeight - t0.cropH) / 2;
    t0.outWidth = t0.cropH;
    t0.outHeight = t0.cropW;
    t0.outFormat = PIX_YU12;
    t0.rotate = 5;
    t0.timeout = 1000;
    FC_LOG("IPU TASK %s0 : input -> output : %dx%d -> %dx%d (%d, %d, %dx%d)", name, t0.inWidth,
           t0.inHeight, t0.outWidth, t0.outHeight, t0.cropX, t0.cropY, t0.cropW, t0.cropH);
    _ipuTask *task0 = createMxcIpuTask(ctx->cfg.ipuFd, &t0, 0, 0, 1, 1);
    if (!task0) {
        FC_LOG("init IPU TASK %s #0 failed", name);
        return false;
    }
    ipuTaskDesc t1;
    memset(&t1, 0, sizeof t1);
    t1.inWidth = t0.outWidth;
    t1.inHeight = t0.outHeight;
    t1.inFormat = PIX_YU12;
    t1.cropW = t1.inWidth;
    t1.cropH = t1.inHeight;
    t1.inPaddr = task0->task.outPaddr;
    t1.outWidth = PREVIEW_W;
    t1.outHeight = PREVIEW_H;
    t1.outFormat = PIX_RGBP;
    t1.outPaddr = (uintptr_t)previewOut;
    t1.timeout = 1000;
    FC_LOG("IPU TASK %s1 : input -> output : %dx%d -> %dx%d", name, t1.inWidth, t1.inHeight,
           t1.outWidth, t1.outHeight);
    _ipuTask *task1 = createMxcIpuTask(ctx->cfg.ipuFd, &t1, 0, 0, 0, 0);
    if (!task1) {
        FC_LOG("init IPU TASK %s #1 failed", name);
        setIpuTasks(ctx, 1, task0, nullptr);
        return false;
    }
    setIpuTasks(ctx, 2, task0, task1);
    *engine = task0;
    return true;
}

} // namespace

void *captureLoop(void *arg) {
    FACEA *f = (FACEA *)arg;
    const CamDevices *dev = camDevices();
    printf("\n>>>>>>>>>>>>>>>>>>>>>>>>>> [FACEA] Capture Loop >>>>>>>>>>>>>>>>>>>>\n");
    fflush(stdout);
    overlay_enable();
    int ipu = dev->ipuOpen();
    if (ipu < 0) {
        FC_LOG("failed to open IPU");
        return nullptr;
    }
    bool ok = false;
    do {
        printf("init RGB capture device\n");
        _v4l2Config rgb = cameraConfig(true, ipu);
        ctxRGB = initMxcVideoCapture(&rgb);
        if (!ctxRGB) {
            FC_LOG("initMxcVideoCapture() for RGB failed");
            break;
        }
        FC_LOG(".... %ld", (long)getFBPhysAddress(ctxRGB));
        if (!ctxRGB->fbMap || ctxRGB->fbMapSize < (size_t)PREVIEW_OFFSET + PREVIEW_W * PREVIEW_H * 2) {
            FC_LOG("init IPU TASK RGB #1 failed (framebuffer too small)");
            break;
        }
        if (!setUpTasks(ctxRGB, "RGB", ctxRGB->fbMap + PREVIEW_OFFSET, &taskRGB))
            break;
        printf("init IR capture device\n");
        _v4l2Config ir = cameraConfig(false, ipu);
        ctxIR = initMxcVideoCapture(&ir);
        if (!ctxIR) {
            FC_LOG("initMxcVideoCapture() for IR failed");
            break;
        }
        // The infrared preview goes to the same overlay area as the colour one.
        if (!setUpTasks(ctxIR, "IR", ctxRGB->fbMap + PREVIEW_OFFSET, &taskIR))
            break;
        if (startMxcVideoCapture(ctxRGB) != 0) {
            FC_LOG("startMxcVideoCapture() for RGB failed");
            break;
        }
        if (startMxcVideoCapture(ctxIR) != 0) {
            FC_LOG("startMxcVideoCapture() for IR failed");
            break;
        }
        ok = true;
    } while (0);

    if (ok) {
        ColorCameraStart();
        {
            std::lock_guard<std::mutex> hold(g_previewLock);
            g_Color_mapped = ctxRGB->fbMap + PREVIEW_OFFSET;
        }
        sleep_ir_i2c2(1);
        initFaceAlgo(0, 0, 0, nullptr);
        int mode = 1;
        bool capturing = true;
        while (*f->running) {
            // Nothing on the terminal sets capturePause; a set word is waited
            // out with a pause per check instead of a spin.
            while (fc_get(&sCommon::capturePause) != 0 && *f->running)
                fc_sleepMs(10);
            int m = fc_get(&sCommon::camOpMode);
            bool capture = false;
            if (m == mode) {
                if (capturing)
                    capture = true;
                else {
                    fc_sleepMs(100);
                    fc_set(&sCommon::camOpModeStatus, m);
                }
            } else if (m == 1) {
                fc_sleepMs(50);
                sleep_ir_i2c2(1);
                fc_sleepMs(50);
                mode = 1;
                capture = true;
            } else {
                mode = m;
                sleep_ir_i2c2(m);
                fc_sleepMs(50);
                capturing = false;
                fc_sleepMs(100);
                fc_set(&sCommon::camOpModeStatus, m);
            }
            if (!capture)
                continue;
            set_DayNight_FbView(ctxIR, ctxRGB);
            int rc = doCapture(ctxRGB);
            int ri = doCapture(ctxIR);
            capturing = true;
            if (rc != 0 || ri != 0)
                continue;
            int value = 0;
            if (sem_getvalue(&g_semDetectionLoop, &value) == 0 && value == 0)
                sem_post(&g_semDetectionLoop);
            if (fc_get(&sCommon::previewCopyFlag) == 0) {
                cvImageTemp = cv::Mat(PREVIEW_H - 1, PREVIEW_W, CV_8UC2, g_Color_mapped,
                                      PREVIEW_W * 2);
                fc_set(&sCommon::previewCopyFlag, 1);
            }
            fc_set(&sCommon::camOpModeStatus, mode);
        }
        // The detection and recognition threads may still be reading a frame.
        while (!g_frameReadersDone)
            fc_sleepMs(5);
    }
    {
        // No thread may still be copying the preview when its map goes.
        std::lock_guard<std::mutex> hold(g_previewLock);
        g_Color_mapped = nullptr;
    }
    if (ctxIR) {
        stopMxcVideoCapture(ctxIR);
        uninitMxcVideoCapture(ctxIR);
        ctxIR = nullptr;
    }
    if (ctxRGB) {
        stopMxcVideoCapture(ctxRGB);
        uninitMxcVideoCapture(ctxRGB);
        ctxRGB = nullptr;
    }
    taskRGB = taskIR = nullptr;
    dev->ipuClose(ipu);
    // The semaphore is destroyed by facea_Stop once every thread is joined.
    return nullptr;
}

// ---- Rectangles on the preview (kept for diagnostics) -----------------------

void dispDrawHLine(uint16_t *buffer, int x0, int x1, int y, uint16_t colour) {
    if (x0 > x1) {
        int t = x0;
        x0 = x1;
        x1 = t;
    }
    for (int x = x0; x <= x1; x++)
        buffer[y * PREVIEW_W + x] = colour;
}

void dispDrawVLine(uint16_t *buffer, int x, int y0, int y1, uint16_t colour) {
    if (y0 > y1) {
        int t = y0;
        y0 = y1;
        y1 = t;
    }
    for (int y = y0; y <= y1; y++)
        buffer[y * PREVIEW_W + x] = colour;
}

void dispDrawRect(uint16_t *buffer, int x0, int y0, int x1, int y1, uint16_t colour) {
    dispDrawHLine(buffer, x0, x1, y0, colour);
    dispDrawHLine(buffer, x0, x1, y1, colour);
    dispDrawVLine(buffer, x0, y0, y1, colour);
    dispDrawVLine(buffer, x1, y0, y1, colour);
}

void drawRectToFb(const int box[4], uint16_t colour) {
    std::lock_guard<std::mutex> hold(g_previewLock);
    if (!g_Color_mapped)
        return;
    int x0 = box[0] < 1 ? 1 : box[0] > 479 ? 479 : box[0];
    int y0 = box[1] < 0 ? 0 : box[1] > 681 ? 681 : box[1];
    int x1 = box[0] + box[2] > 478 ? 478 : box[0] + box[2];
    int y1 = box[1] + box[3] > 680 ? 680 : box[1] + box[3];
    if (x1 < x0 || y1 < y0)
        return;
    dispDrawRect((uint16_t *)(void *)g_Color_mapped, x0, y0, x1, y1, colour);
}

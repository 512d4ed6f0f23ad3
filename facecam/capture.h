// Camera capture, the image processing tasks and the preview overlay.
//
// Both cameras deliver planar YUV 4:2:0 frames. Task 0 of a camera crops the
// frame centrally (at most 1024 x 1024) and turns it (90 degrees right with a
// vertical flip) into the 720 x 1024 engine image; task 1 scales the engine
// image into the 480 x 682 RGB565 preview at row 59 of the overlay. The
// cameras and framebuffers are reached through a device back end (V4L2 and
// fbdev on the board, files under TERM_ROOT on the host) chosen in one place;
// the tasks run in software on both.
#pragma once
#include <mutex>
#include <stddef.h>
#include <stdint.h>

#include <opencv2/core.hpp>

#define FOURCC(a, b, c, d) \
    ((uint32_t)(a) | ((uint32_t)(b) << 8) | ((uint32_t)(c) << 16) | ((uint32_t)(d) << 24))
#define PIX_YU12 FOURCC('Y', 'U', '1', '2')
#define PIX_RGBP FOURCC('R', 'G', 'B', 'P')

#define ENGINE_W 720
#define ENGINE_H 1024
#define PREVIEW_W 480
#define PREVIEW_H 682
#define PREVIEW_OFFSET 56640  // row 59 of a 960-byte-per-line screen
#define CAPTURE_BUFFERS 3

typedef struct _v4l2Config {
    const char *devicePath;
    int input;
    uint32_t pixelFormat;
    int frameRate;
    int captureMode;
    int cropWidth, cropHeight;
    int fmtWidth, fmtHeight;
    int cropTop, cropLeft;
    int border;
    int rotation;
    const char *fbPath;
    int globalAlpha;
    int mapFb;
    int ipuFd;
    int view;
} _v4l2Config;

typedef struct ipuTaskDesc {
    int inWidth, inHeight;
    uint32_t inFormat;
    int cropX, cropY, cropW, cropH;
    uintptr_t inPaddr;
    int outWidth, outHeight;
    uint32_t outFormat;
    int rotate;  // 5: 90 degrees right with vertical flip
    uintptr_t outPaddr;
    int timeout;
} ipuTaskDesc;

typedef struct _ipuTask {
    ipuTaskDesc task;
    int ipuFd;
    size_t inSize, outSize;
    uint8_t *inMap, *outMap;
} _ipuTask;

typedef struct FbInfo {
    int xres, yres, xresVirtual, yresVirtual, bpp;
    int lineLength;
    unsigned long physAddr;
} FbInfo;

typedef struct CaptureBuffer {
    size_t length;
    size_t offset;
    uint8_t *map;
} CaptureBuffer;

typedef struct CaptureContext {
    _v4l2Config cfg;
    int fd;
    int fbFd;
    FbInfo fb;
    uint8_t *fbMap;
    size_t fbMapSize;
    int lineLength;
    CaptureBuffer buffers[CAPTURE_BUFFERS];
    _ipuTask *tasks[4];
    int taskCount;
    int view;
    int fbOpened;
    void *host;  // host back end state
} CaptureContext;

// The device back end of the capture thread.
struct CamDevices {
    // 0, or the negative set-up result of initMxcVideoCapture.
    int (*openCamera)(CaptureContext *ctx);
    int (*startCamera)(CaptureContext *ctx);
    int (*stopCamera)(CaptureContext *ctx);
    void (*closeCamera)(CaptureContext *ctx);
    // One frame: its buffer index; -1 when none could be taken.
    int (*dequeue)(CaptureContext *ctx, int *index);
    int (*requeue)(CaptureContext *ctx, int index);
    // Framebuffers: open (fd or -1), information, map, unmap, close.
    int (*fbOpen)(const char *path);
    int (*fbGetInfo)(int fd, FbInfo *info);
    int (*fbSetSize)(int fd, int xres, int yres, int bpp);
    int (*fbUnblank)(int fd);
    uint8_t *(*fbMap)(int fd, size_t size);
    void (*fbUnmap)(uint8_t *map, size_t size);
    void (*fbClose)(int fd);
    int (*fbSetGlobalAlpha)(int fd, int enable, int alpha);
    int (*fbSetColorKey)(int fd, int enable, uint32_t key);
    // The image processing unit: open (fd or -1) and close.
    int (*ipuOpen)(void);
    void (*ipuClose)(int fd);
};

const CamDevices *camDevicesBoard(void);
const CamDevices *camDevicesHost(void);
// The back end in use: chosen once by host mode.
const CamDevices *camDevices(void);

extern CaptureContext *ctxRGB, *ctxIR;
extern _ipuTask *taskRGB, *taskIR;
extern uint8_t *g_Color_mapped;
// Held while the colour preview is read or its map is set or cleared.
extern std::mutex g_previewLock;
extern cv::Mat cvImageTemp;

CaptureContext *initMxcVideoCapture(const _v4l2Config *config);
int startMxcVideoCapture(CaptureContext *ctx);
int stopMxcVideoCapture(CaptureContext *ctx);
int uninitMxcVideoCapture(CaptureContext *ctx);
int doCapture(CaptureContext *ctx);
_ipuTask *createMxcIpuTask(int ipuFd, const ipuTaskDesc *task, int allocIn, int mapIn,
                           int allocOut, int mapOut);
int setIpuTasks(CaptureContext *ctx, int count, _ipuTask *t0, _ipuTask *t1);
ipuTaskDesc *getIpuTask(_ipuTask *t);
uint8_t *getMxcIpuTaskOutputAddress(_ipuTask *t);
void getMxcIpuTaskOutputSize(_ipuTask *t, int *width, int *height);
unsigned long getFBPhysAddress(CaptureContext *ctx);
uint8_t *getFBAddress(CaptureContext *ctx);
void set_DayNight_FbView(CaptureContext *ir, CaptureContext *color);
void overlay_enable(void);
void ColorCameraStart(void);
void *captureLoop(void *arg);
// Runs one task on its input (the software image pipeline). 0 or -1.
int runIpuTask(_ipuTask *t);
int bitsPerPixel(uint32_t fourcc);

void drawRectToFb(const int box[4], uint16_t colour);
void dispDrawRect(uint16_t *buffer, int x0, int y0, int x1, int y1, uint16_t colour);
void dispDrawHLine(uint16_t *buffer, int x0, int x1, int y, uint16_t colour);
void dispDrawVLine(uint16_t *buffer, int x, int y0, int y1, uint16_t colour);

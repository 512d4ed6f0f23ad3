// The recognition and enrolment processes run by the recognition dispatch,
// and what they share with the detection and thumbnail threads: the current
// engine frames, the box mapping onto the preview and the photo crops.
#pragma once
#include <stdint.h>

#include <atomic>
#include <mutex>
#include <string>

#include <opencv2/core.hpp>

#include "RecognitionAPI.h"
#include "facecam.h"
#include "term/rec_face.h"

// Free bytes of the face block that the daemon keeps for itself: the full
// templates path of the last enrolment (the 32 bytes at 140 hold the photo).
#define FB_OFF_TEMPLATES_PATH 172
#define FB_TEMPLATES_PATH_MAX 96
#define FB_OFF_ENROLL_BASE 332
#define FB_ENROLL_BASE_MAX 64
#define THUMB_MODE3_PATH "/home/thumbnail.jpg"
#define FAILFACE_PATH "/home/failface.jpg"

// The engine frames of the pass (outputs of each camera's first task).
extern std::atomic<uint8_t *> pColoryuv;
extern std::atomic<uint8_t *> pIRyuv;

// The last reported match, for the thumbnail thread.
extern std::mutex thumbMutex;
extern int32_t thumbResult[6];
extern cv::Mat cvImageColor;

struct FaceBox {
    int x, y, w, h;
};

// The engine box on the 480 x 682 preview, in single precision.
FaceBox fe_mapBox(int x, int y, int w, int h);
// The preview box widened by 80 pixels on each side and clipped to the image.
// Width or height 0 or less when nothing of it lies in the image.
FaceBox fe_cropBox(int x, int y, int w, int h, int cols, int rows);
// The colour preview of the overlay as an 8-bit BGR image (a copy); empty
// when there is no preview.
cv::Mat fe_previewBgr(void);
// Writes the widened crop of the engine box out of an 8-bit BGR image as
// JPEG (quality 97 with high, else 90) to a board path, synced. 1, or 0
// when nothing was written.
int saveCropImage(const cv::Mat &image, const int box[4], const char *path, int high);
// 1202 with p1 1 to term_main on mtype 100.
int fe_sendFaceResult(uint8_t p2, int len, const void *data);
// A box record for 1401 / 1402: the mapped box and zeros.
tResult fe_boxRecord(const _FaceRecognitionInfo &r);
// Whether a name may be joined to a folder: relative, no "." or ".." part,
// only letters, digits and "._-/", at most max characters.
bool fe_safeRelativeName(const char *name, size_t max);
// Whole-text copy of a fixed field of the shared block.
std::string fe_fieldText(const char *field, size_t size);

bool sortCompareFunc(const _FaceRecognitionInfo &a, const _FaceRecognitionInfo &b);
int face_recog_process(FACEA *f, uint32_t word);
int face_enroll_process(FACEA *f, uint32_t word);

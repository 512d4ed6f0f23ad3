// The recognition process: each frame handed over by the detection thread is
// searched for faces; the largest face at similarity 70 or more is reported
// to term_main with 1202, faces not good enough yet keep their box on the
// preview (1402), and the fail-face timer and the door bell take photos.
#include <fcntl.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "capture.h"
#include "faceengine.h"
#include "faceprocess.h"
#include "term/board.h"
#include "term/codes.h"
#include "term/msgq.h"
#include "term/shm.h"
#include "term/userdir.h"

std::atomic<uint8_t *> pColoryuv{nullptr};
std::atomic<uint8_t *> pIRyuv{nullptr};
std::mutex thumbMutex;
int32_t thumbResult[6];
cv::Mat cvImageColor;

#define CANDIDATE_SIMILARITY 70

FaceBox fe_mapBox(int x, int y, int w, int h) {
    FaceBox b;
    b.x = (int)(0.67f * (float)x - 8.0f);
    int y1 = (int)(0.78f * (float)y - 59.0f);
    b.y = y1 - (int)(0.12f * (float)y1) - 8;
    b.w = (int)(0.67f * (float)w + 16.0f);
    b.h = (int)(0.78f * (float)h + 16.0f);
    return b;
}

FaceBox fe_cropBox(int x, int y, int w, int h, int cols, int rows) {
    FaceBox b;
    b.x = std::max(0, (int)(0.67f * (float)x - 88.0f));
    int y1 = (int)(0.78f * (float)y - 59.0f);
    b.y = std::max(0, y1 - (int)(0.12f * (float)y1) - 88);
    b.w = std::min((int)(0.67f * (float)w + 176.0f), cols - b.x);
    b.h = std::min((int)(0.78f * (float)h + 176.0f), rows - b.y);
    return b;
}

cv::Mat fe_previewBgr(void) {
    std::lock_guard<std::mutex> hold(g_previewLock);
    uint8_t *fb = g_Color_mapped;
    if (!fb)
        return cv::Mat();
    cv::Mat view(PREVIEW_H - 1, PREVIEW_W, CV_8UC2, fb, PREVIEW_W * 2);
    cv::Mat bgr;
    cv::cvtColor(view, bgr, cv::COLOR_BGR5652BGR);
    return bgr;
}

int saveCropImage(const cv::Mat &image, const int box[4], const char *path, int high) {
    if (image.empty() || !path)
        return 0;
    FaceBox c = fe_cropBox(box[0], box[1], box[2], box[3], image.cols, image.rows);
    if (c.w <= 0 || c.h <= 0 || c.x >= image.cols || c.y >= image.rows) {
        FC_LOG("FACE:ERR-face box outside the image, no photo %s", path);
        return 0;
    }
    std::string file = board_pathS(path);
    std::vector<int> params = {cv::IMWRITE_JPEG_QUALITY, high ? 97 : 90};
    try {
        if (!cv::imwrite(file, image(cv::Rect(c.x, c.y, c.w, c.h)), params)) {
            FC_LOG("FACE:ERR-cannot write %s", path);
            return 0;
        }
    } catch (const cv::Exception &e) {
        FC_LOG("Exception converting image to jpg format: %s", e.what());
        return 0;
    }
    // The file is flushed by itself rather than by a sync of every disk.
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return 1;
}

int fe_sendFaceResult(uint8_t p2, int len, const void *data) {
    return global_msgQSendCmd_toServer(MSGQ_ID_AUTH, MQ_AUTH_FACE, 1, p2, (uint16_t)len, data);
}

tResult fe_boxRecord(const _FaceRecognitionInfo &r) {
    tResult t;
    memset(&t, 0, sizeof t);
    FaceBox b = fe_mapBox(r.x, r.y, r.width, r.height);
    t.x = b.x;
    t.y = b.y;
    t.w = b.w;
    t.h = b.h;
    return t;
}

bool fe_safeRelativeName(const char *name, size_t max) {
    if (!name || !name[0] || name[0] == '/')
        return false;
    size_t n = strnlen(name, max + 1);
    if (n > max)
        return false;
    size_t partStart = 0;
    for (size_t i = 0; i <= n; i++) {
        char ch = i < n ? name[i] : '/';
        if (ch == '/') {
            std::string part(name + partStart, i - partStart);
            if (part.empty() || part == "." || part == "..")
                return false;
            partStart = i + 1;
            continue;
        }
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                  ch == '.' || ch == '_' || ch == '-';
        if (!ok)
            return false;
    }
    return true;
}

std::string fe_fieldText(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

bool sortCompareFunc(const _FaceRecognitionInfo &a, const _FaceRecognitionInfo &b) {
    return (long)a.width * a.height > (long)b.width * b.height;
}

namespace {

void setField(char *field, size_t size, const std::string &text) {
    memset(field, 0, size);
    memcpy(field, text.data(), std::min(text.size(), size - 1));
}

void sendBox(int n, int i, const _FaceRecognitionInfo &r) {
    tResult t = fe_boxRecord(r);
    msgQSendCmd_faceCamera(MQ_MCAM_FACE_BOX, (uint8_t)n, (uint8_t)i, sizeof t, &t);
}

// Detection again on the colour frame: its face 0 replaces the kept record
// and its box goes to the preview.
void redetect(int n, int i, _FaceRecognitionInfo &kept) {
    uint8_t *color = pColoryuv;
    if (color && RecognitionAPI_recognize(color, FR_MODE_DETECT, 1) >= 1)
        RecognitionAPI_getFaceRecognitionInfo(&kept, 0);
    sendBox(n, i, kept);
}

int boxOf(const _FaceRecognitionInfo &r, int box[4]) {
    box[0] = r.x;
    box[1] = r.y;
    box[2] = r.width;
    box[3] = r.height;
    return 0;
}

} // namespace

// A held face that the camera has not seen for this long has left: when it
// comes back it is a new showing, not a repeat.
#define HELD_FACE_GONE_MS 300

static int64_t monoMs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

int face_recog_process(FACEA *f, uint32_t word) {
    sCommon *c = fc_common();
    faceaBlock *fb = fc_faceBlock();
    if (!c || !fb)
        return 0;
    fc_set(&sCommon::previewCopyFlag, 0);
    int noFace = 0;
    int64_t noFaceSince = -1;
    // A fail-face count left from an earlier run is timed from this start.
    time_t failStart = board_time();
    bool closedLogged = false;
    std::vector<_FaceRecognitionInfo> candidates;

    while (*f->running && (word & FCMD_MODE_RECOG)) {
        bool changed = false;
        while (!recognitionRequest) {
            fc_sleepMs(10);
            if ((sm_faceaGetCmd() & 0x20000ffu) != word || !*f->running) {
                changed = true;
                break;
            }
        }
        if (changed)
            break;
        fc_sleepMs(10);

        // While term_main waits for the thumbnail of the last match, a new
        // match would replace the name and box it is being written from.
        if (sm_ld32(&fb->thumbRequest) == 1 && sm_ld32(&fb->thumbBusy) == 1) {
            fc_sleepMs(10);
            if ((sm_faceaGetCmd() & 0x20000ffu) != word)
                break;
            continue;
        }
        if (fc_get(&sCommon::recogHold) == 2 || fc_get(&sCommon::recogPending) == 1) {
            fe_clearRequest();
            word = sm_faceaGetCmd() & 0x20000ffu;
            continue;
        }
        uint8_t *frame = fc_get(&sCommon::recogCamera) != 0 ? pIRyuv.load() : pColoryuv.load();
        int n = frame ? RecognitionAPI_recognize(frame, FR_MODE_IDENTIFY, 1) : 0;
        if (n < 0 && !closedLogged) {
            FC_LOG("FACE:ERR-recognition on a closed face engine (%d)", n);
            closedLogged = true;
        }
        if (n < 1) {
            int64_t now = monoMs();
            if (noFaceSince < 0)
                noFaceSince = now;
            // The repeat suppression holds one person while they stay in
            // front of the camera; once gone they are reported again.
            if (now - noFaceSince >= HELD_FACE_GONE_MS && c->lastRecogUid[0] &&
                fc_get(&sCommon::recogHold) == 1)
                memset(c->lastRecogUid, 0, sizeof c->lastRecogUid);
            if (++noFace >= 30) {
                noFace = 0;
                sm_st32(&fb->failFaceCount, 0);
            }
            fc_set(&sCommon::previewCopyFlag, 0);
            if ((sm_faceaGetCmd() & 0x20000ffu) != word)
                break;
            continue;
        }
        closedLogged = false;
        noFaceSince = -1;
        candidates.clear();

        // Every record of the pass is copied before any re-detection, which
        // replaces the engine's records of this pass.
        std::vector<_FaceRecognitionInfo> faces((size_t)n);
        for (int i = 0; i < n; i++) {
            memset(&faces[(size_t)i], 0, sizeof faces[(size_t)i]);
            RecognitionAPI_getFaceRecognitionInfo(&faces[(size_t)i], i);
        }
        _FaceRecognitionInfo kept;
        memset(&kept, 0, sizeof kept);
        int failSeconds = fb->failFaceSeconds;
        for (int i = 0; i < n; i++) {
            kept = faces[(size_t)i];
            const _FaceRecognitionInfo rec = faces[(size_t)i];
            if (failSeconds != 0) {
                int32_t count = sm_ld32(&fb->failFaceCount);
                if (rec.quality > 30) {
                    sm_st32(&fb->failFaceCount, ++count);
                    if (count == 1)
                        failStart = board_time();
                }
                if (count > 0 && (long)difftime(board_time(), failStart) >= failSeconds) {
                    int box[4];
                    boxOf(rec, box);
                    saveCropImage(fe_previewBgr(), box, FAILFACE_PATH, 0);
                    fe_sendFaceResult(2, 0, nullptr);
                    sm_st32(&fb->failFaceCount, 0);
                    break;
                }
            }
            if (rec.similarity < CANDIDATE_SIMILARITY) {
                if (rec.quality > 50)
                    redetect(n, i, kept);
                if (fb->deviceOption == 0 && fc_get(&sCommon::doorRing) != 0) {
                    char name[80] = {0};
                    if (file_generateFilename4Temp(name, sizeof name) == 1) {
                        setField(fb->thumbName, sizeof fb->thumbName, name);
                        int box[4];
                        boxOf(kept, box);
                        std::string path = std::string(TEMP_PHOTO_ROOT) + "/" + name;
                        saveCropImage(fe_previewBgr(), box, path.c_str(), 0);
                        fe_sendFaceResult(3, 0, nullptr);
                    } else {
                        FC_LOG("FACE:ERR-no door-bell photo name");
                    }
                    fc_set(&sCommon::doorRing, 0);
                }
            } else {
                candidates.push_back(kept);
                if (rec.similarity > CANDIDATE_SIMILARITY && rec.similarity < f->threshold)
                    redetect(n, i, kept);
            }
        }
        if (candidates.empty()) {
            fc_set(&sCommon::previewCopyFlag, 0);
            if ((sm_faceaGetCmd() & 0x20000ffu) != word)
                break;
            continue;
        }
        std::sort(candidates.begin(), candidates.end(), sortCompareFunc);
        const _FaceRecognitionInfo &best = candidates[0];
        // The preview of the match, taken now: the thumbnail shows this face
        // even when the camera has moved on by the time it is written.
        cv::Mat preview = fe_previewBgr();
        {
            std::lock_guard<std::mutex> lock(thumbMutex);
            cvImageColor = preview;
        }
        setField(c->recogUid, sizeof c->recogUid, best.name);
        fc_set(&sCommon::recogState, 0);
        fc_set(&sCommon::previewCopyFlag, 0);

        int mode = sm_getFlagRecogMode();
        bool report = true;
        if (mode == 0 || mode == 1) {
            std::string uid = fe_fieldText(c->recogUid, sizeof c->recogUid);
            // Repeat suppression compares the whole ids.
            if (fc_get(&sCommon::recogHold) == 1 &&
                (uid.empty() || uid == fe_fieldText(c->lastRecogUid, sizeof c->lastRecogUid)))
                report = false;
            else if (fb->thumbMode == 3) {
                setField(fb->thumbName, sizeof fb->thumbName, THUMB_MODE3_PATH);
                int box[4];
                boxOf(kept, box);
                saveCropImage(preview, box, THUMB_MODE3_PATH, 0);
                fc_sleepMs(10);
            } else {
                char name[80] = {0};
                if (file_generateFilename4Thumb(name, sizeof name) == 1)
                    setField(fb->thumbName, sizeof fb->thumbName, name);
                else
                    FC_LOG("FACE:ERR-no thumbnail name");
                std::lock_guard<std::mutex> lock(thumbMutex);
                thumbResult[0] = best.x;
                thumbResult[1] = best.y;
                thumbResult[2] = best.width;
                thumbResult[3] = best.height;
                thumbResult[4] = best.eyeDistance;
                thumbResult[5] = best.roll;
            }
        }
        if (!report) {
            if ((sm_faceaGetCmd() & 0x20000ffu) != word)
                break;
            continue;
        }
        int32_t similarity = best.similarity;
        fe_sendFaceResult(1, 4, &similarity);
        memcpy(c->lastRecogUid, c->recogUid, sizeof c->lastRecogUid);
        if (recognitionRequest) {
            pthread_mutex_lock(&recogSignalMutex);
            recognitionRequest = 0;
            pthread_mutex_unlock(&recogSignalMutex);
        }
        word = sm_faceaGetCmd() & 0x20000ffu;
    }
    return 0;
}

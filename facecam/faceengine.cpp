// The face engine wrapper: opening and closing the engine on its galleries,
// the recognition threshold and the person operations; the detection,
// recognition dispatch and thumbnail threads.
#include "faceengine.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "RecognitionAPI.h"
#include "capture.h"
#include "faceprocess.h"
#include "term/board.h"
#include "term/codes.h"
#include "term/msgq.h"
#include "term/shm.h"
#include "term/sysutil.h"
#include "term/userdir.h"


std::atomic<uint8_t> releaseAlgo{0};
std::atomic<uint8_t> recognitionRequest{0};
pthread_mutex_t initSignalMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t recogSignalMutex = PTHREAD_MUTEX_INITIALIZER;
const int32_t faceThresholdValue[3] = {86, 87, 88};

void fe_clearRequest(void) {
    if (recognitionRequest) {
        pthread_mutex_lock(&recogSignalMutex);
        recognitionRequest = 0;
        pthread_mutex_unlock(&recogSignalMutex);
        fc_sleepMs(100);
    }
}

static std::string galleryFor(int perUser, int code, const char *uid) {
    if (code == MQ_MCAM_FACE_ENROLL_START)
        return perUser == 1 ? GALLERY_SCRATCH : GALLERY_1TON;
    if (perUser == 1 && uid) {
        char folder[USER_FOLDER_MAX + 1];
        if (file_generateFilePath4User(folder, sizeof folder, uid, USER_ID_MAX) < 0) {
            FC_LOG("FACE:ERR-per-user gallery refused for an invalid user id");
            return "";
        }
        return std::string(USER_ROOT) + "/" + folder + "/" + GALLERY_PER_USER_NAME;
    }
    return GALLERY_1TON;
}

void initFaceAlgo(int spare, int perUser, int code, const char *uid) {
    (void)spare;
    pthread_mutex_lock(&initSignalMutex);
    cpuSetspeed792000();
    std::string gallery = galleryFor(perUser, code, uid);
    if (fc_get(&sCommon::recogHold))
        fc_set(&sCommon::recogHold, 0);
    if (sCommon *c = fc_common())
        memset(c->lastRecogUid, 0, sizeof c->lastRecogUid);
    if (releaseAlgo == 0) {
        if (RecognitionAPI_release() == 0)
            releaseAlgo = 1;
        else
            RecognitionAPI_release();
        fc_sleepMs(100);
    }
    std::string path = board_pathS(gallery);
    int r = gallery.empty() ? -1 : RecognitionAPI_initialize(ENGINE_W, ENGINE_H, 0, path.c_str(), 10);
    if (r != 0 && !gallery.empty())
        r = RecognitionAPI_initialize(ENGINE_W, ENGINE_H, 0, path.c_str(), 10);
    if (r != 0) {
        FC_LOG("FACE:ERR-face engine cannot be opened on %s (%d)", gallery.c_str(), r);
        msgQSendCmd_faceCamera(MQ_MCAM_ENGINE_FAIL, 0, 0, 0, nullptr);
        pthread_mutex_unlock(&initSignalMutex);
        return;
    }
    releaseAlgo = 0;
    int opt = fc_get(&sCommon::engineOptValue);
    RecognitionAPI_setOptions(3, opt >= 1 && opt <= 40 ? opt : 15);
    RecognitionAPI_setOptions(0, 2);
    RecognitionAPI_setOptions(12, 32);
    RecognitionAPI_setOptions(9, 15);
    RecognitionAPI_setOptions(10, 1);
    RecognitionAPI_setOptions(14, 30);
    pthread_mutex_unlock(&initSignalMutex);
}

void releaseFaceAlgo(void) {
    for (int i = 0; i < 6 && recognitionRequest; i++) {
        fc_sleepMs(100);
        FC_LOG(" recognitionRequest == true");
    }
    // Taken as opening takes it, so a close never runs into an opening.
    pthread_mutex_lock(&initSignalMutex);
    if (releaseAlgo == 0 && RecognitionAPI_release() == 0)
        releaseAlgo = 1;
    pthread_mutex_unlock(&initSignalMutex);
    cpuferqPowersave();
    fc_sleepMs(10);
}

int initFaceEngine(FACEA *f) {
    faceaBlock *b = fc_faceBlock();
    int32_t t = 86;
    if (b && b->configValid == 1 && b->thresholdLevel < 3)
        t = faceThresholdValue[b->thresholdLevel];
    if (fc_get(&sCommon::recogCamera) == 2)
        t -= 2;
    f->threshold = t;
    FC_LOG("============ initT4FaceEngine() : threshold value = %.3f ================", (double)t);
    std::string root = board_pathS(USER_ROOT "/");
    struct stat st;
    if (stat(root.c_str(), &st) != 0)
        mkdir(root.c_str(), 0777);
    return 0;
}

int face_update_configuration(FACEA *f) {
    faceaBlock *b = fc_faceBlock();
    if (!b || b->configValid != 1)
        return 0;
    int32_t t = b->manualThreshold ? b->manualThreshold
                                   : faceThresholdValue[b->thresholdLevel < 3 ? b->thresholdLevel : 0];
    if (fc_get(&sCommon::recogCamera) == 2)
        t -= 2;
    f->threshold = t;
    printf("\n\n============ face_update_configuration() : threshold value = %.3f ================\n\n",
           (double)t);
    return 1;
}

static bool uidOk(const char *uid) { return uid && file_checkUserId(uid, USER_ID_MAX) == 0; }

static int deleteOnOpenEngine(const char *uid) {
    if (RecognitionAPI_getNumberOfTrainedFaces(uid) < 1)
        return -1;
    if (RecognitionAPI_deletePersonWithName(uid) != 0) {
        msgQSendCmd_faceCamera(MQ_MCAM_PERSON_DELETED, 0, 0, (int)strnlen(uid, 11), uid);
        return -1;
    }
    return 0;
}

int deletePersonWithName(const char *uid, int perUser) {
    if (!uidOk(uid))
        return -1;
    fe_clearRequest();
    if (releaseAlgo == 1) {
        initFaceAlgo(0, perUser, 0, uid);
        int r = deleteOnOpenEngine(uid);
        releaseFaceAlgo();
        return r;
    }
    return deleteOnOpenEngine(uid);
}

int deletePersonWithNames(const char *uid) {
    if (!uidOk(uid))
        return -1;
    fe_clearRequest();
    return deleteOnOpenEngine(uid);
}

int changePersonName(const char *oldUid, const char *newUid, int perUser) {
    if (!uidOk(oldUid) || !uidOk(newUid))
        return -1;
    initFaceAlgo(0, perUser, 0, oldUid);
    int r = RecognitionAPI_changePersonName(oldUid, newUid);
    releaseFaceAlgo();
    return r == 0 ? 0 : -1;
}

static bool writeFileAll(const std::string &path, const uint8_t *data, int len) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    bool ok = write(fd, data, (size_t)len) == len;
    return close(fd) == 0 && ok;
}

int getPersonWithName(const char *uid, int perUser) {
    if (!uidOk(uid))
        return -1;
    initFaceAlgo(0, perUser, 0, uid);
    int len = 0;
    uint8_t *data = nullptr;
    int r = RecognitionAPI_getFaceTemplatesOfPerson(uid, &len, &data);
    if (r == 0 && data && len > 0 && !writeFileAll(board_pathS(std::string("/home/") + uid), data, len))
        FC_LOG("FACE:ERR-cannot write the templates of %s", uid);
    releaseFaceAlgo();
    return r == 0 ? 0 : -1;
}

int addPersonWithName(const char *uid, int perUser) {
    FC_LOG("start");
    if (!uidOk(uid))
        return -1;
    std::string path = board_pathS(std::string(TEMP_PHOTO_ROOT) + "/" + uid);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        FC_LOG("file not found %s", path.c_str());
        return -1;
    }
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0 && data.size() < (64u << 20))
        data.insert(data.end(), buf, buf + n);
    close(fd);
    bool own = (sm_faceaGetCmd() & FCMD_RECOG_START) != FCMD_RECOG_START || perUser == 1;
    if (own)
        initFaceAlgo(0, perUser, 0, uid);
    int r = RecognitionAPI_addFaceTemplatesOfPerson(uid, (int)data.size(), data.data());
    if (r != 0)
        FC_LOG("FACE:ERR-templates of %s refused (%d)", uid, r);
    if (own)
        releaseFaceAlgo();
    FC_LOG("end");
    // term_main keeps the user only when the engine took the templates.
    return r == 0 ? 0 : -1;
}

// ---- Worker threads ---------------------------------------------------------

namespace {

void setRequest() {
    pthread_mutex_lock(&recogSignalMutex);
    recognitionRequest = 1;
    pthread_mutex_unlock(&recogSignalMutex);
}

bool enrolWord(uint32_t w) {
    return (w & 0x1000001u) == 0x1000001u || (w & 0x1000002u) == 0x1000002u;
}

} // namespace

void *detectionLoop(void *arg) {
    FACEA *f = (FACEA *)arg;
    printf("\n>>>>>>>>>>>>>>>>>>>>>>>>>> [FACEA] Detection Loop >>>>>>>>>>>>>>>>>>>>\n");
    int misses = 0;
    bool seen = false;
    while (*f->running) {
        // Timed, so a stop is seen even when no frame comes.
        struct timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        ts.tv_nsec += 200 * 1000000L;
        if (ts.tv_nsec >= 1000000000L) {
            ts.tv_sec++;
            ts.tv_nsec -= 1000000000L;
        }
        if (sem_timedwait(&g_semDetectionLoop, &ts) != 0)
            continue;
        if (!*f->running)
            break;
        uint32_t w = sm_faceaGetCmd();
        bool request = recognitionRequest;
        if (!(w & (FCMD_MODE_ENROLL | FCMD_MODE_RECOG))) {
            if (request) {
                pthread_mutex_lock(&recogSignalMutex);
                recognitionRequest = 0;
                pthread_mutex_unlock(&recogSignalMutex);
            }
            if (sm_getFlagFaceaRun() != 0)
                sm_setFlagFaceaRun(0);
            misses = 0;
            continue;
        }
        if (request)
            continue;
        pColoryuv = getMxcIpuTaskOutputAddress(taskRGB);
        pIRyuv = getMxcIpuTaskOutputAddress(taskIR);
        if (!pColoryuv) {
            FC_LOG("[FACEA] detectionLoop() : Failure to get YUV color image.");
            fc_sleepMs(1000);
            continue;
        }
        if (!pIRyuv) {
            FC_LOG("[FACEA] detectionLoop() : Failure to get YUV image.");
            fc_sleepMs(1000);
            continue;
        }
        if (w & FCMD_MODE_RECOG) {
            // The recognition process looks at the frame itself.
            setRequest();
            sm_setFlagFaceaRun(2);
            continue;
        }
        if (RecognitionAPI_recognize(pColoryuv, FR_MODE_DETECT, 1) < 1) {
            if (misses > 10)
                sm_setFlagFaceaRun(0);
            misses++;
            continue;
        }
        _FaceRecognitionInfo rec;
        memset(&rec, 0, sizeof rec);
        if (RecognitionAPI_getFaceRecognitionInfo(&rec, 0) != 0 || rec.quality < 80)
            continue;
        tResult t = fe_boxRecord(rec);
        msgQSendCmd_faceCamera(MQ_MCAM_FACE_BOX, 0, 0, sizeof t, &t);
        if (t.w >= 160 && t.w <= 290) {
            int stage = fc_get(&sCommon::faceEnrollStart);
            if (enrolWord(w) && stage == 1 && !seen) {
                global_msgQSendCmd_toServer(MSGQ_ID_FACECAM, MQ_MCAM_FACE_SEEN, 0, 1, 0, nullptr);
                seen = true;
            }
            if (stage >= 2) {
                if (enrolWord(w) && !recognitionRequest) {
                    setRequest();
                    sm_setFlagFaceaRun(2);
                }
                seen = false;
            }
            misses = 0;
        }
    }
    fc_sleepMs(1000);
    RecognitionAPI_release();
    return nullptr;
}

void *recognitionLoop(void *arg) {
    FACEA *f = (FACEA *)arg;
    printf("\n>>>>>>>>>>>>>>>>>>>>>>>>>> [FACEA] Recognition Loop >>>>>>>>>>>>>>>>>>>>\n");
    while (*f->running) {
        uint32_t w = sm_faceaGetCmd();
        if (w & FCMD_MODE_RECOG) {
            face_recog_process(f, w & 0x20000ffu);
        } else if (w & FCMD_MODE_ENROLL) {
            face_enroll_process(f, w & 0x10000ffu);
        } else {
            if (recognitionRequest) {
                pthread_mutex_lock(&recogSignalMutex);
                recognitionRequest = 0;
                pthread_mutex_unlock(&recogSignalMutex);
            }
            fc_sleepMs(10);
        }
    }
    return nullptr;
}

// One thumbnail for term_main: the crop of the last match as JPEG quality 90
// under /mnt/data/thumb, then 1404 and the handshake words of the face block.
static void writeThumbnail(faceaBlock *fb) {
    std::string name(fb->thumbName, strnlen(fb->thumbName, sizeof fb->thumbName));
    bool have = false;
    if (name == THUMB_MODE3_PATH) {
        // Thumbnail mode 3: the photo was written with the match.
        have = true;
    } else if (!fe_safeRelativeName(name.c_str(), sizeof fb->thumbName - 1)) {
        FC_LOG("FACE:ERR-thumbnail name refused: not a relative name under the thumbnail folder");
    } else {
        cv::Mat image;
        int box[4];
        {
            std::lock_guard<std::mutex> lock(thumbMutex);
            image = cvImageColor;
            memcpy(box, thumbResult, sizeof box);
        }
        std::string path = std::string(THUMB_ROOT) + "/" + name;
        have = saveCropImage(image, box, path.c_str(), 0) == 1;
    }
    fc_sleepMs(10);
    // 1404 tells term_main a photo is there to show: no photo, no 1404.
    // The handshake words are cleared either way so term_main does not wait.
    if (have)
        msgQSendCmd_faceCamera(MQ_MCAM_THUMB_DONE, 0, 0, 0, nullptr);
    // In this order: term_main waits on thumbBusy.
    sm_st32(&fb->thumbRequest, 0);
    sm_st32(&fb->thumbBusy, 0);
}

void *thumbLoop(void *arg) {
    FACEA *f = (FACEA *)arg;
    printf("\n>>>>>>>>>>>>>>>>>>>>>>>>>> [FACEA] thumbnail Loop >>>>>>>>>>>>>>>>>>>>\n");
    while (*f->running) {
        fc_sleepMs(10);
        faceaBlock *fb = fc_faceBlock();
        if (fb && (sm_faceaGetCmd() & FCMD_MODE_RECOG) && recognitionRequest &&
            sm_ld32(&fb->thumbRequest) == 1)
            writeThumbnail(fb);
    }
    return nullptr;
}

// ---- Helpers without a caller on the terminal --------------------------------

int savePersonWithName(const char *uid, char *outPath, int mode) {
    if (!uidOk(uid) || !outPath)
        return -1;
    if (mode != 4)
        initFaceAlgo(0, mode, 0, uid);
    int len = 0;
    uint8_t *data = nullptr;
    int r = RecognitionAPI_getFaceTemplatesOfPerson(uid, &len, &data);
    char folder[USER_FOLDER_MAX + 1] = {0};
    outPath[0] = 0;
    if (file_getUserFolderFromUid(folder, sizeof folder, uid, USER_ID_MAX) >= 0) {
        snprintf(outPath, SAVE_PATH_MAX, "%s/%s/%s", USER_ROOT, folder, uid);
        if (r == 0 && data && len > 0 && !writeFileAll(board_pathS(outPath), data, len))
            FC_LOG("FACE:ERR-cannot write %s", outPath);
    }
    if (mode != 4)
        releaseFaceAlgo();
    return r == 0 ? 0 : -1;
}

int convertIrValue(int v) {
    if (v <= 130)
        return 8;
    if (v <= 150)
        return 7;
    if (v <= 170)
        return 6;
    if (v <= 190)
        return 5;
    if (v <= 210)
        return 4;
    if (v <= 230)
        return 3;
    return 2;
}

void enroll_initTemplate(EnrollTemplate *t) {
    if (!t)
        return;
    t->count = 0;
    t->index = -1;
    memset(t->rsv, 0, sizeof t->rsv);
}

namespace {

// Pixels of a window darker than the mean of the 3 x 3 grid (3 pixels apart)
// around them; the grid stays inside the plane.
int darkPixels(const uint8_t *plane, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++) {
            if (x < 3 || y < 3 || x >= ENGINE_W - 3 || y >= ENGINE_H - 3)
                continue;
            int sum = 0;
            for (int dy = -3; dy <= 3; dy += 3)
                for (int dx = -3; dx <= 3; dx += 3)
                    sum += plane[(y + dy) * ENGINE_W + x + dx];
            n += plane[y * ENGINE_W + x] < sum / 9;
        }
    return n;
}

} // namespace

int LivenessDetection(_FaceRecognitionInfo record, int &frameCounter, int &score) {
    if (frameCounter < 1) {
        frameCounter = 10;
        int old = score;
        score = 3;
        return old < 0 ? 1 : 2;
    }
    const uint8_t *ir = pIRyuv;
    int x = record.x, y = record.y, w = record.width, h = record.height;
    if (ir && w > 0 && h > 0) {
        int top = y + h / 4, rows = h / 5, cols = w / 4;
        int scale = (720 / w) * (720 / w);
        int first = darkPixels(ir, x + w / 7, top, cols, rows) * scale;
        int second = darkPixels(ir, x + 3 * w / 7, top, cols, rows) * scale;
        int area = cols * rows;
        if (second < area && second > area / 2 && second > 10 * first)
            score--;
    }
    frameCounter--;
    return 2;
}

// The enrolment process: ten infrared shots under the user's id in five
// stages of two that term_main paces, the check that the face is not known
// under another id, the photos, the exported templates and, for per-user
// check users, the copy of the scratch gallery into the user's folder.
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "capture.h"
#include "faceengine.h"
#include "faceprocess.h"
#include "term/board.h"
#include "term/codes.h"
#include "term/shm.h"
#include "term/userdir.h"

namespace {

const uint32_t kWordMask = 0x10000ffu;

struct Run {
    int pass = -1;
    int shots = 0;
    int stage = 0;
    int dup = -1;
    bool started = false;    // the folders were set up in this run
    bool refused = false;    // the id cannot become a path: shots are refused
    std::string uid;
    std::string folder;
    char dupName[FR_NAME_MAX + 1] = {0};
};

void clearRequest() {
    if (recognitionRequest) {
        pthread_mutex_lock(&recogSignalMutex);
        recognitionRequest = 0;
        pthread_mutex_unlock(&recogSignalMutex);
    }
}

uint32_t refresh() { return sm_faceaGetCmd() & kWordMask; }

void clearGroup(uint32_t word) {
    if (refresh() == word && sm_faceaCmdDone(word) == 1)
        sm_faceaSetCmdAck(FCMD_ACK_DONE);
}

void putBlockText(faceaBlock *fb, size_t offset, size_t size, const std::string &text) {
    char *field = (char *)fb + offset;
    memset(field, 0, size);
    memcpy(field, text.data(), text.size() < size ? text.size() : size - 1);
}

bool writeAll(const std::string &path, const uint8_t *data, int len) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    bool ok = write(fd, data, (size_t)len) == len;
    fsync(fd);
    return close(fd) == 0 && ok;
}

// A file copy by file-system calls, through a temporary file so the target
// is whole or unchanged.
bool copyFile(const std::string &from, const std::string &to) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    std::string tmp = to + ".tmp";
    int out = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    bool ok = out >= 0;
    char buf[65536];
    ssize_t n;
    while (ok && (n = read(in, buf, sizeof buf)) > 0)
        ok = write(out, buf, (size_t)n) == n;
    close(in);
    if (out >= 0) {
        fsync(out);
        ok = close(out) == 0 && ok;
    }
    if (ok)
        ok = rename(tmp.c_str(), to.c_str()) == 0;
    if (!ok)
        unlink(tmp.c_str());
    return ok;
}

// The folders of a first start: the user's folder is created when missing.
void setUp(Run &r, faceaBlock *fb) {
    r.started = true;
    ((char *)fb)[offsetof(faceaBlock, imageName)] = 0;
    putBlockText(fb, FB_OFF_ENROLL_BASE, FB_ENROLL_BASE_MAX, USER_ROOT);
    char folder[USER_FOLDER_MAX + 1] = {0};
    if (file_generateFilePath4User(folder, sizeof folder, r.uid.c_str(), USER_ID_MAX) < 0) {
        FC_LOG("FACE:ERR-enrolment refused for an invalid user id");
        r.refused = true;
        return;
    }
    r.folder = folder;
}

// Returns 1 when the face is known under another id (dup state 1), 0 for a
// shot to take.
int duplicateCheck(Run &r, FACEA *f) {
    if (sm_getFlagRecogMode() != 0) {
        r.dup = -1;
        return 0;
    }
    if (RecognitionAPI_getNbrOfPersons() <= 0) {
        r.dup = 0;
        return 0;
    }
    int near = 0;
    for (int t = 0; t < 10; t++) {
        uint8_t *ir = pIRyuv;
        if (!ir || RecognitionAPI_recognize(ir, FR_MODE_IDENTIFY, 1) < 1)
            continue;
        _FaceRecognitionInfo rec;
        memset(&rec, 0, sizeof rec);
        RecognitionAPI_getFaceRecognitionInfo(&rec, 0);
        if (rec.similarity >= f->threshold) {
            r.dup = 1;
            memcpy(r.dupName, rec.name, sizeof r.dupName);
            return 1;
        }
        if (rec.similarity > 0) {
            if (++near == 3) {
                r.dup = 0;
                return 0;
            }
        } else {
            r.dup = 0;
        }
    }
    return 0;
}

void alreadyEnrolled(Run &r, uint32_t word) {
    clearGroup(word);
    tResult t;
    memset(&t, 0, sizeof t);
    memcpy(t.uid, r.dupName, strnlen(r.dupName, TRESULT_UID_MAX));
    FC_LOG("face already enrolled as %s", r.dupName);
    msgQSendCmd_faceCamera(MQ_MCAM_ENROLL_PROGRESS, 0, 6, sizeof t, &t);
}

// The tenth shot: templates out, the scratch gallery into the user's folder.
void finishPass(Run &r, faceaBlock *fb) {
    std::string root = board_pathS(USER_ROOT);
    if (sm_getFlagRecogMode() == 1 &&
        !copyFile(board_pathS(GALLERY_SCRATCH), root + "/" + r.folder + "/" + GALLERY_PER_USER_NAME))
        FC_LOG("FACE:ERR-per-user gallery of %s not copied", r.uid.c_str());
    int len = 0;
    uint8_t *data = nullptr;
    char folder[USER_FOLDER_MAX + 1] = {0};
    if (RecognitionAPI_getFaceTemplatesOfPerson(r.uid.c_str(), &len, &data) == 0 && data && len > 0 &&
        file_getUserFolderFromUid(folder, sizeof folder, r.uid.c_str(), USER_ID_MAX) >= 0) {
        std::string path = std::string(USER_ROOT) + "/" + folder + "/" + r.uid;
        putBlockText(fb, FB_OFF_TEMPLATES_PATH, FB_TEMPLATES_PATH_MAX, path);
        if (!writeAll(board_pathS(path), data, len))
            FC_LOG("FACE:ERR-cannot write %s", path.c_str());
    } else {
        FC_LOG("FACE:ERR-no templates of %s", r.uid.c_str());
    }
    r.stage = 5;
    r.shots = 10;
    msgQSendCmd_faceCamera(MQ_MCAM_ENROLL_PROGRESS, 0, 5, 0, nullptr);
}

void shot(Run &r, uint32_t word, faceaBlock *fb) {
    uint8_t *ir = pIRyuv;
    if (!ir || RecognitionAPI_enroll(ir) != 0)
        return;
    RecognitionAPI_finalizeEnroll(r.uid.c_str());
    _FaceRecognitionInfo rec;
    memset(&rec, 0, sizeof rec);
    uint8_t *color = pColoryuv;
    if (color && RecognitionAPI_recognize(color, FR_MODE_IDENTIFY, 1) >= 1)
        RecognitionAPI_getFaceRecognitionInfo(&rec, 0);
    if (r.shots == 0 || (fc_get(&sCommon::keepEnrolPhotos) == 1 && r.shots <= 4)) {
        std::string rel = r.folder + "/udi" + std::to_string(r.shots) + ".jpg";
        int box[4] = {rec.x, rec.y, rec.width, rec.height};
        if (saveCropImage(fe_previewBgr(), box, (std::string(USER_ROOT) + "/" + rel).c_str(), 1) &&
            r.shots == 0)
            putBlockText(fb, offsetof(faceaBlock, imageName), sizeof fb->imageName, rel);
    }
    if (r.shots == 9) {
        finishPass(r, fb);
    } else {
        r.shots++;
        r.stage = r.shots / 2;
        if (r.shots % 2 == 0)
            msgQSendCmd_faceCamera(MQ_MCAM_ENROLL_PROGRESS, 0, (uint8_t)r.stage, 0, nullptr);
    }
    if (r.shots == 10)
        r.pass = word == FCMD_ENROLL_START ? 1 : 2;
}

} // namespace

int face_enroll_process(FACEA *f, uint32_t word) {
    sCommon *c = fc_common();
    faceaBlock *fb = fc_faceBlock();
    if (!c || !fb)
        return 0;
    Run r;
    r.uid = fe_fieldText(c->recogUid, 16);
    while (*f->running && (word & FCMD_MODE_ENROLL)) {
        if (word == FCMD_ENROLL_CANCEL) {
            clearGroup(word);
            // Only the run that set this id up may delete for it: a stray
            // cancel would otherwise remove whoever recogUid last named.
            if (!r.started) {
                FC_LOG("FACE:ERR-enrolment cancel without a started enrolment, nothing deleted");
            } else if (r.uid.size() > 5 && file_checkUserId(r.uid.c_str(), USER_ID_MAX) == 0) {
                if (deletePersonWithName(r.uid.c_str(), sm_getFlagRecogMode()) == 0)
                    user_delUserFiles(r.uid.c_str());
            }
            break;
        }
        if (word == FCMD_ENROLL_COMPLETE) {
            sm_faceaSetCmdAck(FCMD_ACK_TAKEN);
            clearGroup(word);
            break;
        }
        uint32_t step = word & 0xffu;
        if (step != 1 && step != 2) {
            clearRequest();
            fc_sleepMs(10);
            word = refresh();
            continue;
        }
        if (!recognitionRequest) {
            fc_sleepMs(10);
            word = refresh();
            continue;
        }
        int stageNow = fc_get(&sCommon::faceEnrollStart);
        enum { WAIT, CHECK, SHOT, KNOWN } next = WAIT;
        if (word == FCMD_ENROLL_START && r.pass == -1) {
            r.pass = 0;
            setUp(r, fb);
            if (stageNow > r.stage + 1)
                next = CHECK;
            else
                r.dup = -1;
        } else if (word == FCMD_ENROLL_START_GLASSES && r.pass == 1) {
            r.pass = 2;
            r.shots = 0;
            r.stage = 0;
            if (stageNow > 1)
                next = r.dup == 1 ? KNOWN : SHOT;
        } else {
            if (word == FCMD_ENROLL_START_GLASSES && r.pass == -1 && !r.started)
                setUp(r, fb);
            if (r.stage + 1 >= stageNow || r.shots == 10)
                next = WAIT;
            else if (r.pass == 0 && r.shots == 0 && sm_getFlagRecogMode() == 0 && r.dup == -1)
                next = CHECK;
            else
                next = r.dup == 1 ? KNOWN : SHOT;
        }
        if (r.refused && next != WAIT) {
            next = WAIT;
        }
        if (next == CHECK)
            next = duplicateCheck(r, f) ? KNOWN : SHOT;
        if (next == KNOWN)
            alreadyEnrolled(r, word);
        else if (next == SHOT)
            shot(r, word, fb);
        clearRequest();
        word = refresh();
    }
    FC_LOG(" face_enroll(DONE) : discard enroll info...");
    clearRequest();
    return 0;
}

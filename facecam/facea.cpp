// facea_Start / facea_Stop, the shared block of the daemon, its message
// helpers and the face command thread (configuration and deletion groups).
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "capture.h"
#include "facecam.h"
#include "faceengine.h"
#include "term/board.h"
#include "term/msgq.h"
#include "term/shm.h"
#include "term/userdir.h"

FACEA facea;
sem_t g_semDetectionLoop;
std::atomic<bool> g_frameReadersDone{false};

namespace {
pthread_t g_threads[5];  // capture, detection, recognition, thumbnail, face command
}

sCommon *fc_common(void) { return facea.p2sc; }
faceaBlock *fc_faceBlock(void) { return facea.faceBlock; }

int32_t fc_get(int32_t sCommon::*field) {
    sCommon *c = facea.p2sc;
    return c ? sm_ld32(&(c->*field)) : 0;
}

void fc_set(int32_t sCommon::*field, int32_t v) {
    sCommon *c = facea.p2sc;
    if (c)
        sm_st32(&(c->*field), v);
}

void fc_sleepMs(int ms) {
    struct timespec ts = {ms / 1000, (long)(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

int msgQSendCmd_faceCamera(int cmd, uint8_t p1, uint8_t p2, int len, const void *data) {
    MsgQPacket pkt;
    msgq_make(&pkt, MSGQ_ID_FACECAM, cmd, p1, p2, (uint16_t)(len < 0 ? 0 : len > MSGQ_DATA_MAX ? MSGQ_DATA_MAX : len), data);
    return sendtoServerMsgQ(pkt);
}

int msgQSendCmd_toRs422(int cmd, uint8_t p1, uint8_t p2, int len, const void *data) {
    MsgQPacket pkt;
    msgq_make(&pkt, MSGQ_ID_IO, cmd, p1, p2, (uint16_t)(len < 0 ? 0 : len > MSGQ_DATA_MAX ? MSGQ_DATA_MAX : len), data);
    int r = sendClienttoClientMsgQ(pkt);
    usleep(10);
    return r;
}

void facea_set_cmd(int command, const uint8_t settings[6]) {
    (void)command;
    faceaBlock *b = facea.faceBlock;
    if (!b)
        return;
    b->thumbMode = settings[0];
    b->thresholdLevel = settings[1];
    b->faceOption = settings[2];
    b->deviceOption = settings[3];
    b->manualThreshold = settings[4];
    b->failFaceSeconds = settings[5] ? (uint8_t)(settings[5] + 2) : 0;
    __atomic_store_n(&b->configValid, (uint8_t)1, __ATOMIC_SEQ_CST);
}

void facea_init(int spare, int perUser, int code, const char *uid) {
    initFaceAlgo(spare, perUser, code, uid);
}

void facea_release(void) {
    releaseFaceAlgo();
    std::string scratch = board_pathS(GALLERY_SCRATCH);
    if (access(scratch.c_str(), F_OK) == 0)
        unlink(scratch.c_str());
}

int face_initSharedMemory(FACEA *f) {
    void *base = sm_getSharedMemory(nullptr, 0);
    FC_LOG("[Facea] face_initSharedMemory() : sm_getSharedMemory() returns 0x%08lx (facea->p2userTbl = %08lx)!!!!!",
           (unsigned long)(uintptr_t)base, (unsigned long)(uintptr_t)f->p2userTbl);
    if (!base)
        return -1;
    f->p2userTbl = base;
    f->p2sc = (sCommon *)base;
    f->faceBlock = (faceaBlock *)((uint8_t *)base + SHM_OFF_FACEA);
    FC_LOG("[Facea] face_initSharedMemory() : &sCommon = 0x%08lx, flagFacea = 0x%08x, flagUser = 0x%08x ",
           (unsigned long)(uintptr_t)f->p2sc, sm_ld32(&f->p2sc->flagFacea),
           sm_ld32(&f->p2sc->flagUser));
    sm_faceaInit(f->faceBlock);
    if (sm_ld32(&f->p2sc->flagFacea) != SHM_CREATION_WORD) {
        sm_st32(&f->p2sc->fCmd, 0);
        sm_st32(&f->p2sc->flagFacea, SHM_CREATION_WORD);
    }
    return 0;
}

int facea_Start(void) {
    if (sem_init(&g_semDetectionLoop, 0, 0) != 0)
        FC_LOG("mutex init error");
    facea.running = &g_running;
    g_frameReadersDone = false;
    facea.threshold = 0;
    facea.spare = 0;
    if (face_initSharedMemory(&facea) != 0) {
        printf("[Facea] Shared Memory Failure!!!!!\n");
        FC_LOG("[Facea] Shared Memory Failure!!!!!!!!!");
        return -1;
    }
    initFaceEngine(&facea);
    // The workers keep engine records, paths and image headers on their
    // stacks; 8 MiB each is plenty and leaves the 20 MiB of the board's
    // set-up to the main thread alone.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (pthread_attr_setstacksize(&attr, 8u << 20) != 0)
        FC_LOG("facea --- error in pthread_attr_setstacksize");
    void *(*const loops[5])(void *) = {captureLoop, detectionLoop, recognitionLoop, thumbLoop,
                                       faceCmd_thread};
    for (int i = 0; i < 5; i++) {
        if (pthread_create(&g_threads[i], &attr, loops[i], &facea) != 0) {
            FC_LOG("FACE(%d):ERR-Thread create failed.", i);
            g_threads[i] = 0;
        }
    }
    pthread_attr_destroy(&attr);
    return 0;
}

void cleanupThread(pthread_t *handle) {
    if (*handle) {
        if (pthread_join(*handle, nullptr) != 0)
            FC_LOG("FACE(%d):ERR-Thread join failed.", 0);
        *handle = 0;
    }
}

void facea_Stop(void) {
    // The readers of the frames first (a detection thread waiting for a frame
    // is woken so it sees the stop), then the capture thread, which frees the
    // frame buffers they read.
    for (int i = 1; i < 5; i++) {
        if (i == 1 && g_threads[1])
            sem_post(&g_semDetectionLoop);
        cleanupThread(&g_threads[i]);
    }
    g_frameReadersDone = true;
    cleanupThread(&g_threads[0]);
    // Destroyed only now that nothing waits on it any more.
    sem_destroy(&g_semDetectionLoop);
    printf("------------------------------------- facea_Stop \n");
    printf("facea_Stop  end\n");
    fflush(stdout);
}

// ---- Face command thread ----------------------------------------------------

namespace {

// The 16-byte recogUid of the common area as text; empty when unusable.
std::string recogUidText() {
    char uid[USER_ID_MAX_TEXT] = {0};
    if (facea.p2sc)
        memcpy(uid, facea.p2sc->recogUid, 16);
    return uid;
}

bool safeUid(const std::string &uid, const char *what) {
    if (file_checkUserId(uid.c_str(), USER_ID_MAX) == 0)
        return true;
    FC_LOG("FACE:ERR-%s refused for an invalid user id", what);
    return false;
}

// Copies the regular files of one folder into another, keeping their modes
// and times; the folders' names come from the validated ids.
int copyFolderFiles(const std::string &from, const std::string &to) {
    DIR *d = opendir(from.c_str());
    if (!d)
        return -1;
    int failures = 0;
    // errno tells a read error from the end of the folder.
    while (struct dirent *e = (errno = 0, readdir(d))) {
        std::string src = from + "/" + e->d_name, dst = to + "/" + e->d_name;
        struct stat st;
        if (lstat(src.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Through a temporary name, so a reader of the new folder never
        // finds a photo half written.
        std::string tmp = dst + ".part";
        int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
        int out = in < 0 ? -1
                         : open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                                st.st_mode & 07777);
        bool ok = in >= 0 && out >= 0;
        char buf[65536];
        ssize_t n;
        while (ok && (n = read(in, buf, sizeof buf)) > 0)
            ok = write(out, buf, (size_t)n) == n;
        if (in >= 0)
            close(in);
        if (out >= 0) {
            struct timespec times[2] = {st.st_atim, st.st_mtim};
            futimens(out, times);
            ok = close(out) == 0 && ok;
            if (ok)
                ok = rename(tmp.c_str(), dst.c_str()) == 0;
            if (!ok)
                unlink(tmp.c_str());
        }
        failures += !ok;
    }
    if (errno != 0) {
        FC_LOG("FACE:ERR-reading %s: %s", from.c_str(), strerror(errno));
        failures++;
    }
    closedir(d);
    return failures ? -1 : 0;
}

} // namespace

// Rename (op 0x11): the engine's person and the user's folder move to the new
// id. Both ids pass the one user-id validator before any path is built, and
// the files are copied and the old folder removed by file-system calls, never
// by cp or rm through a shell.
static int renameUser(FACEA *f) {
    char oldId[USER_ID_MAX_TEXT] = {0};
    if (f->faceBlock)
        memcpy(oldId, f->faceBlock->renameUid, 16);
    std::string newId = recogUidText();
    if (!safeUid(oldId, "rename") || !safeUid(newId, "rename"))
        return -1;
    int recogMode = sm_getFlagRecogMode();
    changePersonName(oldId, newId.c_str(), recogMode);
    char from[USER_FOLDER_MAX + 1], to[USER_FOLDER_MAX + 1];
    if (file_getUserFolderFromUid(from, sizeof from, oldId, USER_ID_MAX) < 0 ||
        file_generateFilePath4User(to, sizeof to, newId.c_str(), USER_ID_MAX) < 0)
        return -1;
    // Both ids can name one folder: its photos stay where they are.
    if (strcmp(from, to) == 0) {
        FC_LOG("[FACEA] rename into the same folder %s/%s: nothing to move", USER_ROOT, from);
        return 0;
    }
    std::string root = board_pathS(USER_ROOT);
    int r = copyFolderFiles(root + "/" + from, root + "/" + to);
    FC_LOG("[FACEA] face_delete_user() : result copy(%s/%s -> %s/%s) = %d", USER_ROOT, from,
           USER_ROOT, to, r);
    if (r == 0)
        file_deleteUserFolder(from);
    return r;
}

int face_delete_user(FACEA *f, uint32_t op) {
    std::string uid = recogUidText();
    if ((op & FCMD_GROUP_DELETE) == FCMD_DELETE_RENAME)
        return renameUser(f);
    if (!safeUid(uid, "delete"))
        return -1;
    if ((op & FCMD_GROUP_DELETE) == FCMD_DELETE_PERSON)
        return deletePersonWithName(uid.c_str(), sm_getFlagRecogMode());
    return deletePersonWithNames(uid.c_str());
}

int face_get_user(FACEA *) {
    std::string uid = recogUidText();
    return safeUid(uid, "get person") ? getPersonWithName(uid.c_str(), sm_getFlagRecogMode()) : -1;
}

// The add's result for term_main, which waits for it: the person first, then
// the result word, so whoever sees the result reads the right person.
static void answerAdd(FACEA *f, const std::string &uid, int r) {
    faceaBlock *b = f->faceBlock;
    if (!b)
        return;
    memset(b->addUid, 0, sizeof b->addUid);
    memcpy(b->addUid, uid.data(), uid.size() < sizeof b->addUid ? uid.size() : sizeof b->addUid);
    sm_st32(&b->addResult, r == 0 ? FACE_ADD_DONE : FACE_ADD_REFUSED);
}

int face_add_user(FACEA *f) {
    std::string uid = recogUidText();
    if (!safeUid(uid, "add person")) {
        answerAdd(f, uid, -1);
        return -1;
    }
    int recogMode = sm_getFlagRecogMode();
    int r = addPersonWithName(uid.c_str(), recogMode);
    uint32_t w = sm_faceaGetCmd();
    if (r == 0 && (w & FCMD_RECOG_START) == FCMD_RECOG_START && recogMode == 1)
        initFaceAlgo(0, 0, 0, nullptr);
    answerAdd(f, uid, r);
    return r;
}

void *faceCmd_thread(void *arg) {
    FACEA *f = (FACEA *)arg;
    printf("=====================================================\n");
    printf(" faceCmd thread \n");
    printf("=====================================================\n");
    while (*f->running) {
        fc_sleepMs(100);
        uint32_t w = sm_faceaGetCmd();
        if (!(w & (FCMD_CONFIG | FCMD_DELETE)))
            continue;
        sm_faceaSetCmdAck(FCMD_ACK_TAKEN);
        if (w & FCMD_CONFIG) {
            uint32_t op = (w >> 8) & 0xFF;
            switch (op) {
            case 0x01: face_update_configuration(f); break;
            case 0x03: nut_buildT4templateInfo(); break;
            case 0x04: face_get_user(f); break;
            case 0x05: face_add_user(f); break;
            default: break;
            }
            sm_faceaCmdDone(w & FCMD_GROUP_CONFIG);
        }
        if (w & FCMD_DELETE) {
            face_delete_user(f, w & FCMD_GROUP_DELETE);
            sm_faceaCmdDone(w & FCMD_GROUP_DELETE);
        }
        sm_faceaSetCmdAck(FCMD_ACK_DONE);
    }
    return nullptr;
}

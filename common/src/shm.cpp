// Shared block: creation, attaching, areas and the common-area accessors.
#include "term/shm.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "term/board.h"
#include "term/msgq.h"

namespace {

std::atomic<void *> g_shared{nullptr};

constexpr int kCamOnPolls = 31;
constexpr int kUserFlagPolls = 200;
constexpr useconds_t kPollUs = 100 * 1000;

sCommon *common() {
    void *p = g_shared.load();
    if (!p)
        p = sm_initSharedMemory();
    return static_cast<sCommon *>(p);
}

uint8_t *areaAt(size_t off) {
    sCommon *c = common();
    return c ? reinterpret_cast<uint8_t *>(c) + off : nullptr;
}

void printBytes(const char *title, const uint8_t *b, int n) {
    printf("%s", title);
    for (int i = 0; i < n; i++)
        printf("%02x ", b[i]);
}

int taskWrite(int32_t *len, char *msg, const void *bytes, int n) {
    if (!bytes || n < 0)
        return -1;
    int orig = n;
    // The mailbox holds 255 bytes and a zero; longer messages are cut.
    if (n > SM_TASK_MSG_MAX)
        n = SM_TASK_MSG_MAX;
    memcpy(msg, bytes, (size_t)n);
    msg[n] = '\0';
    sm_st32(len, n);
    printf("[INFO]\t%4d:msgLen = %d (%d) %s\n", __LINE__, n, orig, __func__);
    printBytes("original msg : ", static_cast<const uint8_t *>(bytes), n);
    printBytes("\nshared memory msg : ", reinterpret_cast<const uint8_t *>(msg), n);
    printf("\n");
    return n;
}

int taskRead(int32_t *len, const char *msg, void *out, int *outLen) {
    if (!out || !outLen || *outLen < 0)
        return -1;
    int n = sm_ld32(len);
    if (n <= 0) {
        printf("[INFO]\t%4d:no message %s\n", __LINE__, __func__);
        *outLen = 0;
        return 0;
    }
    if (n > SM_TASK_MSG_MAX)
        n = SM_TASK_MSG_MAX;
    int room = *outLen;
    memcpy(out, msg, (size_t)(n < room ? n : room));
    *outLen = n;
    sm_st32(len, 0);
    printf("[INFO]\t%4d:msgLen = %d\nMsg =  %.*s\n", __LINE__, n, n, msg);
    printBytes("", reinterpret_cast<const uint8_t *>(msg), n);
    printf("\n");
    return n;
}

// Sets a handshake flag and waits for the other side to clear it.
int handshake(int32_t sCommon::*field) {
    sCommon *c = common();
    if (!c)
        return -1;
    int32_t *w = &(c->*field);
    sm_st32(w, 1);
    usleep(kPollUs);
    for (int i = 0; i < kUserFlagPolls; i++) {
        if (sm_ld32(w) != 1)
            return 0;
        usleep(kPollUs);
    }
    return sm_ld32(w) != 1 ? 0 : -1;
}

int bcd(int v) { return ((v / 10) << 4) | (v % 10); }

// Attaches block id after saying which it is (the new or the existing one).
void *attachBlock(int id, bool created) {
    if (created)
        printf("[SharedMemory] sm_initSharedMemory() : New Shared Memory (key = %d, shm_id = %d) "
               "is created !!!\n",
               SHM_KEY, id);
    else
        printf("[SharedMemory] sm_initSharedMemory() : Existing Shared Memory (key = %d, shm_id = "
               "%d) !!!\n",
               SHM_KEY, id);
    void *p = shmat(id, nullptr, 0);
    if (p == (void *)-1) {
        printf("......[SharedMemory] sm_initSharedMemory() : Fail to attach Shared Memory to "
               "my process......\n");
        return nullptr;
    }
    return p;
}

// The block this process has just made: attached and initialised.
void *createdBlock(int id) {
    void *p = attachBlock(id, true);
    if (!p)
        return nullptr;
    g_shared.store(p);
    sCommon *c = static_cast<sCommon *>(p);
    memset(c, 0, sizeof *c);
    sm_st32(&c->flagFacea, -1);
    sm_st32(&c->flagUser, -1);
    sm_st32(&c->flagMgrArea, -1);
    sm_st32(&c->flagSpare, -1);
    sm_st32(&c->createMark, 4);
    // Last, so an attacher that sees the word also sees the rest.
    sm_st32(&c->smFlag, SHM_CREATION_WORD);
    return p;
}

} // namespace

extern "C" {

char *get_process_name_by_pid(int pid, char *buffer) {
    if (!buffer)
        return nullptr;
    // The process table is the running kernel's, the same on the board and
    // on a host: not a board path.
    char path[64];
    if (pid == 0)
        snprintf(path, sizeof path, "/proc/self/cmdline");
    else
        snprintf(path, sizeof path, "/proc/%d/cmdline", pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return buffer;
    size_t n = fread(buffer, 1, 255, f);
    fclose(f);
    buffer[n] = '\0';
    if (n > 0 && buffer[n - 1] == '\n')
        buffer[n - 1] = '\0';
    return buffer;
}

void *sm_initSharedMemory(void) {
    char name[256] = "";
    get_process_name_by_pid(0, name);
    void *cur = g_shared.load();
    printf("[SharedMemory] sm_initSharedMemory() : process = %s(%d) (&pShared = 0x%8lx, "
           "pShared = 0x%08lx) !!!\n",
           name, (int)getpid(), (unsigned long)(uintptr_t)&g_shared,
           (unsigned long)(uintptr_t)cur);

    // A block that another user made first (or one open to others) could
    // feed the daemons its words and read theirs: never adopted. It is
    // removed and made again; when it cannot be removed nothing attaches.
    int id = -1;
    for (int attempt = 0; attempt < 2 && id < 0; attempt++) {
        id = shmget(SHM_KEY, SHM_SIZE, IPC_CREAT | IPC_EXCL | SHM_MODE);
        if (id >= 0)
            return createdBlock(id);
        if (errno != EEXIST)
            break;
        // Size 0 opens a block of any size, so a wrong one can be reported;
        // no mode asked, so a block we may not use is still seen and judged.
        id = shmget(SHM_KEY, 0, 0);
        if (id < 0) {
            if (errno == ENOENT)
                continue;  // removed meanwhile: make it
            break;
        }
        struct shmid_ds own;
        char why[160];
        if (shmctl(id, IPC_STAT, &own) == 0) {
            if (ipc_permIsOurs(&own.shm_perm, why, sizeof why)) {
                // Ours but of another size (another build, a tool of this
                // user): made again at the right size while nobody uses it.
                if (own.shm_segsz == SHM_SIZE || own.shm_nattch != 0)
                    break;
                snprintf(why, sizeof why, "ours with %lu bytes, not %u, and not attached",
                         (unsigned long)own.shm_segsz, SHM_SIZE);
            }
        } else
            snprintf(why, sizeof why, "not readable (%s)", strerror(errno));
        printf("[SharedMemory] sm_initSharedMemory() : Shared Memory (key = %d, shm_id = %d) is "
               "%s: removed\n",
               SHM_KEY, id, why);
        if (shmctl(id, IPC_RMID, nullptr) != 0) {
            printf("[SharedMemory] sm_initSharedMemory() : Shared Memory (key = %d) cannot be "
                   "removed (%s): not used\n",
                   SHM_KEY, strerror(errno));
            return nullptr;
        }
        id = -1;
    }
    if (id < 0) {
        printf("[SharedMemory] sm_initSharedMemory() : Fail to get existing Shared Memory......"
               "(%s)\n",
               strerror(errno));
        return nullptr;
    }
    struct shmid_ds ds;
    if (shmctl(id, IPC_STAT, &ds) == 0 && ds.shm_segsz != SHM_SIZE) {
        printf("[SharedMemory] sm_initSharedMemory() : Shared Memory (key = %d, shm_id = %d) has "
               "%lu bytes, not %u\n",
               SHM_KEY, id, (unsigned long)ds.shm_segsz, SHM_SIZE);
        // Too small to hold the face block: attaching would fault.
        if (ds.shm_segsz < SHM_SIZE) {
            printf("[SharedMemory] sm_initSharedMemory() : Fail to get existing Shared "
                   "Memory......\n");
            return nullptr;
        }
    }
    void *p = attachBlock(id, false);
    if (!p)
        return nullptr;
    void *expected = nullptr;
    if (!g_shared.compare_exchange_strong(expected, p)) {
        // Another thread attached first; keep its address.
        shmdt(p);
        p = expected;
    }
    int32_t flag = sm_ld32(&static_cast<sCommon *>(p)->smFlag);
    if (flag != (int32_t)SHM_CREATION_WORD)
        printf("[SharedMemory] sm_initSharedMemory() : smFlag = 0x%08x, block not initialised\n",
               (unsigned)flag);
    return p;
}

void *sm_getSharedMemory(void **out, int type) {
    uint8_t *p = reinterpret_cast<uint8_t *>(common());
    if (out) {
        if (!p)
            *out = nullptr;
        else if (type == SM_TYPE_FACEA)
            *out = p + SHM_OFF_FACEA;
        else if (type == SM_TYPE_TASK)
            *out = p + SHM_OFF_TASK;
        else
            *out = p;
    }
    printf("[SharedMemory] sm_getSharedMemory() returns address 0x%08lx !\n",
           (unsigned long)(uintptr_t)p);
    return p;
}

void *sm_getSharedAddress(void) { return common(); }
void *sm_getSharedCommonAddress(void) { return common(); }
void sm_setSharedAddress(void *p) { g_shared.store(p); }
void *sm_getSharedRs422Address(void) { return areaAt(SHM_OFF_RS422); }
void *sm_getSharedTaskAddress(void) { return areaAt(SHM_OFF_TASK); }
void *sm_getSharedFaceaAddress(void) { return areaAt(SHM_OFF_FACEA); }
void *sm_getSharedManagerAddress(void) {
    common();
    return nullptr;
}
void *sm_getSharedUserAddress(void) {
    common();
    return nullptr;
}
void *sm_getSharedBleAddress(void) {
    common();
    return nullptr;
}

int sm_getFaceaCamOpMode(void) {
    sCommon *c = common();
    return c ? sm_ld32(&c->camOpMode) : -1;
}

int sm_setFaceaCamOpMode(int v) {
    sCommon *c = common();
    if (!c)
        return -1;
    sm_st32(&c->camOpMode, v);
    return 0;
}

int sm_faceaCamOff(void) { return sm_setFaceaCamOpMode(0); }

int sm_faceaCamOn(void) {
    sCommon *c = common();
    if (!c)
        return -1;
    if (sm_ld32(&c->camOpModeStatus) == 1)
        return 1;
    sm_st32(&c->camOpMode, 1);
    printf("[INFO]\t%4d: ------------ Cam on %s\n", __LINE__, __func__);
    for (int i = 0; i < kCamOnPolls; i++) {
        if (sm_ld32(&c->camOpModeStatus) != 0)
            break;
        printf("[INFO]\t%4d:wait cam on %s\n", __LINE__, __func__);
        usleep(kPollUs);
    }
    return 1;
}

int sm_getCamOpModeStatus(void) {
    sCommon *c = common();
    return c ? sm_ld32(&c->camOpModeStatus) : -1;
}

int sm_getFlagFaceaRun(void) {
    sCommon *c = common();
    if (!c)
        return -1;
    int v = sm_ld32(&c->flagFaceaRun);
    return v < 0 ? 0 : v;
}

int sm_setFlagFaceaRun(int v) {
    sCommon *c = common();
    if (!c)
        return -1;
    if (v > 2)
        return sm_ld32(&c->flagFaceaRun);
    sm_st32(&c->flagFaceaRun, v);
    return v;
}

int sm_getFlagRecogMode(void) {
    sCommon *c = common();
    if (!c)
        return -1;
    int v = sm_ld32(&c->recogMode);
    return v < 0 ? 0 : v;
}

int sm_setFaceEnrollStart(int v) {
    sCommon *c = common();
    if (!c)
        return -1;
    sm_st32(&c->faceEnrollStart, v);
    if (v == 0)
        sm_st32(&c->voiceBusy, 0);
    return 0;
}

int sm_doorRingSet(void) {
    sCommon *c = common();
    if (!c)
        return -1;
    sm_st32(&c->doorRing, 1);
    return 0;
}

int sm_setcamOpSleep(void) {
    sCommon *c = common();
    if (!c)
        return -1;
    sm_st32(&c->camOpSleep, 0);
    return 0;
}

int sm_getUserMenuStatus(void) {
    sCommon *c = common();
    if (!c)
        return -1;
    int v = sm_ld32(&c->userMenuStatus);
    printf("[INFO]\t%4d:p2sc->userMenuStatus = %d %s\n", __LINE__, v, __func__);
    return v;
}

int sm_checkForUserDelete(void) { return handshake(&sCommon::userDeleteFlag); }
int sm_checkForUserAdd(void) { return handshake(&sCommon::userAddFlag); }

int sm_setUserDelete(void) {
    sCommon *c = common();
    if (!c)
        return -1;
    printf("[INFO]\t%4d: sm_setUserDelete start %s\n", __LINE__, __func__);
    if (sm_ld32(&c->userDeleteFlag) != 0) {
        printf("[INFO]\t%4d: sm_setUserDelete ok %s\n", __LINE__, __func__);
        sm_st32(&c->userDeleteFlag, 0);
    }
    printf("[INFO]\t%4d: sm_setUserDelete end %s\n", __LINE__, __func__);
    return 0;
}

int sm_setUserAdd(void) {
    sCommon *c = common();
    if (!c)
        return -1;
    sm_st32(&c->userAddFlag, 0);
    return 0;
}

int sm_taskWriteClientMsg(const void *bytes, int n) {
    sTaskMailbox *m = reinterpret_cast<sTaskMailbox *>(areaAt(SHM_OFF_TASK));
    return m ? taskWrite(&m->clientLen, m->clientMsg, bytes, n) : -1;
}

int sm_taskWriteServerMsg(const void *bytes, int n) {
    sTaskMailbox *m = reinterpret_cast<sTaskMailbox *>(areaAt(SHM_OFF_TASK));
    return m ? taskWrite(&m->serverLen, m->serverMsg, bytes, n) : -1;
}

int sm_taskReadClientMsg(void *out, int *outLen) {
    sTaskMailbox *m = reinterpret_cast<sTaskMailbox *>(areaAt(SHM_OFF_TASK));
    return m ? taskRead(&m->clientLen, m->clientMsg, out, outLen) : -1;
}

int sm_taskReadServerMsg(void *out, int *outLen) {
    sTaskMailbox *m = reinterpret_cast<sTaskMailbox *>(areaAt(SHM_OFF_TASK));
    return m ? taskRead(&m->serverLen, m->serverMsg, out, outLen) : -1;
}

// The manager area is absent (flagMgrArea stays -1): these always refuse.
int sm_envSetNetworkTCP(const void *) {
    common();
    return -1;
}

int sm_envSetDevice(const void *) {
    common();
    return -1;
}

int sm_getManagerStatus(int *status, char *text) {
    if (status)
        *status = 0;
    if (text)
        memset(text, 0, 16);
    return 1;
}

int sm_saveInfo(const void *) { return 0; }
int sm_setUpgrade(int) { return 0; }
int sm_mgrSetEventCmd(int) { return 0; }
int sm_listWhiteBlackList(void) { return -1; }
int sm_delAllWhiteBlackList(void) { return -1; }
int sm_findWhiteBlackList(const void *) { return -1; }
int sm_isWhiteList(const void *) { return 0; }
int sm_isBlackList(const void *) { return 0; }
int sm_mgrSetEventStatCmd(int v) { return v; }
int sm_mgrSetEventAuthCmd(int v) { return v; }
int sm_mgrSetEventUserCmd(int v) { return v; }
int ble_printCurrentList(void) { return 0; }

int sm_getTime(uint8_t out[6]) {
    if (!out)
        return 1;
    time_t t = board_time();
    struct tm tm;
    localtime_r(&t, &tm);
    out[0] = (uint8_t)bcd(tm.tm_year % 100);
    out[1] = (uint8_t)bcd(tm.tm_mon + 1);
    out[2] = (uint8_t)bcd(tm.tm_mday);
    out[3] = (uint8_t)bcd(tm.tm_hour);
    out[4] = (uint8_t)bcd(tm.tm_min);
    out[5] = (uint8_t)bcd(tm.tm_sec);
    return 1;
}

int sm_makeDomainIDfromCardNo(uint8_t out[8], const uint8_t *card) {
    if (!out || !card)
        return -1;
    if (card[0] >= 16 && card[0] <= 159) {
        memset(out, 0, 8);
        memcpy(out, card, 3);
        out[3] = card[3] & 0xF0;
        return 7;
    }
    memcpy(out, card, 8);
    return 16;
}

int sm_makeUIDfromDomainID(char *out, int size, const uint8_t *bytes) {
    if (!out || size <= 0 || !bytes)
        return -1;
    memset(out, 0, (size_t)size);
    if (bytes[0] >= 16 && bytes[0] <= 159) {
        snprintf(out, (size_t)size, "%02x%02x%02x%d", bytes[0], bytes[1], bytes[2], bytes[3] >> 4);
        return 7;
    }
    snprintf(out, (size_t)size, "%02x%02x%02x%02x%02x%02x%02x%02x", bytes[0], bytes[1], bytes[2],
             bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
    return 16;
}

int check_WorkWell_bit(int mask) {
    sCommon *c = common();
    if (!c)
        return 0;
    int err = sm_ld32(&c->cur_imx6_err);
    return (err & mask) == mask ? -2 : 0;
}

} // extern "C"

// Face command word: posting by term_main, taking and finishing by
// term_facecam, and the results collected back from the face block.
#include "term/facecmd.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "term/shm.h"
#if __has_include("term/rec_user.h")
#include "term/rec_user.h"
static_assert(FUSER_OFF_UID == offsetof(DbUserMin, UID) &&
              FUSER_OFF_TYPE == offsetof(DbUserMin, TYPE) &&
              FUSER_OFF_FLAG == offsetof(DbUserMin, FLAG_USER) &&
              FUSER_OFF_CARD == offsetof(DbUserMin, CARD) &&
              FUSER_OFF_CARDTYPE == offsetof(DbUserMin, CARD_TYPE) &&
              FUSER_OFF_IMAGE == offsetof(DbUserMin, IMAGE) &&
              FUSER_OFF_RUNTIME == offsetof(DbUserMin, eventPhoto) &&
              FUSER_RECORD_SIZE == sizeof(DbUserMin),
              "face command user fields");
#endif

namespace {

// The 16-byte id of the record, the rest of the 32-byte field cleared.
void copyUid(sCommon *c, const uint8_t *rec) {
    memset(c->recogUid, 0, sizeof c->recogUid);
    memcpy(c->recogUid, rec + FUSER_OFF_UID, 16);
}

constexpr int kThumbPolls = 301;
constexpr useconds_t kThumbPollUs = 10 * 1000;

sCommon *common() { return static_cast<sCommon *>(sm_getSharedCommonAddress()); }

faceaBlock *facea(sCommon *c) {
    return reinterpret_cast<faceaBlock *>(reinterpret_cast<uint8_t *>(c) + SHM_OFF_FACEA);
}

// The word after cmd is merged into old, group by group.
uint32_t mergeCmd(uint32_t old, uint32_t cmd) {
    uint32_t w = old;
    if (cmd & (FCMD_MODE_ENROLL | FCMD_MODE_RECOG))
        w = (w & ~FCMD_GROUP_MODE) | (cmd & FCMD_GROUP_MODE);
    if (cmd & FCMD_CONFIG)
        w = (w & ~FCMD_GROUP_CONFIG) | (cmd & FCMD_GROUP_CONFIG);
    if (cmd & FCMD_DELETE)
        w = (w & ~FCMD_GROUP_DELETE) | (cmd & FCMD_GROUP_DELETE);
    // A command without groups (0 = stop) replaces the word.
    if (w != cmd && (w == 0 || cmd == 0))
        w = cmd;
    return w;
}

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// The user fields of the common area for a command that carries a record.
void writeUser(sCommon *c, uint32_t cmd, const uint8_t *rec) {
    uint8_t flag = rec[FUSER_OFF_FLAG];
    bool modeOrDelete = cmd & (FCMD_MODE_ENROLL | FCMD_MODE_RECOG | FCMD_DELETE);
    if (!modeOrDelete) {
        if (cmd & FCMD_CONFIG) {
            copyUid(c, rec);
            sm_st32(&c->recogMode, (flag & 0x20) ? 1 : 0);
        }
        return;
    }
    char uid[17];
    memcpy(uid, rec + FUSER_OFF_UID, 16);
    uid[16] = '\0';
    printf(" : id = %s, user_flag = 0x%02x (operation=%d, face=%d, card=%d, cardId=%d)\n", uid,
           flag, (flag >> 5) & 1, flag & 1, (flag >> 3) & 1, (flag >> 4) & 1);
    copyUid(c, rec);

    bool rename = (cmd & FCMD_GROUP_DELETE) == FCMD_DELETE_RENAME;
    if ((cmd & FCMD_MODE_ENROLL) || rename) {
        if (flag & 0x20) {
            sm_st32(&c->recogMode, 1);
            if (flag & 0x10) {
                c->authCode = 0x22;
            } else {
                c->authCode = 0x21;
                if (!(flag & 0x08))
                    printf("[SharedMemory] sm_faceaSetCmd(enroll) : Why card(%d) is not set ???\n",
                           flag & 1);
            }
        } else {
            sm_st32(&c->recogMode, 0);
            c->authCode = (flag & 0x08) ? 0x31 : 0x11;
        }
        c->adminFlag = (flag >> 7) & 1;
        snprintf(c->typeText, 3, "%02x", rec[FUSER_OFF_TYPE]);
        c->typeText[2] = '\0';
        c->typeText[3] = '0';
        c->cardType = rec[FUSER_OFF_CARDTYPE];
        if (rename) {
            faceaBlock *f = facea(c);
            memset(f->renameUid, 0, sizeof f->renameUid);
            memcpy(f->renameUid, rec + FUSER_OFF_CARD, 16);
        }
    } else if (cmd & FCMD_MODE_RECOG) {
        sm_st32(&c->recogMode, 1);
        memcpy(facea(c)->imageName, rec + FUSER_OFF_IMAGE, 32);
    }
}

} // namespace

extern "C" {

int sm_faceaInit(void *block) {
    faceaBlock *f = static_cast<faceaBlock *>(block ? block : sm_getSharedFaceaAddress());
    if (!f)
        return -1;
    memset(f, 0, sizeof *f);
    sm_st32(&f->version, 0x10000);
    sm_st32(&f->initMark, 1);
    return 0;
}

int sm_faceaSetCmd(uint32_t cmd, const void *user) {
    sCommon *c = common();
    if (!c) {
        printf("[SharedMemory] sm_faceaSetCmd() Failure : pShared = NULL\n");
        return -1;
    }
    int32_t flag = sm_ld32(&c->smFlag);
    if (flag != (int32_t)SHM_CREATION_WORD) {
        printf("[SharedMemory] sm_faceaSetCmd() Failure : pShared = 0x%08lx, smFlag = 0x%08x\n",
               (unsigned long)(uintptr_t)c, (unsigned)flag);
        return -1;
    }
    printf("[SharedMemory] sm_faceaSetCmd (0x%02x ==> 0x%02x) : arg = 0x%08lx",
           (unsigned)sm_ld32(&c->fCmd), cmd, (unsigned long)(uintptr_t)user);
    if (sm_ld32(&c->fCmdAck) == FCMD_ACK_TAKEN)
        printf("............ previous fCmd is not completed yet ............");

    const uint8_t *rec = static_cast<const uint8_t *>(user);
    if (rec) {
        writeUser(c, cmd, rec);
    } else if (cmd & FCMD_MODE_RECOG) {
        memset(c->recogUid, 0, sizeof c->recogUid);
        sm_st32(&c->recogMode, 0);
    }

    sm_st32(&c->fCmdAck, FCMD_ACK_POSTED);
    // term_facecam clears its groups concurrently: merge with compare-and-swap.
    int32_t old = sm_ld32(&c->fCmd);
    uint32_t word;
    do {
        word = mergeCmd((uint32_t)old, cmd);
    } while (!sm_cas32(&c->fCmd, &old, (int32_t)word));
    if (word != cmd)
        printf("Failure (other command : 0x%02x)...\n", word);
    int attached = sm_ld32(&c->flagFacea) != -1;
    printf(" fCmd Success (recogMode = %d)!\n", sm_ld32(&c->recogMode));
    return attached ? 1 : 0;
}

int sm_faceaStop(void) { return sm_faceaSetCmd(FCMD_STOP, nullptr); }
int sm_faceaRecogStart(void) { return sm_faceaSetCmd(FCMD_RECOG_START, nullptr); }

int sm_faceaGetRecogData(void *user) {
    if (!user)
        return -1;
    sCommon *c = common();
    if (!c)
        return -2;
    uint8_t *rec = static_cast<uint8_t *>(user);
    memcpy(rec + FUSER_OFF_UID, c->recogUid, 16);
    int hi = hexDigit(c->typeText[0]), lo = hexDigit(c->typeText[1]);
    if (hi >= 0 && lo >= 0)
        rec[FUSER_OFF_TYPE] = (uint8_t)(hi * 16 + lo);
    faceaBlock *f = facea(c);
    if ((uint32_t)sm_ld32(&c->fCmd) & FCMD_MODE_ENROLL)
        memcpy(rec + FUSER_OFF_IMAGE, f->imageName, 32);
    else
        memcpy(rec + FUSER_OFF_RUNTIME, f->thumbName, 32);
    return 1;
}

uint32_t sm_faceaGetCmd(void) {
    sCommon *c = common();
    return c ? (uint32_t)sm_ld32(&c->fCmd) : 0;
}

int sm_faceaGetCmdAck(void) {
    sCommon *c = common();
    return c ? sm_ld32(&c->fCmdAck) : -1;
}

int sm_faceaSetCmdAck(int state) {
    sCommon *c = common();
    if (!c)
        return -1;
    sm_st32(&c->fCmdAck, state);
    return 0;
}

int sm_faceaCmdDone(uint32_t cmd) {
    sCommon *c = common();
    if (!c)
        return -1;
    uint32_t group = 0;
    if (cmd & FCMD_DELETE)
        group = FCMD_GROUP_DELETE;
    else if (cmd & FCMD_CONFIG)
        group = FCMD_GROUP_CONFIG;
    else if (cmd & (FCMD_MODE_ENROLL | FCMD_MODE_RECOG))
        group = FCMD_GROUP_MODE;
    else
        return 0;
    int32_t old = sm_ld32(&c->fCmd);
    do {
        // A new command of the same group arrived meanwhile: leave it.
        if (((uint32_t)old & group) != (cmd & group))
            return 0;
    } while (!sm_cas32(&c->fCmd, &old, (int32_t)((uint32_t)old & ~group)));
    return 1;
}

int sm_faceaWaitThumb(void) {
    sCommon *c = common();
    if (!c)
        return -1;
    faceaBlock *f = facea(c);
    for (int i = 0; i < kThumbPolls; i++) {
        if (sm_ld32(&f->thumbBusy) != 1)
            return 0;
        usleep(kThumbPollUs);
    }
    return sm_ld32(&f->thumbBusy) != 1 ? 0 : -1;
}

} // extern "C"

// The records and codes that the programs of the terminal exchange through
// queues, the shared block, the GUI link and files. Every layout is pinned by
// static_assert; data leaves a process only in these layouts (little-endian).
//
// Each area keeps its records in a header of its own, included here.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "term/codes.h"
#include "term/rec_time.h"

// ---- Queue message -------------------------------------------------------
// The logical message, 500 bytes. On x86-64 the kernel reads mtype as a native
// long, so the message travels as a long followed by the 496 bytes from `cmd`
// on (see term/msgq.h); on the board long is 4 bytes and the two are the same.
#define MSGQ_KEY_SERVER 2123  // daemons -> term_main
#define MSGQ_KEY_CLIENT 2321  // term_main -> daemons, daemon -> daemon
#define MSGQ_ID_IO 3
#define MSGQ_ID_FACECAM 4
#define MSGQ_ID_AUTH 100      // card 1201 and face 1202 results, server queue
#define MSGQ_DATA_MAX 488
#define MSGQ_HEADER 12        // mtype, cmd, p1, p2, len

typedef struct MsgQPacket {
    int32_t mtype;
    int32_t cmd;
    uint8_t p1;
    uint8_t p2;
    uint16_t len;
    uint8_t data[MSGQ_DATA_MAX];
} MsgQPacket;

#ifdef __cplusplus
static_assert(sizeof(MsgQPacket) == 500, "MsgQPacket layout");
static_assert(offsetof(MsgQPacket, cmd) == 4 && offsetof(MsgQPacket, p1) == 8 &&
              offsetof(MsgQPacket, p2) == 9 && offsetof(MsgQPacket, len) == 10 &&
              offsetof(MsgQPacket, data) == 12, "MsgQPacket layout");
#endif

// ---- Areas ---------------------------------------------------------------
#if __has_include("term/rec_shm.h")
#include "term/rec_shm.h"        // shared block, face block
#endif
#if __has_include("term/rec_settings.h")
#include "term/rec_settings.h"   // TmSetEnv, SetEnvFileHeader
#endif
#if __has_include("term/rec_user.h")
#include "term/rec_user.h"       // DbUserMin, DbUserRec, _gui_user_, USER_COUNT
#endif
#if __has_include("term/rec_reg.h")
#include "term/rec_reg.h"        // _gui_user_, USER_COUNT
#endif
#if __has_include("term/rec_log.h")
#include "term/rec_log.h"        // UserLogRow, GUI_LOGDATA, GUI_USERLOG, MEAL_COUNT
#endif
#if __has_include("term/rec_gui.h")
#include "term/rec_gui.h"        // GUI link frame, _gui_menu_, info_s
#endif
#if __has_include("term/rec_menu.h")
#include "term/rec_menu.h"       // _gui_menu_, GUI_USERLOG, MEAL_COUNT
#endif
#if __has_include("term/rec_face.h")
#include "term/rec_face.h"       // tResult
#endif
#if __has_include("term/rec_io.h")
#include "term/rec_io.h"         // card record and other term_io payloads
#endif

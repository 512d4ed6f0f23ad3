// GUI link server: the TCP link to term_gui on 127.0.0.1:15150.
#pragma once
#include <stdint.h>

#include "term/msgq.h"
#include "term/rec_gui.h"

// The one client of the link.
struct GuiClient {
    int fd;              // socket used for sending, -1 when none
    uint16_t index;      // client slot of the TCP server
    uint16_t headerCount;
    ByteRing ring;
    uint8_t header[GUI_FRAME_HEADER];
};
extern GuiClient g_clGui;

void *threadGuifunction(void *name);
void gui_client_initial(void);
int gui_client_open(int index, int fd);
void gui_client_close(int index);
// Receive callback: reassembles frames and hands each to decodePacket.
void decodeGuiProcess(int index, const uint8_t *data, int length);
// Writes one whole frame (or nothing) to the client. 0; -1 when no client is
// connected or the write failed (the frame is lost; callers carry on).
int SendMsgToGUI(int cmd, uint8_t p1, uint8_t p2, uint16_t len, const void *data);

// Waits until the link has handled every frame the screen had sent when this
// was called (at most timeoutMs); true when caught up. A card read is judged
// after the screen's menu-state and result-end frames sent before it.
bool guiLinkCatchUp(int timeoutMs);

// 2907 with the settings snapshot (p1 0, p2 0).
int SendAuthMenuToGUI(void);
// 2902: p1 mode_workState, p2 mode_guiState, no payload.
int SetModetoGUI(void);
void SetDefaultGUI(void);

// Command dispatcher of the link: the header as two little-endian words
// (start, marker, cmd) and (p1, p2, len); payload null when len is 0.
void decodePacket(uint32_t headerWord0, uint32_t headerWord1, const uint8_t *payload);

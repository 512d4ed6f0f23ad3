// Command dispatcher of the GUI link: one table of every command term_gui
// sends (code, least payload length, handler). decodePacket, declared in
// guilink.h, looks the command up and calls its handler.
#pragma once
#include <stdint.h>

// One decoded frame; data is null when len is 0.
struct GuiCmd {
    int cmd;
    uint8_t p1;
    uint8_t p2;
    uint16_t len;
    const uint8_t *data;
};

typedef void (*GuiHandler)(const GuiCmd &c);

struct GuiCmdEntry {
    uint16_t cmd;
    uint16_t minLen;   // a shorter payload is refused before the handler runs
    GuiHandler handler;
};

// The table entry of cmd, or null for a command the link ignores.
const GuiCmdEntry *guiCmdFind(int cmd);

// The hello's step that settles the device state with the user interface.
void menuInitial(void);

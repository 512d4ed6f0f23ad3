// GUI link server: the TCP link to term_gui on 127.0.0.1:15150.
#pragma once
#include <stdint.h>

void *threadGuifunction(void *name);
int SendMsgToGUI(int cmd, uint8_t p1, uint8_t p2, uint16_t len, const void *data);

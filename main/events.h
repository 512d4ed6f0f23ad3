// Events from term_io and term_facecam, and commands to them.
#pragma once
#include <stdint.h>

void faceCameraProcess(int cmd, const uint8_t *p);
void rs422EventProcess(int cmd, const uint8_t *p);
// Sends a header-only command to term_io.
int SendMsgToRS422(int cmd);

// Events from term_io and term_facecam, and the configuration messages
// term_main sends to them.
#pragma once
#include <stdint.h>

#include "system.h"

void faceCameraProcess(int cmd, const uint8_t *p);
void rs422EventProcess(int cmd, const uint8_t *p);
// 2101 event configuration or 2103 LED state to term_io; other kinds nothing.
int SendMsgToEVENT(int kind);
// 7 device settings to term_io; other kinds nothing.
int SendMsgToRS422(int kind);
// 2401 face configuration to term_facecam (sent twice); other kinds nothing.
int SendMsgToFaceCAMERA(int kind);
// Stores the device error state (0, 10, 255) and sends 2103 when it changed.
void modeErrorControl(int mode, int value);
void controlLEDfromRS422(const uint8_t *data);
void controlAudiofromRS422(const uint8_t *pair);
void modeAarmControl(void);

// Set while a network firmware installation runs: presence is not shown.
extern Shared<uint8_t> g_fwNetInstalling;
// The value term_io last reported with event 27 (byte 12 of message 7).
extern Shared<uint8_t> g_ioReportedState;

// Payload sizes.
#define EVENT_CONFIG_SIZE 18
#define DEVICE_SET_SIZE 16
#define FACE_CONFIG_SIZE 6
#define TRESULT_SIZE 136

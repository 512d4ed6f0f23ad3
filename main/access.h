// Access decision for card and face events.
#pragma once
#include <stdint.h>

void rfidEventProcess(int cmd, const uint8_t *p);
// Ends the display of the last result (scheduler, when its countdown ends).
void ResetRfidFlag(void);

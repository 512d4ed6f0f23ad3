// Placeholder until the access decision lands.
#include "access.h"

void rfidEventProcess(int cmd, const uint8_t *p) {}
void ResetRfidFlag(void) {}

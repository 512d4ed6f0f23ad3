// The automatic user key of an enrolment (answer 3030): "A" and the number
// right-aligned in ten zero-padded digits (12 gives A0000000012).
#pragma once
#include <stdint.h>

// Writes the key into the user-key bytes (6 to 21, NUL-padded) of a
// _gui_user_ record.
void writeAutoIdKey(uint8_t *user, int number);

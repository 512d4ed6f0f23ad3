// The automatic user key of an enrolment (answer 3030): "A" and the number
// right-aligned in ten zero-padded digits (12 gives A0000000012).
#pragma once
#include <stdint.h>

// Writes the key into the user-key bytes (6 to 21, NUL-padded) of a
// _gui_user_ record.
void writeAutoIdKey(uint8_t *user, int number);

// The stand-in steps: puts the key of an answer into the shell's record and
// goes on to the card or face step. Returns false when the answer gives no
// key to enrol with (under 2 bytes, or every number taken).
bool enrollWithAutoId(int length, const char *data);

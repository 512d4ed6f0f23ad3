// Card reader of term_io: one back end behind the same operations, libnfc
// for a real reader, or on the simulated board a reader whose card is a file
// ("/dev/nfc-sim/card": "UID [ATQA SAK [ATS]]" in hex, written by sim/board).
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "term/records.h"

// A found ISO/IEC 14443 type A target, independent of the back end.
struct NfcTarget {
    uint8_t atqa[2] = {0, 0};
    uint8_t sak = 0;
    size_t uidLen = 0;
    uint8_t uid[IO_CARD_UID_MAX] = {};
    size_t atsLen = 0;
    uint8_t ats[IO_CARD_ATS_MAX] = {};
    uint32_t modulation = 1;
    uint32_t baud = 1;
};

// The 1201 payload, field by field; lengths are limited to their fields.
void nfc_buildCardRecord(const NfcTarget &t, uint8_t out[IO_CARD_LEN]);
// Parses "UID [ATQA SAK [ATS]]" (hex); false when the UID is not 4, 7 or 10
// bytes or a field is not hex.
bool nfc_parseSimCard(const char *text, NfcTarget &t);

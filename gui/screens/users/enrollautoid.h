// The automatic user id of an enrolment (answer 3030): put into the user
// record, and the enrolment goes on to its card or face step.
#pragma once

// length and data as the answer carries them: a 16-bit little-endian number,
// the lowest id no user has (0xFFFF when every id is taken). Returns false
// when the answer gives no id to enrol with.
bool enrollWithAutoId(int length, const char *data);

// Placeholder until the attendance logic lands.
#include "attendance.h"

void SetAttendance(int force) {}

// Attendance, meal and work states.
#pragma once

void SetAttendance(int force);

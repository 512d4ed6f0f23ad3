// Network users queue and server synchronisation.
#pragma once

// Applies one queued network user job.
void userNetDeQueue(void);

// Shared-memory block: SysV key 7190, 52,428,800 bytes.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Attaches the block, creating it when missing. 0 or -1.
int sm_getSharedMemory(void);

#ifdef __cplusplus
}
#endif

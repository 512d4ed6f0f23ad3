// term_main's state as its start builds it: settings, users, logs, shared block.
#pragma once
#include "ctrllog.h"
#include "eventlog.h"
#include "settings.h"
#include "term/shm.h"
#include "userdb.h"

namespace fuzz {

inline void startMainState() {
    if (loadEnvSystemVariable() == -1)
        resetEnvSystemVariable();
    initialUserDatabase();
    sql_ctrl_log_init();
    sql_init_log();
    sm_getSharedMemory();
}

} // namespace fuzz

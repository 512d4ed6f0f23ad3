// Drives the settings store and the control log of term_main from the command
// line, for their tests. Each argument group is one step; each step prints
// "name=result". Runs on the board given by TERM_ROOT.
//
//   load | save FLAG | reset | meal | dump | fresh | set OFFSET VALUE
//   init | ctrl COUNT ACTION TEXT [UID] | time ACTION TEXT [UID]
//   threads THREADS ROWS | deleteall CLASS NET | guistart
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <thread>
#include <vector>

#include "ctrllog.h"
#include "settings.h"
#include "system.h"

TmSystem g_tmSystem;

namespace {

const char *arg(int argc, char **argv, int &i) {
    if (i + 1 >= argc) {
        fprintf(stderr, "missing argument after %s\n", argv[i]);
        exit(2);
    }
    return argv[++i];
}

// Optional trailing user id: present when the next word is not a step name.
const char *optUid(int argc, char **argv, int &i) {
    static const char *const steps[] = {"load", "save",    "reset",   "meal",      "dump",    "fresh", "init",
                                        "ctrl", "time",    "threads", "deleteall", "guistart", "set"};
    if (i + 1 >= argc)
        return nullptr;
    for (const char *s : steps)
        if (strcmp(argv[i + 1], s) == 0)
            return nullptr;
    return argv[++i];
}

} // namespace

int main(int argc, char **argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    for (int i = 1; i < argc; i++) {
        std::string step = argv[i];
        if (step == "load") {
            printf("load=%d\n", loadEnvSystemVariable());
        } else if (step == "save") {
            int flag = atoi(arg(argc, argv, i));
            printf("save=%d\n", saveEnvSystemVariable(flag));
        } else if (step == "reset") {
            resetEnvSystemVariable();
            printf("reset=0\n");
        } else if (step == "meal") {
            defaultMealSet();
            printf("meal=0\n");
        } else if (step == "set") {
            // One byte of the record, as a settings command changes it.
            size_t off = (size_t)atoi(arg(argc, argv, i));
            int v = atoi(arg(argc, argv, i));
            if (off < sizeof g_tmSetEnv)
                reinterpret_cast<uint8_t *>(&g_tmSetEnv)[off] = (uint8_t)v;
            printf("set=%d\n", off < sizeof g_tmSetEnv ? 0 : -1);
        } else if (step == "dump") {
            // The record as raw bytes, so a test reads offsets, not fields.
            // The password bytes are shown as zeros: it is never printed.
            TmSetEnv copy = g_tmSetEnv;
            memset(copy.admin_password, 0, sizeof copy.admin_password);
            const uint8_t *b = reinterpret_cast<const uint8_t *>(&copy);
            printf("dump=");
            for (size_t k = 0; k < sizeof copy; k++)
                printf("%02x", b[k]);
            printf("\n");
        } else if (step == "fresh") {
            TmSetEnv env;
            envdef_fillLauncher(&env, envdef_deviceId());
            printf("fresh=%d\n", envdef_writeFresh(&env));
        } else if (step == "init") {
            printf("init=%d\n", sql_ctrl_log_init());
        } else if (step == "ctrl") {
            int count = atoi(arg(argc, argv, i));
            int action = atoi(arg(argc, argv, i));
            const char *text = arg(argc, argv, i);
            const char *uid = optUid(argc, argv, i);
            int r = 0;
            for (int k = 0; k < count; k++)
                r |= sql_insert_t_ctrl_log(uid, action, text);
            printf("ctrl=%d\n", r);
        } else if (step == "time") {
            int action = atoi(arg(argc, argv, i));
            const char *text = arg(argc, argv, i);
            const char *uid = optUid(argc, argv, i);
            printf("time=%d\n", sql_insert_t_time_log(uid, action, text));
        } else if (step == "threads") {
            int threads = atoi(arg(argc, argv, i));
            int rows = atoi(arg(argc, argv, i));
            std::vector<std::thread> pool;
            std::vector<int> fails(threads, 0);
            for (int t = 0; t < threads; t++)
                pool.emplace_back([t, rows, &fails] {
                    char text[32];
                    for (int k = 0; k < rows; k++) {
                        snprintf(text, sizeof text, "thread %d row %d", t, k);
                        if (sql_insert_t_ctrl_log(nullptr, CTRL_SET_DEVICE, text) != 0)
                            fails[t]++;
                    }
                });
            int failed = 0;
            for (int t = 0; t < threads; t++) {
                pool[t].join();
                failed += fails[t];
            }
            printf("threads=%d\n", failed);
        } else if (step == "deleteall") {
            int cls = atoi(arg(argc, argv, i));
            int net = atoi(arg(argc, argv, i));
            printf("deleteall=%d\n", sql_ctrl_log_delete_all(nullptr, cls, net));
        } else if (step == "guistart") {
            static const uint8_t mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xe5};
            printf("guistart=%d\n", sql_ctrl_log_gui_start(mac));
        } else {
            fprintf(stderr, "unknown step %s\n", argv[i]);
            return 2;
        }
    }
    return 0;
}

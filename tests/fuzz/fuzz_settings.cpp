// term_main's settings loader: any bytes as the settings file and its backup.
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "fuzzboard.h"
#include "settings.h"
#include "system.h"
#include "term/board.h"

TmSystem g_tmSystem;

static void put(const char *boardPath, const uint8_t *data, size_t n) {
    std::string p = board_pathS(boardPath);
    if (n == 0) {
        unlink(p.c_str());
        return;
    }
    FILE *f = fopen(p.c_str(), "wb");
    if (!f)
        abort();
    fwrite(data, 1, n, f);
    fclose(f);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::requireBoard("fuzz_settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes: how much of the rest is the file, the remainder
    // is the backup.
    size_t split = fuzz::le16(data) % (size - 1);
    put(ENV_FILE_DAT, data + 2, split);
    put(ENV_FILE_BAK, data + 2 + split, size - 2 - split);
    loadEnvSystemVariable();
    return 0;
}

// Settings presence and defaults for the launcher; firmware image check.
#include "envtask.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "term/board.h"
#include "term/crypto.h"
#include "term/envdefaults.h"

static TmSetEnv g_launcherEnv;

static bool copyBoardFile(const char *from, const char *to) {
    FILE *in = fopen(board_pathS(from).c_str(), "rb");
    if (!in)
        return false;
    std::string tmp = board_pathS(to) + ".tmp";
    FILE *out = fopen(tmp.c_str(), "wb");
    bool ok = out != nullptr;
    char buf[4096];
    size_t n;
    while (ok && (n = fread(buf, 1, sizeof buf, in)) > 0)
        ok = fwrite(buf, 1, n, out) == n;
    fclose(in);
    if (out)
        ok = (fclose(out) == 0) && ok;
    // Renamed into place: term_main never sees a half-copied file.
    ok = ok && rename(tmp.c_str(), board_pathS(to).c_str()) == 0;
    if (!ok)
        unlink(tmp.c_str());
    return ok;
}

static bool canRead(const char *boardPath) {
    FILE *f = fopen(board_pathS(boardPath).c_str(), "rb");
    if (!f)
        return false;
    fclose(f);
    return true;
}

int loadEnvSystemVariable_taskMain(void) {
    if (canRead(ENV_FILE_DAT))
        return 0;
    if (access(board_pathS(ENV_FILE_BAK).c_str(), F_OK) == 0) {
        copyBoardFile(ENV_FILE_BAK, ENV_FILE_DAT);
        return canRead(ENV_FILE_DAT) ? 0 : -1;
    }
    return -1;
}

int saveEnvSystemVariable_tMain(void) { return envdef_writeFresh(&g_launcherEnv); }

int resetEnvSystemVariable_taskMain(void) {
    envdef_fillLauncher(&g_launcherEnv, envdef_deviceId());
    envdef_applyThumbMode(g_launcherEnv.thumb_mode);
    return saveEnvSystemVariable_tMain();
}

static uint32_t be32(const uint8_t *p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

int DoCheckReadImage(const char *path) {
    printf("[INFO]\t%4d:TASK(0):read file %s.\n %s\n", __LINE__, path, __func__);
    int fd = open(board_pathS(path).c_str(), O_RDWR);
    if (fd < 1) {
        if (fd == 0)
            close(fd);
        return -1;
    }
    int result = -1;
    uint8_t header[64];
    do {
        if (read(fd, header, sizeof header) != (ssize_t)sizeof header) {
            printf("[INFO]\t%4d:TASK(0):ERR - read file - unknown header.\n %s\n", __LINE__, __func__);
            break;
        }
        if (be32(header) != 0x27051956) {
            printf("[INFO]\t%4d:TASK(0):ERR - read file - mismatch header type.\n %s\n", __LINE__, __func__);
            break;
        }
        uint32_t stored = be32(header + 4);
        memset(header + 4, 0, 4);
        if (crc32(header, sizeof header) != stored) {
            printf("[INFO]\t%4d:TASK(0):ERR - read file - Bad Header Checksum.\n %s\n", __LINE__, __func__);
            break;
        }
        if (memcmp(header + 32, "KTR1", 4) != 0) {
            printf("[INFO]\t%4d:TASK(0):ERR - read file - Model mismatch.\n %s\n", __LINE__, __func__);
            break;
        }
        uint32_t size = be32(header + 12);
        struct stat st;
        // A size beyond the file is a short read: no allocation of it.
        if (fstat(fd, &st) != 0 || (uint64_t)st.st_size < 64u + size) {
            printf("[INFO]\t%4d:TASK(0):ERR - read file - File size error.\n %s\n", __LINE__, __func__);
            break;
        }
        uint8_t *data = static_cast<uint8_t *>(malloc(size ? size : 1));
        if (!data) {
            printf("[INFO]\t%4d:TASK(0):ERR - read file - No enough memory.\n %s\n", __LINE__, __func__);
            break;
        }
        ssize_t got = read(fd, data, size);
        if (got != (ssize_t)size) {
            printf("[INFO]\t%4d:TASK(0):ERR - read file - File size error.\n %s\n", __LINE__, __func__);
        } else if (crc32(data, size) == be32(header + 24)) {
            printf("[INFO]\t%4d:TASK(0):read file - Verifying Checksum OK.\n %s\n", __LINE__, __func__);
            result = 0;
        } else {
            printf("[INFO]\t%4d:TASK(0):ERR - read file - Bad Data Checksum.\n %s\n", __LINE__, __func__);
        }
        free(data);
    } while (false);
    close(fd);
    return result;
}

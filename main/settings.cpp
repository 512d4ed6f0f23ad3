// Settings store: loading with CRC check and backup fallback, saving the record
// whole to the file and to its backup, factory reset and the version migration.
#include "settings.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>

#include "system.h"
#include "term/board.h"
#include "term/crypto.h"

TmSetEnv g_tmSetEnv;
int g_envSaveValid = 0;

namespace {

// Loads and saves never overlap (the rename and the copy work on the same
// two files).
std::mutex g_fileMutex;

std::mutex g_hostMutex;
std::string g_timeServerHost;

std::string realPath(const char *boardPath) { return board_pathS(boardPath); }

bool exists(const char *boardPath) { return access(realPath(boardPath).c_str(), F_OK) == 0; }

// A whole settings file into env (and its bytes into raw, when given) when
// its size, magic and record CRC are right; env is left alone otherwise.
bool readValid(const char *boardPath, TmSetEnv *env, uint8_t *raw = nullptr) {
    return envdef_readFile(boardPath, env, raw) == 0;
}

bool writeAll(int fd, const uint8_t *p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= (size_t)w;
    }
    return true;
}

// The bytes whole under "<name>.tmp", on the disk: 0, or -1 with nothing
// left behind.
int stageWhole(const char *boardPath, const uint8_t bytes[SETENV_FILE_SIZE]) {
    std::string tmp = realPath(boardPath) + ".tmp";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        printf("[INFO]\t%4d:settings file %s not written: %s %s\n", __LINE__, boardPath, strerror(errno), __func__);
        return -1;
    }
    bool ok = writeAll(fd, bytes, SETENV_FILE_SIZE) && fsync(fd) == 0;
    int err = errno;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        printf("[INFO]\t%4d:settings file %s not written: %s %s\n", __LINE__, boardPath, strerror(err), __func__);
        unlink(tmp.c_str());
        return -1;
    }
    return 0;
}

void dropStaged(const char *boardPath) { unlink((realPath(boardPath) + ".tmp").c_str()); }

// The staged "<name>.tmp" renamed over the name; the rename reaches the disk
// with its folder.
int placeStaged(const char *boardPath) {
    std::string to = realPath(boardPath), tmp = to + ".tmp";
    if (rename(tmp.c_str(), to.c_str()) != 0) {
        printf("[INFO]\t%4d:settings file %s not written: %s %s\n", __LINE__, boardPath, strerror(errno), __func__);
        unlink(tmp.c_str());
        return -1;
    }
    std::string dir = to.substr(0, to.rfind('/'));
    int dfd = open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return 0;
}

// A crash or a full disk leaves the old file or the new one, never a part of
// one.
int writeWhole(const char *boardPath, const uint8_t bytes[SETENV_FILE_SIZE]) {
    return stageWhole(boardPath, bytes) == 0 ? placeStaged(boardPath) : -1;
}

// Both copies hold rec, so one damaged byte in either loses nothing. Both
// are staged before either is replaced: a disk that takes only one leaves
// both as they were, and the next start loads the record in force, not one
// that was answered as not saved.
int writeBoth(const TmSetEnv &rec) {
    uint8_t bytes[SETENV_FILE_SIZE];
    envdef_buildFile(&rec, bytes);
    int dat = stageWhole(ENV_FILE_DAT, bytes);
    int bak = stageWhole(ENV_FILE_BAK, bytes);
    if (dat == 0 && bak == 0) {
        dat = placeStaged(ENV_FILE_DAT);
        bak = placeStaged(ENV_FILE_BAK);
    } else {
        dropStaged(ENV_FILE_DAT);
        dropStaged(ENV_FILE_BAK);
        dat = bak = -1;
    }
    if (dat == 0 || bak == 0)
        g_tmSystem.flagControl |= FLAGCTRL_SYNC_PENDING;
    if (dat != 0 || bak != 0) {
        printf("[INFO]\t%4d:settings save failed: file %s, backup %s %s\n", __LINE__,
               dat ? "not written" : "written", bak ? "not written" : "written", __func__);
        return -1;
    }
    return 0;
}

int saveLocked(int flag) {
    if (flag)
        g_tmSetEnv.configured = 1;
    // The CRC covers exactly the bytes written, even while another thread
    // changes the live record.
    TmSetEnv copy;
    memcpy(&copy, &g_tmSetEnv, sizeof copy);
    return writeBoth(copy);
}

// A file that fails its check is kept as "<name>.bad" for a later look,
// never deleted.
void moveAside(const char *boardPath) {
    std::string from = realPath(boardPath);
    std::string to = from + ".bad";
    if (rename(from.c_str(), to.c_str()) == 0)
        printf("[INFO]\t%4d:settings file %s failed its check, kept as %s.bad %s\n", __LINE__, boardPath,
               boardPath, __func__);
    else
        printf("[INFO]\t%4d:settings file %s not moved aside: %s %s\n", __LINE__, boardPath, strerror(errno),
               __func__);
}

// True when the settings file a was saved later than b (header times).
bool savedLater(const uint8_t a[SETENV_FILE_SIZE], const uint8_t b[SETENV_FILE_SIZE]) {
    SetEnvFileHeader ha, hb;
    memcpy(&ha, a, sizeof ha);
    memcpy(&hb, b, sizeof hb);
    auto key = [](const TimeB8 &t) {
        return (uint64_t)t.year << 40 | (uint64_t)t.month << 32 | (uint64_t)t.day << 24 | (uint64_t)t.hour << 16 |
               (uint64_t)t.minute << 8 | t.second;
    };
    return key(ha.saved) > key(hb.saved);
}

void *saveThreadBody(void *) {
    saveEnvSystemVariable(g_envSaveValid != 0);
    return nullptr;
}

bool versionIs(const char *field, size_t size, const char *want) {
    size_t n = strlen(want);
    return n < size && memcmp(field, want, n) == 0 && field[n] == '\0';
}

} // namespace

int loadEnvSystemVariable(void) {
    int r = -1;
    {
        std::lock_guard<std::mutex> lock(g_fileMutex);
        memset(&g_tmSetEnv, 0, sizeof g_tmSetEnv);
        TmSetEnv env, other;
        uint8_t raw[SETENV_FILE_SIZE], rawOther[SETENV_FILE_SIZE];
        if (readValid(ENV_FILE_DAT, &env, raw)) {
            r = 0;
            // A start that finds the backup bad (or gone) makes it again.
            if (!readValid(ENV_FILE_BAK, &other, rawOther)) {
                if (exists(ENV_FILE_BAK))
                    moveAside(ENV_FILE_BAK);
                if (writeWhole(ENV_FILE_BAK, raw) == 0)
                    printf("[INFO]\t%4d:settings backup rebuilt from the file %s\n", __LINE__, __func__);
            } else if (memcmp(raw, rawOther, sizeof raw) != 0) {
                // Two good copies that differ: a save cut between its two
                // writes. The newer one holds; the file is written first, so
                // it wins a tie.
                if (savedLater(rawOther, raw)) {
                    memcpy(&env, &other, sizeof env);
                    if (writeWhole(ENV_FILE_DAT, rawOther) == 0)
                        printf("[INFO]\t%4d:settings file rebuilt from the newer backup %s\n", __LINE__, __func__);
                } else if (writeWhole(ENV_FILE_BAK, raw) == 0) {
                    printf("[INFO]\t%4d:settings backup rebuilt from the newer file %s\n", __LINE__, __func__);
                }
            }
        } else {
            if (exists(ENV_FILE_DAT))
                moveAside(ENV_FILE_DAT);
            if (readValid(ENV_FILE_BAK, &env, raw)) {
                printf("[INFO]\t%4d:settings restored from the backup %s\n", __LINE__, __func__);
                // The backup's bytes as they are; its record is taken even
                // when the copy cannot be written (the next save writes both).
                if (writeWhole(ENV_FILE_DAT, raw) != 0)
                    printf("[INFO]\t%4d:settings file not rebuilt from the backup %s\n", __LINE__, __func__);
                r = 0;
            } else if (exists(ENV_FILE_BAK)) {
                moveAside(ENV_FILE_BAK);
            }
        }
        if (r == 0)
            memcpy(&g_tmSetEnv, &env, sizeof env);
    }
    if (r != 0) {
        printf("[INFO]\t%4d:no valid settings file %s\n", __LINE__, __func__);
        return -1;
    }
    CheckSystemVersion();
    return 0;
}

int saveEnvSystemVariable(int flag) {
    std::lock_guard<std::mutex> lock(g_fileMutex);
    return saveLocked(flag);
}

int saveEnvChange(const std::function<void(TmSetEnv &)> &change, int flag) {
    std::lock_guard<std::mutex> lock(g_fileMutex);
    TmSetEnv next;
    memcpy(&next, &g_tmSetEnv, sizeof next);
    if (change)
        change(next);
    if (flag)
        next.configured = 1;
    if (writeBoth(next) != 0)
        return -1;
    memcpy(&g_tmSetEnv, &next, sizeof next);
    return 0;
}

void resetEnvSystemVariable(void) {
    {
        std::lock_guard<std::mutex> lock(g_fileMutex);
        unlink(realPath(ENV_FILE_BAK).c_str());
        unlink(realPath(ENV_FILE_DAT).c_str());
        envdef_fill(&g_tmSetEnv, envdef_deviceId());
        // Written at once (file and backup), so a restart finds the same
        // defaults instead of nothing.
        saveLocked(0);
    }
    if (envdef_applyThumbMode(g_tmSetEnv.thumb_mode) != 0)
        printf("[INFO]\t%4d:no shared block for the photo mode %s\n", __LINE__, __func__);
}

void defaultMealSet(void) { envdef_mealDefaults(&g_tmSetEnv); }

int CheckSystemVersion(void) {
    TmSetEnv &e = g_tmSetEnv;
    uint32_t firstMeal;
    memcpy(&firstMeal, e.meal_win[0], sizeof firstMeal);
    if (firstMeal == 0)
        defaultMealSet();
    if (versionIs(e.sw_version, sizeof e.sw_version, ENV_SW_VERSION))
        return 0;
    printf("[INFO]\t%4d:settings of version %.*s migrated to %s %s\n", __LINE__, (int)sizeof e.sw_version,
           e.sw_version, ENV_SW_VERSION, __func__);
    envdef_versionDefaults(&e);
    e.face_cam_param = 0;
    e.face_cam_p1 = 1;
    if (e.time_source == 0)
        e.time_source = 2;
    return saveEnvSystemVariable(0);
}

int thread_saveFile(void) {
    pthread_t t;
    if (pthread_create(&t, nullptr, saveThreadBody, nullptr) != 0)
        return -1;
    return pthread_join(t, nullptr);
}

int UpdateFirmwareDate(void) { return saveEnvSystemVariable(1); }

int env_language(void) { return g_tmSetEnv.voice_language; }
int env_siren(void) { return g_tmSetEnv.siren; }
int env_ipMode(void) { return g_tmSetEnv.ip_mode; }
int env_brightness(void) { return g_tmSetEnv.lcd_brightness; }
int env_volume(void) { return g_tmSetEnv.volume; }

const char *env_timeServer(void) {
    // A copy per thread: a later env_setTimeServer cannot pull the text away
    // from a caller that is still using it.
    thread_local std::string copy;
    std::lock_guard<std::mutex> lock(g_hostMutex);
    if (g_timeServerHost.empty())
        g_timeServerHost = envdef_timeServerHost();
    copy = g_timeServerHost;
    return copy.c_str();
}

int env_setTimeServer(const char *host) {
    if (!host || !*host || strlen(host) > 253)
        return -1;
    std::lock_guard<std::mutex> lock(g_hostMutex);
    g_timeServerHost = host;
    return 0;
}

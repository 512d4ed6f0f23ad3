// Factory settings and the settings file writer (see term/envdefaults.h).
#include "term/envdefaults.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "term/board.h"
#include "term/crypto.h"
#include "term/shm.h"
#include "term/tmtime.h"

// Built-in values; a build may replace them (-D...). They are the defaults of
// settings, never constants the code compares against.
#ifndef TERM_DEFAULT_ADMIN_PASSWORD
#define TERM_DEFAULT_ADMIN_PASSWORD "1234567890"
#endif
#ifndef TERM_DEFAULT_MANAGER_IP
#define TERM_DEFAULT_MANAGER_IP 192, 168, 0, 100
#endif
#ifndef TERM_DEFAULT_TIME_SERVER
#define TERM_DEFAULT_TIME_SERVER "time.nist.gov"
#endif

static_assert(sizeof(TERM_DEFAULT_ADMIN_PASSWORD) <= sizeof(((TmSetEnv *)0)->admin_password),
              "default password does not fit its field");

namespace {

uint32_t ip4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t v;
    memcpy(&v, bytes, sizeof v);  // network order in memory
    return v;
}

void window(uint8_t w[4], uint8_t sh, uint8_t sm, uint8_t eh, uint8_t em) {
    w[0] = sh;
    w[1] = sm;
    w[2] = eh;
    w[3] = em;
}

void text(char *field, size_t size, const char *value) {
    memset(field, 0, size);
    strncpy(field, value, size - 1);
}

} // namespace

extern "C" {

const char *envdef_adminPassword(void) { return TERM_DEFAULT_ADMIN_PASSWORD; }

uint32_t envdef_managementServer(void) { return ip4(TERM_DEFAULT_MANAGER_IP); }

const char *envdef_timeServerHost(void) { return TERM_DEFAULT_TIME_SERVER; }

uint16_t envdef_deviceId(void) {
    char path[512];
    FILE *f = fopen(board_path(path, sizeof path, "/sys/class/net/eth0/address"), "r");
    if (!f)
        return 0;
    unsigned b[6];
    int n = fscanf(f, "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    fclose(f);
    if (n != 6)
        return 0;
    return (uint16_t)(((b[4] & 0xFF) << 8) | (b[5] & 0xFF));
}

void envdef_versionDefaults(TmSetEnv *env) {
    text(env->sw_version, sizeof env->sw_version, ENV_SW_VERSION);
    text(env->sw_version2, sizeof env->sw_version2, ENV_SW_VERSION2);
    static const uint8_t ver[5] = {9, 1, 16, 16, 32};
    memcpy(env->ver_bytes, ver, sizeof ver);
}

void envdef_mealDefaults(TmSetEnv *env) {
    env->meal_second_ok = 0;
    env->meal_door_time = 3;
    env->meal_show_counts = 0;
    window(env->meal_win[0], 7, 0, 9, 0);
    window(env->meal_win[1], 11, 30, 13, 30);
    window(env->meal_win[2], 17, 0, 19, 0);
    window(env->meal_win[3], 21, 0, 22, 0);
}

// The one table of factory values; every field not set here is 0.
void envdef_fill(TmSetEnv *env, uint16_t deviceId) {
    memset(env, 0, sizeof *env);
    envdef_versionDefaults(env);
    env->thumb_mode = 2;
    env->lcd_brightness = 2;
    env->status_led = 1;
    env->menu_timeout = 2;
    env->dbfull_delay = 2;
    env->liveview_timeout = 2;
    env->sleep_timeout = 2;
    env->volume = 80;
    env->alarm_sound = 1;
    env->dev_opt_95 = 1;
    env->devControllor = 8;
    env->face_cam_p1 = 1;
    env->face_cam_param2 = 1;
    env->dev_mode = 1;
    env->devSWmanager = 2;
    env->voice_language = 1;
    env->time_source = 1;
    env->face_config_opt = 1;
    env->reg_opt_115 = 1;
    env->dev_opt_116 = 4;
    memset(env->reg_opts, 1, sizeof env->reg_opts);
    env->door_open_time = 3;
    env->forced_open_off = 1;
    env->lock_off = 1;
    window(env->work_in_weekday, 6, 0, 10, 0);
    window(env->work_out_weekday, 17, 0, 6, 0);
    window(env->work_in_weekend, 6, 0, 10, 0);
    window(env->work_out_weekend, 17, 0, 6, 0);
    envdef_mealDefaults(env);
    env->poll_time = 60;
    env->ip_addr = ip4(192, 168, 0, 32);
    env->gateway = ip4(192, 168, 0, 1);
    env->netmask = ip4(255, 255, 255, 0);
    env->server_port = 7011;
    env->web_port = 80;
    env->device_id = deviceId;
    env->ddns_server = envdef_managementServer();
    text(env->ddns_text, sizeof env->ddns_text, "N");
    env->ddns_port = 9003;
    env->ddns_opt1 = 1;
    env->ddns_opt2 = 1;
    text(env->company, sizeof env->company, "COMPANY");
    text(env->admin_password, sizeof env->admin_password, envdef_adminPassword());
}

void envdef_fillLauncher(TmSetEnv *env, uint16_t deviceId) {
    envdef_fill(env, deviceId);
    env->liveview_timeout = 3;
    env->sleep_timeout = 3;
}

void envdef_buildFile(const TmSetEnv *env, uint8_t out[SETENV_FILE_SIZE]) {
    SetEnvFileHeader h;
    memset(&h, 0, sizeof h);
    memcpy(h.magic, SETENV_MAGIC, sizeof h.magic);
    GetlocaltimeB8Z(&h.saved);
    h.crc = crc32(env, sizeof *env);
    memcpy(out, &h, sizeof h);
    memcpy(out + sizeof h, env, sizeof *env);
}

int envdef_readFile(const char *path, TmSetEnv *env, uint8_t *raw) {
    char real[512];
    int fd = open(board_path(real, sizeof real, path), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    uint8_t bytes[SETENV_FILE_SIZE + 1];
    size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = read(fd, bytes + got, sizeof bytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += (size_t)n;
    }
    close(fd);
    if (got != SETENV_FILE_SIZE) {
        printf("[INFO]\t%4d:settings file %s has %zu bytes %s\n", __LINE__, path, got, __func__);
        return -1;
    }
    SetEnvFileHeader h;
    memcpy(&h, bytes, sizeof h);
    if (memcmp(h.magic, SETENV_MAGIC, sizeof h.magic) != 0) {
        printf("[INFO]\t%4d:settings file %s has no magic %s\n", __LINE__, path, __func__);
        return -1;
    }
    const uint8_t *record = bytes + SETENV_HEADER_SIZE;
    if (crc32(record, SETENV_RECORD_SIZE) != h.crc) {
        printf("[INFO]\t%4d:settings file %s CRC mismatch %s\n", __LINE__, path, __func__);
        return -1;
    }
    memcpy(env, record, SETENV_RECORD_SIZE);
    if (raw)
        memcpy(raw, bytes, SETENV_FILE_SIZE);
    return 0;
}

int envdef_writeFile(const char *path, const TmSetEnv *env, int flush) {
    uint8_t bytes[SETENV_FILE_SIZE];
    envdef_buildFile(env, bytes);
    char real[512];
    FILE *f = fopen(board_path(real, sizeof real, path), "wb");
    if (!f) {
        printf("[INFO]\t%4d:settings file %s cannot be created: %s %s\n", __LINE__, path, strerror(errno),
               __func__);
        return -1;
    }
    bool ok = fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
    ok = fflush(f) == 0 && ok;
    if (flush)
        sync();
    ok = fclose(f) == 0 && ok;
    if (!ok)
        printf("[INFO]\t%4d:settings file %s not written whole %s\n", __LINE__, path, __func__);
    return ok ? 0 : -1;
}

int envdef_writeFresh(const TmSetEnv *env) {
    char real[512];
    if (unlink(board_path(real, sizeof real, ENV_FILE_DAT)) != 0 && errno != ENOENT) {
        printf("[INFO]\t%4d:settings file cannot be removed: %s %s\n", __LINE__, strerror(errno), __func__);
        return -1;
    }
    return envdef_writeFile(ENV_FILE_DAT, env, 0);
}

int envdef_applyThumbMode(uint8_t mode) {
    faceaBlock *fb = (faceaBlock *)sm_getSharedFaceaAddress();
    if (!fb)
        return -1;
    // Another process may read the byte at any moment: one whole store.
    __atomic_store_n(&fb->thumbMode, mode, __ATOMIC_RELAXED);
    return 0;
}

} // extern "C"

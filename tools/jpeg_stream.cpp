// jpeg_stream: keeps the camera JPEG streamers running as /ktr1/jpeg_stream.ini
// asks. Every 5 s the file is read again; when a setting changed, the
// streamers this program started are stopped, the infrared LED set for the
// camera choice and the streamers started again. SIGINT ends it.
//
// Streamers are children started from an argument vector (no shell); only
// they are stopped, by pid, and reaped, so no other program's streamer is
// touched and no signal goes to a reused pid.
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "term/board.h"
#include "term/gpio.h"

extern char **environ;

typedef struct jsConf {
    int32_t cam;  // -1 off, 0 ir, 1 color, 99 both
    int32_t ip;   // network byte order, 0 = not set
    int32_t port; // the colour stream of "both" uses port + 1
    int32_t fps;  // reported, not passed on
} jsConf;

enum { CAM_OFF = -1, CAM_IR = 0, CAM_COLOR = 1, CAM_BOTH = 99 };

static volatile sig_atomic_t g_running;

namespace {

const char kIni[] = "/ktr1/jpeg_stream.ini";
const char kStreamer[] = "/ktr1/vpu_streamer";
const int kReadMax = 1024;
const size_t kLineMax = 119, kKeyMax = 39, kValueMax = 19;

std::vector<pid_t> g_streamers;
sigset_t g_waitMask; // the mask while waiting: SIGINT let through

std::string dotted(int32_t ip) {
    char t[INET_ADDRSTRLEN] = "0.0.0.0";
    struct in_addr a;
    a.s_addr = (in_addr_t)ip;
    inet_ntop(AF_INET, &a, t, sizeof t);
    return t;
}

// Waits up to ms, cut short by SIGINT (which stays blocked outside the wait,
// so a signal just before it is not missed).
void waitMs(int ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    if (g_running)
        pselect(0, nullptr, nullptr, nullptr, &ts, &g_waitMask);
}

void run(const std::string &options) {
    printf("[jpeg_stream] system call : %s -E \"%s\"\n", kStreamer, options.c_str());
    fflush(stdout);
    std::string path = board_pathS(kStreamer);
    const char *argv[] = {kStreamer, "-E", options.c_str(), nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, dfl;
    sigemptyset(&none);
    sigemptyset(&dfl);
    sigaddset(&dfl, SIGINT);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &dfl);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    int r =
        posix_spawn(&pid, path.c_str(), nullptr, &attr, const_cast<char *const *>(argv), environ);
    posix_spawnattr_destroy(&attr);
    if (r != 0)
        printf("[jpeg_stream] cannot start %s: %s\n", kStreamer, strerror(r));
    else
        g_streamers.push_back(pid);
}

std::string options(const jsConf *conf, int index, int port, bool rotate) {
    char t[128];
    snprintf(t, sizeof t, " -x %d -f 7 -n %s -p %d -w 720 -h 720 -a 15%s", index,
             dotted(conf->ip).c_str(), port, rotate ? " -r 180" : "");
    return t;
}

// Drops the streamers that ended by themselves.
void reapEnded() {
    for (size_t i = 0; i < g_streamers.size();) {
        if (waitpid(g_streamers[i], nullptr, WNOHANG) != 0)
            g_streamers.erase(g_streamers.begin() + i);
        else
            i++;
    }
}

void killPrevious() {
    printf("[jpeg_stream] kill previous process\n");
    fflush(stdout);
    reapEnded();
    for (pid_t pid : g_streamers)
        kill(pid, SIGTERM);
    for (pid_t pid : g_streamers) {
        int waited = 0;
        while (waitpid(pid, nullptr, WNOHANG) == 0) {
            if (waited == 3000) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                break;
            }
            usleep(10 * 1000);
            waited += 10;
        }
    }
    g_streamers.clear();
}

// The value of a cam line, or -2 when it names no choice.
int camValue(const char *v) {
    static const struct {
        const char *name;
        int cam;
    } kCams[] = {{"off", CAM_OFF}, {"ir", CAM_IR}, {"color", CAM_COLOR}, {"both", CAM_BOTH}};
    for (const auto &c : kCams)
        if (strcmp(v, c.name) == 0)
            return c.cam;
    return -2;
}

bool setField(int32_t &field, int32_t value, const char *key, const char *text) {
    if (field == value)
        return false;
    field = value;
    printf("[jpeg_stream] comp_jpg_conf() : %s = %s (changed)\n", key, text);
    return true;
}

bool readLine(jsConf *conf, char *line) {
    if (line[0] == ';' || line[0] == '#')
        return false;
    const char *sep = " :=\t\n";
    char *save = nullptr;
    char *key = strtok_r(line, sep, &save);
    char *value = key ? strtok_r(nullptr, sep, &save) : nullptr;
    if (!key || !value || !*value)
        return false;
    if (strlen(key) > kKeyMax || strlen(value) > kValueMax) {
        printf("[jpeg_stream] comp_jpg_conf() : %.39s: key or value too long, line ignored\n", key);
        return false;
    }
    if (strcasecmp(key, "cam") == 0) {
        int cam = camValue(value);
        return cam != -2 && setField(conf->cam, cam, "cam", value);
    }
    if (strcasecmp(key, "ip") == 0) {
        if (conf->ip != 0)
            return false; // the first address stays until the program restarts
        struct in_addr a;
        if (inet_pton(AF_INET, value, &a) != 1) {
            printf("[jpeg_stream] comp_jpg_conf() : ip = %s is no IPv4 address, ignored\n", value);
            return false;
        }
        return setField(conf->ip, (int32_t)a.s_addr, "ip", value);
    }
    if (strcasecmp(key, "port") == 0) {
        long port = strtol(value, nullptr, 10);
        if (port < 0 || port > 65535) {
            printf("[jpeg_stream] comp_jpg_conf() : port = %s out of range, ignored\n", value);
            return false;
        }
        return setField(conf->port, (int32_t)port, "port", value);
    }
    if (strcasecmp(key, "fps") == 0)
        return setField(conf->fps, atoi(value), "fps", value);
    return false;
}

} // namespace

int init_jpgConf(jsConf *conf) {
    conf->cam = CAM_OFF;
    conf->ip = 0;
    conf->port = 5555;
    conf->fps = 15;
    return 1;
}

int comp_jpg_conf(jsConf *conf) {
    std::string path = board_pathS(kIni);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        printf("[jpeg_stream] comp_jpg_conf() : %s file open failure\n", kIni);
        return -1;
    }
    char text[kReadMax + 1];
    memset(text, 0, sizeof text);
    ssize_t n = read(fd, text, kReadMax);
    close(fd);
    if (n <= 0) {
        printf("[jpeg_stream] comp_jpg_conf() : %s file read failure\n", kIni);
        return -1;
    }
    bool changed = false;
    // The text ends at its first NUL, as a C string would.
    for (char *line = text; *line;) {
        char *nl = strchr(line, '\n');
        size_t len = nl ? (size_t)(nl - line) + 1 : strlen(line);
        char *next = line + len;
        if (len > kLineMax) {
            printf("[jpeg_stream] comp_jpg_conf() : line of %zu characters ignored\n", len);
        } else {
            char buf[kLineMax + 1];
            memcpy(buf, line, len);
            buf[len] = 0;
            changed = readLine(conf, buf) || changed;
        }
        line = next;
    }
    fflush(stdout);
    return changed ? 1 : 0;
}

void destory(int) {
    g_running = 0;
    signal(SIGINT, SIG_DFL);
}

void initialVariable(void) {
    g_running = 0;
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = destory;
    sigaction(SIGINT, &sa, nullptr);
}

void Ir_led_On(void) {
    printf("IR-LED On\n");
    set_upled_jpegstream(4);
}

void Ir_led_Off(void) {
    printf("IR-LED Off\n");
    set_upled_jpegstream(0);
}

void ir__vpu_streamer(jsConf *conf, int index, int port) { run(options(conf, index, port, false)); }

void color__vpu_streamer(jsConf *conf, int index, int port) {
    run(options(conf, index, port, true));
}

// One camera: the infrared command for "ir", the colour one for "color".
void __vpu_streamer(jsConf *conf, int index, int port) {
    if (index == CAM_IR)
        ir__vpu_streamer(conf, CAM_IR, port);
    else
        color__vpu_streamer(conf, CAM_COLOR, port);
}

int main(int argc, char **argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    int last = -1;
    if (argc > 2 || (argc == 2 && (strspn(argv[1], "0123456789") != strlen(argv[1]) || !*argv[1] ||
                                   strlen(argv[1]) > 3 || (last = atoi(argv[1])) > 255))) {
        fprintf(stderr, "usage: jpeg_stream [LAST-NUMBER-OF-192.168.0.x (0-255)]\n");
        return 2;
    }
    printf("=== jpeg_stream ===\n");
    jsConf conf;
    init_jpgConf(&conf);
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    sigprocmask(SIG_BLOCK, &block, &g_waitMask);
    sigdelset(&g_waitMask, SIGINT);
    initialVariable();
    g_running = 1;
    if (argc == 2) {
        char ip[32];
        snprintf(ip, sizeof ip, "192.168.0.%d", last);
        printf("argc: argv[1]---> %s \n", argv[1]);
        printf("ip: %s \n", ip);
        conf.ip = (int32_t)inet_addr(ip);
    }
    printf("wait for 2 sec udp initial \n");
    waitMs(2000);
    printf("start jpeg_stream \n\n\n");

    bool first = true, failedBefore = false;
    while (g_running) {
        int r = comp_jpg_conf(&conf);
        bool restart = first || r == 1 || r == -1 || failedBefore;
        first = false;
        failedBefore = r == -1;
        reapEnded();
        if (restart) {
            killPrevious();
            if (conf.cam == CAM_BOTH) {
                Ir_led_On();
                printf("------------------------ 1 \n");
                ir__vpu_streamer(&conf, CAM_IR, conf.port);
                color__vpu_streamer(&conf, CAM_COLOR, conf.port + 1);
            } else if (conf.cam == CAM_IR || conf.cam == CAM_COLOR) {
                printf("------------------------ 2 \n");
                if (conf.cam == CAM_COLOR)
                    Ir_led_Off();
                else
                    Ir_led_On();
                __vpu_streamer(&conf, conf.cam, conf.port);
            } else {
                printf("------------------------ 3 \n");
                Ir_led_Off();
            }
        }
        waitMs(5000);
    }
    Ir_led_Off();
    killPrevious();
    printf("jpeg_stream end \n\n");
    return 0;
}

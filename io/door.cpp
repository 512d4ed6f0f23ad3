// Door thread: the relay pulse, the exit button and the daily open and lock
// windows.
#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <mutex>

#include "io.h"
#include "term/board.h"
#include "term/crypto.h"
#include "term/envdefaults.h"
#include "term/gpio.h"
#include "term/tmtime.h"

std::atomic<int> g_relayLockMode{-1};

namespace {

std::atomic<int32_t> count_next{0};

// Every write of the relay, and the pulse state beside it: a configuration
// handled on the dispatcher thread never lands between the door thread's
// decision to open and its write.
std::mutex g_relayMutex;
bool g_pulseRunning = false;   // under g_relayMutex
bool g_relaySetUp = false;     // exported as an output; under g_relayMutex

// Relay levels by relay mode. In mode 2 (normally closed) the relay is low
// when the door is open, so the held and released levels of the time windows
// are inverted like the pulse; otherwise a lock window would open the door.
int levelOpen(uint8_t mode) { return mode == 2 ? 0 : 1; }
int levelLocked(uint8_t mode) { return mode == 2 ? 1 : 0; }
int levelReleased(uint8_t mode) { return mode == 2 ? 1 : 0; }
// Mode 0: no door on the relay, or one whose wiring the settings no longer
// know (the factory settings after both copies were lost). No level is
// "locked" for every wiring, so the pin is never driven.
bool relayDriven(uint8_t mode) { return mode != 0; }

void sleepMs(int ms) {
    struct timeval tv = {0, ms * 1000};
    select(0, nullptr, nullptr, nullptr, &tv);
}

void releaseControl() {
    int v = 1;
    gpio_get_val(GPIO_EXIT_BUTTON, &v);
    uint8_t mode = ev(IO_EV_RELAY_MODE);
    if (!relayDriven(mode)) {
        IO_LOG("GIO(%d):time control released, relay mode 0: door relay left as it is", 3);
        return;
    }
    // The exit input reads 0 when pressed in every mode: a button held when
    // the window ends gives a normal pulse, otherwise the door is released.
    if (v == 0) {
        g_door_open_force = 1;
    } else {
        gpio_set_val(GPIO_DOOR_RELAY, levelReleased(mode));
        IO_LOG("GIO(%d):DOOR CLOSE TIME CONTROL(low) %d.", 3, 0);
    }
}

} // namespace

namespace {

// The relay-mode byte of one settings file that reads whole and checked; -1
// otherwise.
int modeOfFile(const char *boardPath) {
    TmSetEnv env;
    if (envdef_readFile(boardPath, &env, nullptr) != 0)
        return -1;
    return env.door_event_opt;
}

} // namespace

int door_modeFromSettings(void) {
    int mode = modeOfFile(ENV_FILE_DAT);
    if (mode < 0)
        mode = modeOfFile(ENV_FILE_BAK);
    return mode;
}

void door_lockRelay(void) {
    // A relay that was switched when term_io ended (a crash in mid-pulse
    // leaves it held) is released as soon as term_io runs again. Without a
    // known mode the locked level is unknown too: a guess would open a
    // normally-closed door, so the pin stays as it is.
    std::lock_guard<std::mutex> lk(g_relayMutex);
    int mode = g_relayLockMode;
    if (mode < 0) {
        IO_LOG("GIO(%d):relay mode unknown: door relay left as it is", 3);
        return;
    }
    if (!relayDriven((uint8_t)mode)) {
        IO_LOG("GIO(%d):relay mode 0: door relay left as it is", 3);
        return;
    }
    setDoorDirection(levelLocked((uint8_t)mode));
    g_relaySetUp = true;
    IO_LOG("GIO(%d):door relay locked (%d), relay mode %d", 3, levelLocked((uint8_t)mode), mode);
}

void door_applyConfig(void) {
    std::lock_guard<std::mutex> lk(g_relayMutex);
    uint8_t mode = ev(IO_EV_RELAY_MODE);
    int before = g_relayLockMode.exchange(mode);
    if (ev(IO_EV_DOOR_ON) != 1 || !relayDriven(mode))
        return;
    // A configuration arrives after every restart of term_main or term_gui:
    // one that keeps the mode must not cut a pulse short or lock a door
    // that a time window holds open.
    bool same = g_relaySetUp && before == mode;
    if (same && (g_pulseRunning || g_door_ctrl_time != 0))
        return;
    setDoorDirection(levelLocked(mode));
    g_relaySetUp = true;
}

void CheckForceDoorControl(int force) {
    struct tm *tm = GetlocaltimeZ();
    int sec = tm ? tm->tm_sec : 0;
    int minute = tm ? tm->tm_hour * 60 + tm->tm_min : 0;
    int n = ++count_next;
    if (force == 0 && !(n > 3 && sec == 0))
        return;
    std::lock_guard<std::mutex> lk(g_relayMutex);
    count_next = 0;
    if (ev(IO_EV_DOOR_ON) != 1) {
        if (g_door_ctrl_time != 0) {
            g_door_ctrl_time = 0;
            g_door_open_force = 0;
            releaseControl();
        }
        return;
    }
    uint8_t open[4], lock[4];
    for (int i = 0; i < 4; i++) {
        open[i] = ev(IO_EV_OPEN_WINDOW + i);
        lock[i] = ev(IO_EV_LOCK_WINDOW + i);
    }
    int state = 0;
    if (ev(IO_EV_NO_OPEN_WINDOW) == 0 && CheckMinutesOntime(minute, open) == 0) {
        state = 1;
        IO_LOG("open--------------%02d%02d ~ %02d%02d, %d", open[0], open[1], open[2], open[3], state);
    }
    if (state == 0 && ev(IO_EV_NO_LOCK_WINDOW) == 0 && CheckMinutesOntime(minute, lock) == 0) {
        state = 2;
        IO_LOG("lock------------%02d%02d ~ %02d%02d, %d", lock[0], lock[1], lock[2], lock[3], state);
    }
    if (state == g_door_ctrl_time)
        return;
    g_door_ctrl_time = (uint8_t)state;
    g_door_open_force = 0;
    uint8_t mode = ev(IO_EV_RELAY_MODE);
    if (state != 0 && !relayDriven(mode)) {
        IO_LOG("GIO(%d):time control %d, relay mode 0: door relay left as it is", 3, state);
    } else if (state == 1) {
        gpio_set_val(GPIO_DOOR_RELAY, levelOpen(mode));
        IO_LOG("GIO(%d):DOOR OPEN TIME CONTROL(high) %d.", 3, state);
    } else if (state == 2) {
        gpio_set_val(GPIO_DOOR_RELAY, levelLocked(mode));
        IO_LOG("GIO(%d):DOOR CLOSE TIME CONTROL(low) %d.", 3, state);
    } else {
        releaseControl();
    }
}

void *threadGpioCtrlfunction(void *) {
    int pulse = 0, count = 0, armed = 1, tick = 0;
    int in = 1;
    while (g_running && g_running_gpio_normal) {
        sleepMs(100);
        if (!g_running || !g_running_gpio_normal)
            break;
        gpio_get_val(GPIO_EXIT_BUTTON, &in);  // a failed read keeps the last value
        uint8_t mode = ev(IO_EV_RELAY_MODE);
        bool opened = false;
        int pin = mode == 0 ? 1 : in;
        // Consecutive pressed ticks only: the count starts again on release.
        if (pin != 0)
            count = 0;
        if (ev(IO_EV_DOOR_ON) != 0) {
            bool open = false, button = false;
            if (mode == 2 && pin == 0) {
                g_door_nc_force = 1;
                button = true;
            } else if (mode != 0 && mode != 2 && pin == 0 && armed) {
                button = true;
            }
            if (button) {
                count++;
                open = count > 1 || g_door_open_force != 0;
            } else if (g_door_open_force != 0) {
                count++;
                open = true;
            }
            if (open) {
                opened = true;
                if (g_door_open_force == 1)
                    g_door_open_force = 0;
                // Normally closed: every pulse drives the relay low, so its
                // end always locks the door again.
                if (mode == 2)
                    g_door_nc_force = 1;
                uint8_t secs = ev(IO_EV_PULSE_SECONDS);
                pulse = secs == 0 ? 1 : secs * 10;
                std::lock_guard<std::mutex> lk(g_relayMutex);
                g_pulseRunning = true;
                if (g_door_ctrl_time == 0 && relayDriven(mode)) {
                    gpio_set_val(GPIO_DOOR_RELAY, g_door_nc_force == 1 ? 0 : 1);
                    IO_LOG("*** door_open_time : Door open");
                }
                armed = 0;
            }
        }
        // The opening tick is the pulse's first: n seconds keep the relay
        // switched for n x 10 ticks, and 0 seconds for one whole tick.
        if (pulse > 0 && !opened) {
            if (!(pin == 0 && g_door_nc_force == 0)) {
                if (--pulse == 0) {
                    std::lock_guard<std::mutex> lk(g_relayMutex);
                    g_pulseRunning = false;
                    g_door_open_force = 0;
                    count = 0;
                    armed = 1;
                    if (g_door_ctrl_time == 0 && relayDriven(mode)) {
                        gpio_set_val(GPIO_DOOR_RELAY, g_door_nc_force == 1 ? 1 : 0);
                        IO_LOG("door_open_time : Door close");
                    }
                    g_door_nc_force = 0;
                }
            }
        }
        if (++tick > 4 && ev(IO_EV_DOOR_ON) != 0) {
            tick = 0;
            CheckForceDoorControl(0);
        }
    }
    IO_LOG("exit g_running_gpio_normal thread ");
    return nullptr;
}

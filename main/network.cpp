// Network set-up, UPnP port mapping and the clock from the time server.
#include "network.h"

#include <arpa/inet.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "ctrllog.h"
#include "guilink.h"
#include "menu.h"
#include "settings.h"
#include "system.h"
#include "term/board.h"
#include "term/ipconf.h"

namespace {

const char *const kIf = "eth0";

// The mapping in force (host-order address, port); set only by the thread
// that runs the network set-up.
std::atomic<uint32_t> g_upnpAddress{0};
std::atomic<uint16_t> g_upnpPort{0};

void sleepMs(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

void dotted(uint32_t netOrder, char out[16]) {
    const uint8_t *b = reinterpret_cast<const uint8_t *>(&netOrder);
    snprintf(out, 16, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}


void setGatewayFromSettings(void) {
    if (!g_tmSetEnv.gateway)
        return;
    char gw[16];
    dotted(g_tmSetEnv.gateway, gw);
    setGatewayAddress(kIf, gw);
}

void upnpStep(void) {
    if (g_tmSetEnv.upnp_on == 1)
        upnp_process_port_forward();
}

void removeMapping(void) {
    if (g_upnpAddress && g_upnpPort)
        upnp_del_port_forwarding(g_upnpAddress, g_upnpPort);
    g_upnpAddress = 0;
    g_upnpPort = 0;
}

void writeBoardFile(const char *path, const char *text) {
    FILE *f = fopen(board_pathS(path).c_str(), "w");
    if (f) {
        fputs(text, f);
        fclose(f);
    }
}

// Address, gateway and netmask at bytes 4-15 of a network payload.
void takeAddresses(TmSetEnv &e, const uint8_t *data) {
    memcpy(&e.ip_addr, data + 4, 4);
    memcpy(&e.gateway, data + 8, 4);
    memcpy(&e.netmask, data + 12, 4);
}

void reply(int cmd, uint8_t p2) { SendMsgToGUI(cmd, 0, p2, 0, nullptr); }

// What follows a network change once it is in force: the snapshot and the
// control-log row.
void applied(const char *text) {
    menuSetEnv();
    sql_insert_t_ctrl_log(g_tmSystem.ctrl_uid, 9, text);
}

} // namespace

int SetNetworkIP(int mode, int wait) {
    if (is_nfs()) {
        setGatewayFromSettings();
        upnpStep();
        return 0;
    }
    if (checkNetworkState(kIf)) {
        const char *stop[] = {"killall", "-q", "-9", "udhcpc", nullptr};
        board_run(stop);
        sleepMs(1000);
    } else {
        const char *down[] = {"ifconfig", kIf, "down", nullptr};
        board_run(down);
    }
    printf("%s %d, mode: %d, wait_go: %d\n", __func__, __LINE__, mode, wait);

    if (mode) {
        writeBoardFile("/tmp/operstate", "down\n");
        const char *dhcp[] = {"udhcpc", nullptr};
        board_runBackground(dhcp);
        if (!wait)
            return 1;
        for (int i = 0; i < 60; i++) {
            sleepMs(1000);
            if (check_udhcpc_done()) {
                upnpStep();
                return 0;
            }
        }
        return 1;
    }

    if (!g_tmSetEnv.ip_addr)
        return 1;
    char addr[16], mask[16];
    dotted(g_tmSetEnv.ip_addr, addr);
    dotted(g_tmSetEnv.netmask, mask);
    setIPAddress(kIf, addr, mask);
    if (wait) {
        bool up = false;
        for (int i = 0; i < 10 && !(up = checkNetworkState(kIf)); i++)
            sleepMs(1000);
        printf(up ? "%s %d, operstate: up\n" : "%s %d, operstate: down\n", __func__, __LINE__);
    }
    setGatewayFromSettings();
    upnpStep();
    return 0;
}

int upnp_process_port_forward(void) {
    printf("[INFO]\t%4d:-------------------UPNP Start ---------------------\n %s\n", __LINE__, __func__);
    sleepMs(1000);
    uint32_t now = get_myIPaddr(kIf, nullptr, 0);
    int r = 0;
    if (now != g_upnpAddress) {
        removeMapping();
        r = upnp_add_port_forwarding(now, g_tmSetEnv.web_port);
        g_upnpAddress = now;
        g_upnpPort = g_tmSetEnv.web_port;
    }
    printf("[INFO]\t%4d:-------------------UPNP Done ----------------------\n %s\n", __LINE__, __func__);
    return r;
}

int SetNtpTime(void) {
    // The host name is a setting; only a plain host name or address reaches the tool.
    const char *host = env_timeServer();
    if (!host || !*host || strspn(host, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") != strlen(host) ||
        host[0] == '-')
        return -1;
    const char *rdate[] = {"rdate", "-s", host, nullptr};
    int r = board_run(rdate);
    usleep(100);
    const char *hw[] = {"hwclock", "--systohc", nullptr};
    board_runBackground(hw);
    return r == 0 ? 0 : -1;
}

void menuSetNetwork_TCP(uint8_t p1, uint16_t len, const uint8_t *data) {
    printf("=========[menuSetNetwork_TCP] p1 = %d, size = %d ============\n", p1, len);
    char a[16], g[16], m[16];
    // Each change is put in force only once both copies of the settings hold
    // it; one the disk did not take is answered with p2 1 and changes
    // nothing, the interface included.
    switch (p1) {
    case 1: {
        if (len != 26)
            return;
        bool upnpChanged = g_tmSetEnv.upnp_on != data[3];
        if (!menuSaveChange([data](TmSetEnv &e) {
                e.ip_mode = data[0];
                e.server_mode = data[1];
                e.poll_time = data[2];
                e.upnp_on = data[3];
                takeAddresses(e, data);
            })) {
            reply(MQ_MGUI_SET_NETWORK_TCP, 1);
            return;
        }
        const TmSetEnv &e = g_tmSetEnv;
        if (upnpChanged)
            removeMapping();
        printf("static : %d (0x%02x)\n", e.ip_mode, e.ip_mode);
        printf("svr mode : %d (0x%02x)\n", e.server_mode, e.server_mode);
        printf("poll time : %d (0x%02x)\n", e.poll_time, e.poll_time);
        printf("upnp : %d (0x%02x)\n", e.upnp_on, e.upnp_on);
        dotted(e.ip_addr, a);
        dotted(e.gateway, g);
        dotted(e.netmask, m);
        printf("ip : %s\ngateway : %s\nnetmask : %s\n", a, g, m);
        int r = SetNetworkIP(e.ip_mode, 1);
        applied("set network");
        reply(MQ_MGUI_SET_NETWORK_TCP, (uint8_t)r);
        return;
    }
    case 2: {
        if (len < 23)
            return;  // the record is read up to byte 22
        if (!menuSaveChange([data](TmSetEnv &e) {
                e.devSWmanager = data[0];
                e.web_port = (uint16_t)(data[1] | data[2] << 8);
                memcpy(&e.cloud_server, data + 3, 4);
                memcpy(e.company, data + 7, 16);
            })) {
            reply(MQ_MGUI_SET_NETWORK_TCP, 1);
            return;
        }
        const TmSetEnv &e = g_tmSetEnv;
        printf("devSWmanager : %d (0x%02x)\n", e.devSWmanager, e.devSWmanager);
        printf("port : %d (0x%02x%02x)\n", e.web_port, data[2], data[1]);
        dotted(e.cloud_server, a);
        printf("server : %s\n", a);
        applied("set cloud");
        reply(MQ_MGUI_SET_NETWORK_TCP, 0);
        return;
    }
    case 3: {
        if (len < 16)
            return;
        if (!menuSaveChange([data](TmSetEnv &e) {
                e.ip_mode = data[0];
                takeAddresses(e, data);
            })) {
            reply(MQ_MGUI_SET_NETWORK_TCP, 1);
            return;
        }
        int r = SetNetworkIP(g_tmSetEnv.ip_mode, 1);
        applied("set network manager");
        reply(MQ_MGUI_SET_NETWORK_TCP, (uint8_t)r);
        return;
    }
    case 4:
        if (len < 7)
            return;
        if (!menuSaveChange([data](TmSetEnv &e) {
                e.devSWmanager = data[0];
                e.web_port = (uint16_t)(data[1] | data[2] << 8);
                memcpy(&e.cloud_server, data + 3, 4);
            })) {
            reply(MQ_MGUI_SET_NETWORK_TCP, 1);
            return;
        }
        applied("set cloud manager");
        reply(MQ_MGUI_SET_NETWORK_TCP, 0);
        return;
    default:
        return;
    }
}

void menuSetNetwork_DDNS(uint8_t p1, uint16_t len, const uint8_t *data) {
    if (!p1 || len != 20 || !data) {
        // Refused at once with the failure answer, so the screen does not
        // wait out its time-out.
        SendMsgToGUI(MQ_MGUI_SET_NETWORK_DDNS, 1, 1, 0, nullptr);
        return;
    }
    bool saved = menuSaveChange([data](TmSetEnv &e) {
        memcpy(&e.ddns_server, data, 4);
        memcpy(e.ddns_text, data + 4, 12);
        e.ddns_port = (uint16_t)(data[16] | data[17] << 8);
        e.ddns_opt1 = data[18];
        e.ddns_opt2 = data[19];
    });
    if (saved) {
        menuSetEnv();
        const uint8_t *b = data;
        printf("[INFO]\t%4d:MAIN(0):menuSetNetwork_DDNS %d,%d,(IP:%d,%d,%d,%d),%d.\n %s\n", __LINE__, p1, len, b[0],
               b[1], b[2], b[3], g_tmSetEnv.ddns_port, __func__);
        sql_insert_t_ctrl_log(g_tmSystem.ctrl_uid, 9, "set DDNS");
    }
    // p1 0 only for a change in force asked by the screens; p2 1: not in force.
    SendMsgToGUI(MQ_MGUI_SET_NETWORK_DDNS, saved && p1 == 1 ? 0 : 1, saved ? 0 : 1, 0, nullptr);
}

#include "statusjson.h"

#include <string.h>

namespace {

class Writer {
  public:
    Writer() { out.reserve(2600); }
    void open(const char *key = nullptr) {
        if (key)
            name(key);
        out += '{';
        first = true;
        depth++;
    }
    void close() {
        depth--;
        out += '\n';
        out.append(4 * depth, ' ');
        out += '}';
        first = false;
    }
    // A member whose value the caller writes next with one of the value calls.
    void name(const char *key) {
        out += first ? "\n" : ",\n";
        first = false;
        out.append(4 * depth, ' ');
        out += '"';
        out += key; // keys are plain ASCII
        out += "\": ";
    }
    void str(const char *key, const char *v) {
        name(key);
        out += '"';
        out += v;
        out += '"';
    }
    void num(const char *key, uint64_t v) {
        name(key);
        out += '"';
        number(v);
        out += '"';
    }
    // The bytes as Latin-1 text (the snapshot's texts), up to the first NUL.
    void latin1(const char *key, const uint8_t *p, size_t max) {
        name(key);
        out += '"';
        for (size_t i = 0; i < max && p[i]; i++)
            unit(p[i]);
        out += '"';
    }
    void text(const char *key, const QString &s) {
        name(key);
        out += '"';
        const ushort *u = s.utf16();
        for (int i = 0, n = s.size(); i < n; i++) {
            uint c = u[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00);
            } else if (c >= 0xD800 && c < 0xE000) {
                escape(c); // a lone surrogate has no UTF-8 form
                continue;
            }
            unit(c);
        }
        out += '"';
    }
    void dotted(const char *key, const uint8_t *b, const char *suffix = "") {
        name(key);
        out += '"';
        for (int i = 0; i < 4; i++) {
            if (i)
                out += '.';
            number(b[i]);
        }
        out += suffix;
        out += '"';
    }
    void version(const char *key, uint8_t b) {
        name(key);
        out += "\"V";
        number(b >> 4);
        out += '.';
        number(b & 15);
        out += '"';
    }
    void number(uint64_t v) {
        char buf[24];
        int n = 0;
        do {
            buf[n++] = (char)('0' + v % 10);
            v /= 10;
        } while (v);
        while (n)
            out += buf[--n];
    }
    void two(int v) {
        out += (char)('0' + v / 10 % 10);
        out += (char)('0' + v % 10);
    }
    std::string out;

  private:
    // One code point as Qt writes it: the JSON escapes below 0x20, '"' and
    // '\\', anything else as UTF-8.
    void unit(uint c) {
        if (c < 0x80) {
            if (c >= 0x20 && c != '"' && c != '\\') {
                out += (char)c;
                return;
            }
            out += '\\';
            switch (c) {
            case '"': out += '"'; return;
            case '\\': out += '\\'; return;
            case '\b': out += 'b'; return;
            case '\f': out += 'f'; return;
            case '\n': out += 'n'; return;
            case '\r': out += 'r'; return;
            case '\t': out += 't'; return;
            }
            out += "u00";
            out += hex(c >> 4);
            out += hex(c & 15);
        } else if (c < 0x800) {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xF0 | (c >> 18));
            out += (char)(0x80 | ((c >> 12) & 0x3F));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    void escape(uint c) {
        out += "\\u";
        for (int s = 12; s >= 0; s -= 4)
            out += hex((c >> s) & 15);
    }
    static char hex(uint d) { return (char)(d < 10 ? '0' + d : 'a' + d - 10); }

    int depth = 0;
    bool first = true;
};

uint32_t u32(const uint8_t *m, int off) {
    return (uint32_t)m[off] | (uint32_t)m[off + 1] << 8 | (uint32_t)m[off + 2] << 16 | (uint32_t)m[off + 3] << 24;
}

} // namespace

std::string statusjson_deviceStatus(const uint8_t *m, const StatusAddresses &dhcp, const struct tm &now) {
    auto flag0 = [m](int off) { return m[off] == 0 ? "1" : "0"; };
    char mac[13];
    for (int i = 0; i < 6; i++) {
        static const char digits[] = "0123456789abcdef";
        mac[2 * i] = digits[m[296 + i] >> 4];
        mac[2 * i + 1] = digits[m[296 + i] & 15];
    }
    mac[12] = 0;
    const bool dhcpMode = m[225] == 1;
    Writer w;
    w.open();
    w.str("resultCode", "1000");
    w.open("resultData");
    {
        uint32_t all = u32(m, 8), admin = u32(m, 12), face = u32(m, 24), visitor = u32(m, 40);
        w.open("BrowseUserGroups");
        w.num("AdminUsers", admin);
        w.num("AllUsers", all);
        w.num("FaceOnlyUsers", face);
        qint64 general = (qint64)all - admin - visitor;
        w.name("GeneralUsers");
        w.out += '"';
        if (general < 0) {
            w.out += '-';
            w.number((uint64_t)-general);
        } else {
            w.number((uint64_t)general);
        }
        w.out += '"';
        w.num("VisitorUsers", visitor);
        w.close();
    }
    w.open("Device");
    w.open("DeviceInfo");
    w.latin1("FW_version", m + 48, 30);
    w.version("HW_IO_version", m[106]);
    w.version("HW_Main_version", m[105]);
    w.latin1("Kernel_version", m + 78, 27);
    if (strnlen((const char *)m + 322, 11) >= 11) {
        w.latin1("Serial", m + 322, 11);
    } else {
        w.name("Serial");
        w.out += "\"RQ_2400_";
        w.out += mac;
        w.out += '"';
    }
    w.close();
    w.open("DeviceSettings");
    w.str("AdminPassword", ""); // never handed out
    w.str("DeviceMode", m[152] == 1 ? "0" : m[152] == 2 ? "2" : "1");
    w.num("DeviceNo", (unsigned)m[244] | (unsigned)m[245] << 8);
    w.num("DoorOpenDuration", m[176]);
    w.num("Language", m[155]);
    w.num("RelayType", m[153]);
    w.num("RelayUse", m[150]);
    w.num("SyncTime", m[156]);
    w.num("TamperSwitch", m[167]);
    w.close();
    w.open("QuickRegistration");
    w.str("AuthMethod", m[166] == 2 ? "1" : "0");
    w.str("AutoGeneratedUserID", flag0(159));
    w.str("AutomaticUserApproval", flag0(163));
    w.str("GlassesOption", flag0(162));
    w.num("SelectUserLevel", m[165]);
    w.str("UseQuickRegistraion", flag0(161));
    w.close();
    w.close();
    w.open("Environment");
    w.open("FaceAuthSettings");
    if (m[110] <= 2)
        w.num("SaveThumbnail", m[110] + 1u);
    else
        w.str("SaveThumbnail", "0");
    w.num("SaveUnregisteredAttempts", m[114]);
    w.num("SecurityLevel", m[111]);
    w.str("UseThumbnail", flag0(112));
    w.close();
    w.open("ScreenSettings");
    w.num("Brightness", m[120]);
    w.num("MenuTimeout", m[124]);
    w.num("SleepMode", m[129]);
    w.num("StandByMode", m[128]);
    w.str("StatusLed", flag0(122));
    w.close();
    w.open("SoundSettings");
    w.num("AuthFailureAlarm", m[135]);
    w.num("Volume", m[133] / 10u);
    w.close();
    w.open("TimeSettings");
    w.name("Date");
    w.out += '"';
    int year = now.tm_year + 1900;
    w.two(year / 100);
    w.two(year % 100);
    w.out += '/';
    w.two(now.tm_mon + 1);
    w.out += '/';
    w.two(now.tm_mday);
    w.out += '"';
    w.name("Time");
    w.out += '"';
    w.two(now.tm_hour);
    w.out += ':';
    w.two(now.tm_min);
    w.out += ':';
    w.two(now.tm_sec);
    w.out += '"';
    w.close();
    w.close();
    w.open("Network");
    w.open("Device");
    w.num("CommType", m[225]);
    if (dhcpMode)
        w.text("Gateway", dhcp.gateway);
    else
        w.dotted("Gateway", m + 232);
    if (dhcpMode)
        w.text("IPAddress", dhcp.ip + ":80");
    else
        w.dotted("IPAddress", m + 228, ":80");
    w.str("MAC", mac);
    if (dhcpMode)
        w.text("SubnetMask", dhcp.mask);
    else
        w.dotted("SubnetMask", m + 236);
    w.close();
    w.open("Manager");
    w.dotted("IPAddress", m + 248);
    w.num("PortNo", (unsigned)m[242] | (unsigned)m[243] << 8);
    w.str("UseManager", m[154] == 1 ? "1" : "0");
    w.close();
    w.close();
    w.close();
    w.str("resultMessage", "succeed");
    w.close();
    w.out += '\n';
    return std::move(w.out);
}

const std::string &statusjson_deviceStatusAt(const uint8_t *menu, const StatusAddresses &dhcp, time_t now) {
    // One cache per thread: no lock, and the text is handed out without a copy.
    struct Cache {
        uint8_t menu[380];
        time_t time = -1;
        StatusAddresses dhcp;
        std::string text;
    };
    thread_local Cache c;
    if (now != c.time || memcmp(menu, c.menu, sizeof c.menu) != 0 || dhcp.ip != c.dhcp.ip ||
        dhcp.gateway != c.dhcp.gateway || dhcp.mask != c.dhcp.mask) {
        struct tm local;
        localtime_r(&now, &local);
        c.text = statusjson_deviceStatus(menu, dhcp, local);
        memcpy(c.menu, menu, sizeof c.menu);
        c.time = now;
        c.dhcp = dhcp;
    }
    return c.text;
}

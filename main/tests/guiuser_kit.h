// Small builders for the user records of the GUI link and the user database
// queries the registration and network-user tests share.
#pragma once
#include <string.h>

#include <string>
#include <vector>

#include "linkpeers.h"

namespace kit {

inline void put(char *field, size_t size, const std::string &s) {
    memset(field, 0, size);
    if (!s.empty())
        memcpy(field, s.data(), s.size() < size ? s.size() : size);
}

struct GuiUser {
    GuiUser(uint8_t level_, uint8_t method_, std::string uid_, std::string uid2_ = "", std::string image_ = "")
        : level(level_), method(method_), uid(std::move(uid_)), uid2(std::move(uid2_)), image(std::move(image_)) {}
    uint8_t level = 0;
    uint8_t method = 0;
    std::string uid;
    std::string uid2;
    std::string image;
    uint8_t access = 0;
    std::string name;
    std::string card;
    std::vector<uint8_t> vx;   // image of the vx blob (network registration)

    std::vector<uint8_t> bytes() const {
        _gui_user_ g;
        memset(&g, 0, sizeof g);
        g.level = level;
        g.method = method;
        g.accessRight = access;
        put(g.UID, sizeof g.UID, uid);
        put(g.UID2, sizeof g.UID2, uid2);
        put(g.IMAGE, sizeof g.IMAGE, image);
        put(g.NAME, sizeof g.NAME, name);
        put(g.CARD, sizeof g.CARD, card);
        if (!vx.empty())
            memcpy(g.vx, vx.data(), vx.size() < sizeof g.vx ? vx.size() : sizeof g.vx);
        const uint8_t *p = (const uint8_t *)&g;
        return std::vector<uint8_t>(p, p + sizeof g);
    }
};

inline std::vector<uint8_t> uid16(const std::string &uid) {
    std::vector<uint8_t> b(16, 0);
    if (!uid.empty())
        memcpy(b.data(), uid.data(), uid.size() < 16 ? uid.size() : 16);
    return b;
}

inline std::vector<uint8_t> text(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

inline std::string userDb(const tt::Board &b) { return b.path("/mnt/data/db_user1/DB_userT.bin"); }

// "UID|FLAG_USER|CARD|MARK" of the stored users (deleted rows left out).
inline std::vector<std::string> users(const tt::Board &b) {
    return peers::rows(userDb(b), "SELECT UID, FLAG_USER, CARD, MARK FROM USER_T WHERE MARK < 160 ORDER BY UID;");
}

// USER_COUNT of the last 2933 frame.
inline std::vector<int32_t> counts(const peers::Msg &m) {
    std::vector<int32_t> c;
    for (size_t off = 0; off + 4 <= m.data.size(); off += 4)
        c.push_back(peers::i32(m.data, off));
    return c;
}

// Waits until the n-th frame of cmd arrived, then returns it.
inline bool nth(peers::GuiClient &gui, int cmd, size_t n, peers::Msg *out, std::chrono::milliseconds t = std::chrono::seconds(8)) {
    return gui.wait(cmd, out, n, t);
}

} // namespace kit

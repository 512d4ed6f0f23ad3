// Test peers of term_main: fake term_io and term_facecam on the queues, a
// GUI-link client, and the board fixtures (settings file, user rows, clock,
// shared block) that a black-box test of the card and face roads needs.
#pragma once
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "term/envdefaults.h"
#include "term/msgq.h"
#include "term/records.h"
#include "testsupport.h"

namespace peers {

using namespace std::chrono_literals;

struct Msg {
    int cmd;
    uint8_t p1, p2;
    std::vector<uint8_t> data;
    uint32_t u32() const {
        return data.size() >= 4 ? (uint32_t)data[0] | data[1] << 8 | data[2] << 16 | (uint32_t)data[3] << 24 : 0;
    }
};

// Collects messages or frames from a reader thread.
class Inbox {
  public:
    void push(Msg m) {
        std::lock_guard<std::mutex> l(m_);
        all_.push_back(std::move(m));
    }
    std::vector<Msg> all() const {
        std::lock_guard<std::mutex> l(m_);
        return all_;
    }
    std::vector<Msg> of(int cmd) const {
        std::vector<Msg> out;
        for (auto &m : all())
            if (m.cmd == cmd)
                out.push_back(m);
        return out;
    }
    size_t count(int cmd) const { return of(cmd).size(); }
    // Waits until `n` messages with cmd arrived; the n-th, or nullopt.
    bool wait(int cmd, Msg *out = nullptr, size_t n = 1, std::chrono::milliseconds t = 5s) const {
        bool ok = tt::waitFor([&] { return count(cmd) >= n; }, t);
        if (ok && out)
            *out = of(cmd)[n - 1];
        return ok;
    }
    // Waits for a message that pred accepts.
    bool waitIf(const std::function<bool(const Msg &)> &pred, std::chrono::milliseconds t = 5s) const {
        return tt::waitFor([&] {
            for (auto &m : all())
                if (pred(m))
                    return true;
            return false;
        }, t);
    }
    // The commands in arrival order.
    std::vector<int> cmds() const {
        std::vector<int> c;
        for (auto &m : all())
            c.push_back(m.cmd);
        return c;
    }
    // Sound numbers asked with 2105, in order.
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> s;
        for (auto &m : of(MQ_MEVENT_SOUND_PLAY))
            s.push_back(m.u32());
        return s;
    }

  private:
    mutable std::mutex m_;
    std::vector<Msg> all_;
};

// A daemon seen from the queues: reads its mtype on the client queue and
// records it; sends events to the server queue.
class FakeDaemon : public Inbox {
  public:
    explicit FakeDaemon(int id) : id_(id) {
        th_ = std::thread([this] {
            int q = -1;
            while (run_) {
                if (q < 0)
                    q = msgget(MSGQ_KEY_CLIENT, 0);
                MsgQPacket p;
                // Marked busy before the receive and until the message is
                // recorded, so idle() never misses one in flight.
                busy_ = true;
                int got = q < 0 ? -1 : msgq_recv(q, &p, 500, id_, IPC_NOWAIT);
                if (got >= 0) {
                    Msg m{p.cmd, p.p1, p.p2, {}};
                    size_t n = p.len <= MSGQ_DATA_MAX ? p.len : MSGQ_DATA_MAX;
                    m.data.assign(p.data, p.data + n);
                    push(std::move(m));
                }
                busy_ = false;
                if (got < 0)
                    std::this_thread::sleep_for(2ms);
            }
        });
    }
    bool idle() const { return !busy_; }
    ~FakeDaemon() {
        run_ = false;
        th_.join();
    }
    bool send(int cmd, uint8_t p1 = 0, uint8_t p2 = 0, const std::vector<uint8_t> &data = {}, int mtype = 0) {
        return tt::queueSend(MSGQ_KEY_SERVER, tt::makePacket(mtype ? mtype : id_, cmd, p1, p2, data));
    }

  private:
    int id_;
    std::atomic<bool> run_{true};
    std::atomic<bool> busy_{false};
    std::thread th_;
};

inline std::vector<uint8_t> frame(int cmd, uint8_t p1 = 0, uint8_t p2 = 0, const std::vector<uint8_t> &payload = {},
                                  int lenField = -1) {
    uint16_t len = (uint16_t)(lenField >= 0 ? lenField : (int)payload.size());
    std::vector<uint8_t> f = {0xC5, 0x02, (uint8_t)cmd, (uint8_t)(cmd >> 8), p1, p2, (uint8_t)len, (uint8_t)(len >> 8)};
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

// The user interface's end of the link: sends frames and records what comes.
class GuiClient : public Inbox {
  public:
    ~GuiClient() { close(); }
    bool connect(std::chrono::milliseconds t = 10s) {
        bool ok = tt::waitFor([&] {
            int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(15150);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, (sockaddr *)&a, sizeof a) == 0) {
                fd_ = fd;
                return true;
            }
            ::close(fd);
            return false;
        }, t);
        if (!ok)
            return false;
        run_ = true;
        th_ = std::thread([this] { readLoop(); });
        return true;
    }
    bool sendRaw(const std::vector<uint8_t> &b) {
        return fd_ >= 0 && ::send(fd_, b.data(), b.size(), MSG_NOSIGNAL) == (ssize_t)b.size();
    }
    bool send(int cmd, uint8_t p1 = 0, uint8_t p2 = 0, const std::vector<uint8_t> &payload = {}) {
        return sendRaw(frame(cmd, p1, p2, payload));
    }
    // True once the server closed our end.
    bool closedByServer() const { return eof_; }
    void close() {
        run_ = false;
        if (th_.joinable())
            th_.join();
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int fd() const { return fd_; }

  private:
    void readLoop() {
        std::vector<uint8_t> buf;
        while (run_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            uint8_t tmp[4096];
            ssize_t n = recv(fd_, tmp, sizeof tmp, 0);
            if (n <= 0) {
                eof_ = true;
                return;
            }
            buf.insert(buf.end(), tmp, tmp + n);
            for (;;) {
                size_t i = 0;
                while (i < buf.size() && buf[i] != 0xC5)
                    i++;
                buf.erase(buf.begin(), buf.begin() + (long)i);
                if (buf.size() < 8)
                    break;
                size_t len = buf[6] | buf[7] << 8;
                if (buf.size() < 8 + len)
                    break;
                Msg m{buf[2] | buf[3] << 8, buf[4], buf[5], std::vector<uint8_t>(buf.begin() + 8, buf.begin() + 8 + (long)len)};
                markerOk_ = markerOk_ && buf[1] == 0x02;
                buf.erase(buf.begin(), buf.begin() + 8 + (long)len);
                push(std::move(m));
            }
        }
    }
    int fd_ = -1;
    std::atomic<bool> run_{false};
    std::atomic<bool> eof_{false};
    std::thread th_;

  public:
    std::atomic<bool> markerOk_{true};
};

// ---- Board fixtures -----------------------------------------------------------

// The factory defaults of a configured terminal, changed by `edit`.
inline TmSetEnv testSettings(const std::function<void(TmSetEnv &)> &edit) {
    TmSetEnv e;
    memset(&e, 0, sizeof e);
    envdef_fill(&e, 0x0001);
    e.voice_language = 0;
    e.dev_mode = 1;
    e.devDoorOn = 1;
    e.door_open_set = 0;
    e.siren = 0;
    e.configured = 1;
    e.admin_state = 2;
    if (edit)
        edit(e);
    return e;
}

// Settings file with testSettings(edit).
inline void writeSettings(const tt::Board &b, const std::function<void(TmSetEnv &)> &edit) {
    TmSetEnv e = testSettings(edit);
    uint8_t file[SETENV_FILE_SIZE];
    envdef_buildFile(&e, file);
    tt::writeFile(b.path(ENV_FILE_DAT), std::string((const char *)file, sizeof file));
}

struct UserRow {
    std::string uid;
    std::string card;       // 11 characters or empty
    uint8_t flag = 0x08;
    std::string name = "Kim";
    uint8_t threshold = 80;
    UserVx vx{};
    uint8_t type = 22;
    std::string image = "";
};

// A user database under /mnt/data/db_user1 holding the rows (before start).
inline void writeUsers(const tt::Board &b, const std::vector<UserRow> &users) {
    std::string file = b.path("/mnt/data/db_user1/DB_userT.bin");
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const char *schema =
        "CREATE TABLE USER_T (NO INTEGER PRIMARY KEY AUTOINCREMENT,UID CHAR(17) NOT NULL,UID_TYPE INTEGER NOT NULL,"
        "MARK INTEGER,TYPE INTEGER,FLAG_USER INTEGER,CARD CHAR(17),CARD_TYPE INTEGER,REGTIME CHAR(20) NOT NULL,"
        "NAME CHAR(16),FACE_COUNT INTEGER,IMAGE CHAR(32),VX BLOB);"
        "CREATE TABLE USER_T_LOG (NO INTEGER PRIMARY KEY AUTOINCREMENT,REGTIME CHAR(20) NOT NULL,"
        "USER_T_NO INTEGER NOT NULL,MARK INTEGER );";
    ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO USER_T (UID,UID_TYPE,MARK,TYPE,FLAG_USER,CARD,CARD_TYPE,REGTIME,NAME,"
                                 "FACE_COUNT,IMAGE,VX) VALUES (?,0,0,?,?,?,?,'2026-01-01 00:00:00',?,?,?,?);",
                                 -1, &st, nullptr),
              SQLITE_OK);
    int autoId = 1;
    for (const UserRow &u : users) {
        UserVx vx = u.vx;
        vx.personalInfo.thresholdValue = u.threshold;
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, u.uid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, u.type);
        sqlite3_bind_int(st, 3, u.flag);
        sqlite3_bind_text(st, 4, u.card.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, u.card.empty() ? USER_CARD_TYPE_NONE : '1');
        sqlite3_bind_text(st, 6, u.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 7, autoId++);
        sqlite3_bind_text(st, 8, u.image.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 9, &vx, sizeof vx, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The terminal's clock shows this UTC moment (the board's TZ is UTC).
inline void setClock(const tt::Board &b, int y, int mo, int d, int h, int mi, int s = 0) {
    struct tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    long off = (long)timegm(&t) - (long)time(nullptr);
    tt::writeFile(b.path("/etc/clock-offset"), std::to_string(off) + "\n");
}

// Rows of a query on a board database, columns joined by "|".
inline std::vector<std::string> rows(const std::string &file, const std::string &sql) {
    std::vector<std::string> out;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"<open failed>"};
    }
    // The program may be writing: wait for its lock as its own connections do.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        out.push_back(std::string("<error> ") + sqlite3_errmsg(db));
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string r;
            for (int i = 0; i < sqlite3_column_count(st); i++) {
                if (i)
                    r += "|";
                const unsigned char *t = sqlite3_column_text(st, i);
                r += t ? std::string((const char *)t) : "NULL";
            }
            out.push_back(r);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The shared block as term_facecam sees it.
inline uint8_t *sharedBlock() {
    int id = shmget(SHM_KEY, 0, 0);
    if (id < 0)
        return nullptr;
    void *p = shmat(id, nullptr, 0);
    return p == (void *)-1 ? nullptr : (uint8_t *)p;
}
inline sCommon *common(uint8_t *b) { return (sCommon *)b; }
inline faceaBlock *facea(uint8_t *b) { return (faceaBlock *)(b + SHM_OFF_FACEA); }

// What term_facecam leaves after a recognition: the id and the thumbnail.
inline void putRecognition(uint8_t *b, const std::string &uid, const std::string &thumb) {
    sCommon *c = common(b);
    memset(c->recogUid, 0, sizeof c->recogUid);
    memcpy(c->recogUid, uid.data(), uid.size() < 32 ? uid.size() : 32);
    faceaBlock *f = facea(b);
    memset(f->thumbName, 0, sizeof f->thumbName);
    memcpy(f->thumbName, thumb.data(), thumb.size() < 32 ? thumb.size() : 32);
}

inline std::vector<uint8_t> le32(int32_t v) {
    return {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
}

// A target record as term_io sends it, with the UID at bytes 7 to 12.
inline std::vector<uint8_t> cardRecord(const std::vector<uint8_t> &uid, size_t size = 283) {
    std::vector<uint8_t> r(size, 0);
    for (size_t i = 0; i < uid.size() && 7 + i < size; i++)
        r[7 + i] = uid[i];
    return r;
}

inline std::string text(const std::vector<uint8_t> &d, size_t off, size_t n) {
    std::string s;
    for (size_t i = off; i < off + n && i < d.size() && d[i]; i++)
        s += (char)d[i];
    return s;
}
inline int32_t i32(const std::vector<uint8_t> &d, size_t off) {
    return off + 4 <= d.size() ? (int32_t)(d[off] | d[off + 1] << 8 | d[off + 2] << 16 | (uint32_t)d[off + 3] << 24) : -1;
}

// term_main started as the launcher starts it and ready: its SIGUSR1, then
// its link server.
inline void startTermMain(tt::Process &main) {
    tt::catchUsr1();
    int before = tt::usr1Count();
    ASSERT_TRUE(main.start("term_main", {""}));
    ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
    ASSERT_TRUE(main.waitOutput("Server(127.0.0.1:15150) ready.", 10s)) << main.output();
}

// term_main on the board with the two fake daemons and, once listening, a
// GUI client.
struct Rig {
    tt::Board board;
    tt::Process main;
    std::unique_ptr<FakeDaemon> io, cam;
    GuiClient gui;
    uint8_t *shm = nullptr;

    void start(bool connectGui = true) {
        ASSERT_NO_FATAL_FAILURE(startTermMain(main));
        ASSERT_TRUE(tt::waitFor([] { return tt::queueExists(MSGQ_KEY_SERVER) && tt::queueExists(MSGQ_KEY_CLIENT); }, 5s));
        // The queues are drained once the "MSGQ" thread runs; the peers start
        // reading after that.
        std::this_thread::sleep_for(100ms);
        io = std::make_unique<FakeDaemon>(MSGQ_ID_IO);
        cam = std::make_unique<FakeDaemon>(MSGQ_ID_FACECAM);
        ASSERT_TRUE(tt::waitFor([&] { return (shm = sharedBlock()) != nullptr; }, 5s));
        if (connectGui) {
            ASSERT_TRUE(gui.connect());
            ASSERT_TRUE(main.waitOutput("gui_client_open okay", 5s)) << main.output();
        }
    }
    ~Rig() {
        gui.close();
        io.reset();
        cam.reset();
        if (shm)
            shmdt(shm);
        if (main.running()) {
            main.signal(SIGINT);
            main.wait(10s);
        }
    }
    // Waits until term_main has handled every event sent so far (a presence
    // event sent last has reached the link client) and both peers have read
    // every message term_main put on the client queue.
    void settle() {
        size_t n = gui.count(MQ_MGUI_DETECT);
        ASSERT_TRUE(io->send(MQ_MEVENT_PRESENCE, 0));
        ASSERT_TRUE(gui.wait(MQ_MGUI_DETECT, nullptr, n + 1)) << main.output();
        ASSERT_TRUE(tt::waitFor([&] {
            struct msqid_ds ds;
            int q = msgget(MSGQ_KEY_CLIENT, 0);
            if (q < 0 || msgctl(q, IPC_STAT, &ds) != 0 || ds.msg_qnum != 0)
                return false;
            return io->idle() && cam->idle();
        }, 5s));
    }
    // A card on the reader (mtype 100).
    bool card(const std::vector<uint8_t> &record) {
        return tt::queueSend(MSGQ_KEY_SERVER, tt::makePacket(MSGQ_ID_AUTH, MQ_AUTH_CARD, 0, 0, record));
    }
    bool face(uint8_t p2, int32_t score) {
        return tt::queueSend(MSGQ_KEY_SERVER, tt::makePacket(MSGQ_ID_AUTH, MQ_AUTH_FACE, 1, p2, le32(score)));
    }
};

} // namespace peers

// Queues and the shared block belong to the terminal's own user: objects that
// another user made first (or left open to others) are removed and made again
// by term_main, term_io and term_facecam, or refused with status 1 when they
// cannot be removed. The sandbox maps more than root, so the other users here
// are real uids.
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "linkpeers.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

const uid_t kNobody = 65534;
const uid_t kOther = 1000;

bool haveUsers() {
    std::string map = tt::readFile("/proc/self/uid_map");
    return map.find("65536") != std::string::npos;
}

// Runs fn in a child process as uid/gid `uid`; its result is the exit status.
int asUser(uid_t uid, const std::function<bool()> &fn) {
    pid_t pid = fork();
    if (pid == 0) {
        if (setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0)
            _exit(3);
        _exit(fn() ? 0 : 1);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
}

// What the other user leaves behind: both queues (one message each, a door
// command for term_io) and the shared block, with the given mode.
bool plantObjects(int mode) {
    for (int key : {MSGQ_KEY_SERVER, MSGQ_KEY_CLIENT}) {
        int q = msgget(key, IPC_CREAT | IPC_EXCL | mode);
        if (q < 0)
            return false;
        MsgQPacket p = tt::makePacket(MSGQ_ID_IO, MQ_MEVENT_DOOR_OPEN, 1);
        if (msgq_send(q, &p, IPC_NOWAIT) != 0)
            return false;
    }
    return shmget(SHM_KEY, SHM_SIZE, IPC_CREAT | IPC_EXCL | mode) >= 0;
}

// Whether this process can send to or read from either queue, or attach the
// block.
bool canUse() {
    for (int key : {MSGQ_KEY_SERVER, MSGQ_KEY_CLIENT}) {
        int q = msgget(key, 0);
        MsgQPacket p = tt::makePacket(MSGQ_ID_AUTH, MQ_AUTH_CARD);
        if (q >= 0 && (msgq_send(q, &p, IPC_NOWAIT) == 0 || msgq_recv(q, &p, 500, 0, IPC_NOWAIT) >= 0))
            return true;
    }
    int id = shmget(SHM_KEY, 0, 0);
    void *at = id >= 0 ? shmat(id, nullptr, SHM_RDONLY) : (void *)-1;
    return at != (void *)-1;
}

struct Owner {
    bool ok = false;
    uid_t uid = 0, cuid = 0;
    unsigned mode = 0;
    unsigned long messages = 0;
};

Owner queueOwner(int key) {
    Owner o;
    struct msqid_ds ds;
    int q = msgget(key, 0);
    if (q >= 0 && msgctl(q, IPC_STAT, &ds) == 0)
        o = {true, ds.msg_perm.uid, ds.msg_perm.cuid, (unsigned)(ds.msg_perm.mode & 0777), ds.msg_qnum};
    return o;
}

Owner blockOwner() {
    Owner o;
    struct shmid_ds ds;
    int id = shmget(SHM_KEY, 0, 0);
    if (id >= 0 && shmctl(id, IPC_STAT, &ds) == 0)
        o = {true, ds.shm_perm.uid, ds.shm_perm.cuid, (unsigned)(ds.shm_perm.mode & 0777), 0};
    return o;
}

bool chownTree(const std::string &root, uid_t uid) {
    if (lchown(root.c_str(), uid, uid) != 0)
        return false;
    for (auto &e : std::filesystem::recursive_directory_iterator(root))
        if (lchown(e.path().c_str(), uid, uid) != 0)
            return false;
    return true;
}

bool ownedByRoot(const Owner &o) { return o.ok && o.uid == 0 && o.cuid == 0 && o.mode == 0600; }

// The programs' start arguments: log to the day log as the launcher does.
std::vector<std::string> asLauncher(const std::string &prog, uid_t uid) {
    std::vector<std::string> a;
    if (uid != 0)
        a = {"--reuid", std::to_string(uid), "--regid", std::to_string(uid), "--clear-groups"};
    a.push_back(tt::binDir() + "/" + prog);
    a.push_back("");
    return a;
}

} // namespace

// term_main as root meets the objects another user (or root itself, open to
// everyone) made first: it removes them and makes its own; what was queued in
// them never reaches a handler, and the other user cannot open the new ones.
TEST(IpcOwner, ForeignObjectsAreRemadeByTheirProgram) {
    if (!haveUsers())
        GTEST_SKIP() << "the sandbox maps only root (run as root: sim/sandbox --uids)";
    struct Case {
        const char *what;
        uid_t maker;
        int mode;
        const char *program;
    } cases[] = {
        {"another user's, open to all, before term_main", kNobody, 0666, "term_main"},
        {"another user's, owner only, before term_main", kNobody, 0600, "term_main"},
        {"our own, open to all, before term_main", 0, 0666, "term_main"},
        {"another user's, open to all, before term_io", kNobody, 0666, "term_io"},
        {"another user's, open to all, before term_facecam", kNobody, 0666, "term_facecam"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tt::Board board;
        peers::writeSettings(board, nullptr);
        ASSERT_EQ(asUser(c.maker, [&] { return plantObjects(c.mode); }), 0);
        tt::Process p;
        ASSERT_TRUE(p.start(c.program, {""}));
        ASSERT_TRUE(tt::waitFor([] {
            return ownedByRoot(queueOwner(MSGQ_KEY_SERVER)) && ownedByRoot(queueOwner(MSGQ_KEY_CLIENT)) &&
                   ownedByRoot(blockOwner());
        }, 10s)) << p.output();
        EXPECT_TRUE(p.running()) << p.output();
        // The planted messages (a door command) went with the old queues.
        EXPECT_NE(p.output().find("removed"), std::string::npos) << p.output();
        // The other user cannot reach the new objects.
        EXPECT_EQ(asUser(kNobody, [] { return !canUse(); }), 0);
        p.signal(SIGINT);
        p.wait(10s);
        tt::removeTerminalIpc();
    }
}

// A program that runs as a user who may not remove the other user's objects
// says why and ends with status 1; the objects stay as they were.
TEST(IpcOwner, ObjectsThatCannotBeRemovedStopTheProgram) {
    if (!haveUsers())
        GTEST_SKIP() << "the sandbox maps only root (run as root: sim/sandbox --uids)";
    for (int mode : {0666, 0600})
    for (const char *prog : {"term_main", "term_io", "term_facecam"}) {
        SCOPED_TRACE(std::string(prog) + (mode == 0600 ? ", objects owner only" : ", objects open to all"));
        tt::Board board;
        peers::writeSettings(board, nullptr);
        // The board folder must be writable by the program's user.
        ASSERT_TRUE(chownTree(board.root(), kOther));
        ASSERT_EQ(asUser(kNobody, [&] { return plantObjects(mode); }), 0);
        tt::Process p;
        ASSERT_TRUE(p.start("/usr/bin/setpriv", asLauncher(prog, kOther)));
        EXPECT_EQ(p.wait(20s), 1) << p.output();
        EXPECT_NE(p.output().find("cannot be removed"), std::string::npos) << p.output();
        Owner q = queueOwner(MSGQ_KEY_CLIENT);
        EXPECT_TRUE(q.ok && q.uid == kNobody);
        EXPECT_EQ(q.messages, 1u) << "the planted message was taken";
        tt::removeTerminalIpc();
    }
}

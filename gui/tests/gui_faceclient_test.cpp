// The face-server client against a fake face server on 127.0.0.1 (ephemeral
// port): request frames, replies handed to the callback and printed, bounds,
// the encrypted link; and the face-server popup.
#include <gtest/gtest.h>

#include <filesystem>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "dialogpvdrecognized.h"
#include "facecrypt.h"
#include "guitest.h"
#include "kd_client.h"
#include "mainwindow.h"
#include "testsupport.h"

using Bytes = std::vector<uint8_t>;

namespace {

// The server side of one face-server connection, driven by the test thread.
class FakeFaceServer {
  public:
    FakeFaceServer(int backlog = 1) {
        lfd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(lfd, (sockaddr *)&sa, sizeof sa);
        listen(lfd, backlog);
        socklen_t l = sizeof sa;
        getsockname(lfd, (sockaddr *)&sa, &l);
        port = ntohs(sa.sin_port);
    }
    ~FakeFaceServer() {
        if (cfd >= 0)
            close(cfd);
        close(lfd);
    }
    bool accept(int ms = 5000) {
        pollfd p = {lfd, POLLIN, 0};
        if (poll(&p, 1, ms) != 1)
            return false;
        cfd = ::accept(lfd, nullptr, nullptr);
        return cfd >= 0;
    }
    bool read(Bytes &out, size_t n, int ms = 5000) {
        out.resize(n);
        return n == 0 || fc_recvAll(cfd, out.data(), n, ms) == 0;
    }
    // One new-framing frame: kind, u32 length, payload.
    bool readFrame(uint8_t &kind, Bytes &payload, int ms = 5000) {
        Bytes head;
        if (!read(head, 5, ms))
            return false;
        kind = head[0];
        return read(payload, fc_u32(&head[1]), ms);
    }
    // The client's public key comes after it has made its key pair, at first
    // use: seconds on a slow CPU.
    bool readKeyFrame(uint8_t &kind, Bytes &pem) { return readFrame(kind, pem, 60000); }
    void send(const Bytes &b) { fc_send(cfd, b.data(), b.size()); }
    void sendFrame(uint8_t kind, const Bytes &payload, uint32_t announced = 0xFFFFFFFF) {
        Bytes f(5);
        f[0] = kind;
        fc_putU32(&f[1], announced == 0xFFFFFFFF ? (uint32_t)payload.size() : announced);
        f.insert(f.end(), payload.begin(), payload.end());
        send(f);
    }
    // True when the client ended the connection within the time.
    bool seesEnd(int ms) {
        pollfd p = {cfd, POLLIN, 0};
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (poll(&p, 1, 50) == 1) {
                uint8_t b[256];
                ssize_t n = recv(cfd, b, sizeof b, 0);
                if (n <= 0)
                    return true;
            }
        }
        return false;
    }
    int lfd = -1, cfd = -1;
    int port = 0;
};

Bytes infoReply(uint32_t id, const char *pid, const Bytes &name = {}) {
    Bytes r(FC_INFO_REPLY_SIZE, 0);
    fc_putU32(&r[1], id);
    r[21] = 93;
    memcpy(&r[22], pid, strlen(pid));
    std::copy(name.begin(), name.end(), r.begin() + 55);
    return r;
}

Bytes imageReply(uint32_t id, const char *pid, const Bytes &image, uint32_t announced = 0xFFFFFFFF) {
    Bytes r(FC_IMAGE_HEAD_SIZE, 0);
    fc_putU32(&r[1], id);
    memcpy(&r[5], pid, strnlen(pid, 28));
    fc_putU32(&r[33], announced == 0xFFFFFFFF ? (uint32_t)image.size() : announced);
    r.insert(r.end(), image.begin(), image.end());
    return r;
}

Bytes eucKr(const char *utf8) {
    iconv_t cd = iconv_open("EUC-KR", "UTF-8");
    char out[64];
    char *in = (char *)utf8, *o = out;
    size_t il = strlen(utf8), ol = sizeof out;
    iconv(cd, &in, &il, &o, &ol);
    iconv_close(cd);
    return Bytes(out, o);
}

// What the callback saw, from the receive thread.
struct Seen {
    std::mutex m;
    std::vector<std::pair<int, Bytes>> records;  // kind, head (or info record), null -> empty
    std::vector<Bytes> images;
};
Seen *g_seen = nullptr;
void recordFunc(int kind, void *rec) {
    std::lock_guard<std::mutex> l(g_seen->m);
    Bytes head, image;
    if (rec && kind == 1)
        head.assign((uint8_t *)rec, (uint8_t *)rec + FC_INFO_REPLY_SIZE);
    if (rec && kind == 2) {
        FcImageRecord *r = (FcImageRecord *)rec;
        head.assign(r->head, r->head + FC_IMAGE_HEAD_SIZE);
        image.assign(r->image, r->image + fc_u32(r->head + 33));
    }
    g_seen->records.push_back({kind, head});
    g_seen->images.push_back(image);
    ReceiveFunc(kind, rec);
}

class FaceClient : public ::testing::Test {
  protected:
    void SetUp() override {
        g_seen = &seen;
        // The console printer writes images to the working folder and lines to stdout.
        dir = board.path("/tmp/fq");
        mkdir(dir.c_str(), 0755);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        fflush(stdout);
        savedOut = dup(1);
        std::string out = board.path("/tmp/stdout.txt");
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        close(fd);
    }
    void TearDown() override {
        fflush(stdout);
        dup2(savedOut, 1);
        close(savedOut);
        g_seen = nullptr;
    }
    std::string printed() {
        fflush(stdout);
        return tt::readFile(board.path("/tmp/stdout.txt"));
    }
    bool waitPrinted(const std::string &text, int ms = 5000) {
        return tt::waitFor([&] { return printed().find(text) != std::string::npos; }, std::chrono::milliseconds(ms));
    }
    size_t recordCount() {
        std::lock_guard<std::mutex> l(seen.m);
        return seen.records.size();
    }
    bool waitRecords(size_t n, int ms = 5000) {
        return tt::waitFor([&] { return recordCount() >= n; }, std::chrono::milliseconds(ms));
    }
    std::set<std::string> files() {
        std::set<std::string> out;
        DIR *d = opendir(dir.c_str());
        while (dirent *e = d ? readdir(d) : nullptr)
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
                out.insert(e->d_name);
        if (d)
            closedir(d);
        return out;
    }
    // A plain client connected to srv, printing through recordFunc.
    void connectPlain(FakeFaceServer &srv, Kd_Client &c) {
        c.Kd_SetReceiveFunc(recordFunc);
        ASSERT_EQ(c.Kd_Connect(), 0);
        ASSERT_TRUE(srv.accept());
    }
    tt::Board board;
    Seen seen;
    std::string dir;
    int savedOut = -1;
};

TEST_F(FaceClient, RequestsCarryKindLengthHeaderAndImage) {
    ASSERT_EQ(board.act({"set-time", "2031-05-06 07:08:09"}), 0);
    FakeFaceServer srv;
    Kd_Client c("127.0.0.1", srv.port, 0);
    connectPlain(srv, c);
    Bytes image(1000);
    for (size_t i = 0; i < image.size(); i++)
        image[i] = (uint8_t)(i * 7);
    EXPECT_EQ(c.Kd_RequestFaceInfo(1, 7, 7, 0, 1000, image.data()), 1048);
    Bytes f;
    ASSERT_TRUE(srv.read(f, 1 + 4 + 1048));
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(fc_u32(&f[1]), 1048u);
    const uint8_t *h = &f[5];
    EXPECT_EQ(h[0], 1);
    EXPECT_EQ(fc_u32(h + 1), 7u);
    EXPECT_EQ(fc_u32(h + 5), 7u);
    EXPECT_EQ(h[21], 1);
    EXPECT_EQ(h[39], 4);
    EXPECT_EQ(fc_u32(h + 40), 0u);
    EXPECT_EQ(fc_u32(h + 44), 1000u);
    EXPECT_EQ(Bytes(h + 48, h + 1048), image);
    // The terminal's clock, not the host's.
    EXPECT_EQ(Bytes(h + 13, h + 17), Bytes({31, 5, 6, 7}));

    // A kind-2 request with a person id longer than its field keeps 19 characters.
    EXPECT_EQ(c.Kd_RequestFaceImage(1, 9, "P0123456789abcdefghijk"), 33);
    ASSERT_TRUE(srv.read(f, 1 + 4 + 33));
    EXPECT_EQ(f[0], 2);
    EXPECT_EQ(fc_u32(&f[1]), 33u);
    EXPECT_EQ(fc_u32(&f[6]), 9u);
    EXPECT_EQ(std::string((char *)&f[10]), "P0123456789abcdefgh");
    c.Kd_Close();
}

TEST_F(FaceClient, RepliesReachTheCallbackAndThePrinter) {
    FakeFaceServer srv;
    Kd_Client c("127.0.0.1", srv.port, 0);
    connectPlain(srv, c);
    Bytes img = {0xFF, 0xD8, 1, 2, 3, 4, 5, 6, 0xFF, 0xD9};
    srv.sendFrame(2, imageReply(5, "P001", img));
    srv.sendFrame(1, infoReply(6, "P002", eucKr("사용자")));
    srv.sendFrame(3, {9, 9});
    ASSERT_TRUE(waitRecords(3));
    EXPECT_EQ(seen.records[0].first, 2);
    EXPECT_EQ(seen.images[0], img);
    EXPECT_EQ(tt::readFile(dir + "/P001.jpg"), std::string(img.begin(), img.end()));
    EXPECT_TRUE(waitPrinted("Saved image file: ./P001.jpg\n"));
    EXPECT_TRUE(waitPrinted("Request ID\t: 6\nConfidence\t: 93\nPerson ID\t: P002\nName(utf8)\t: 사용자\n"));
    EXPECT_EQ(seen.records[2].first, 3);
    EXPECT_TRUE(seen.records[2].second.empty()) << "a kind-3 answer outside the key exchange has no record";
    c.Kd_Close();
}

// Frames that do not fit their kind: dropped (the connection goes on) or, for
// an announced length past the bound, the connection closed.
TEST_F(FaceClient, BadFramesAreDroppedOrCloseTheConnection) {
    struct Case {
        const char *name;
        uint8_t kind;
        Bytes payload;
        uint32_t announced;
        bool closes;
    } cases[] = {
        {"info reply short of 175 bytes", 1, Bytes(100), 0xFFFFFFFF, false},
        {"image reply short of its head", 2, Bytes(20), 0xFFFFFFFF, false},
        {"image length past the payload", 2, imageReply(1, "P9", Bytes(10), 11), 0xFFFFFFFF, false},
        {"kind 4 short of its head", 4, Bytes(238), 0xFFFFFFFF, false},
        {"payload over 16 MiB", 1, Bytes(), 16 * 1024 * 1024 + 1, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        seen.records.clear();
        seen.images.clear();
        FakeFaceServer srv;
        Kd_Client c("127.0.0.1", srv.port, 0);
        connectPlain(srv, c);
        srv.sendFrame(k.kind, k.payload, k.announced);
        srv.sendFrame(1, infoReply(2, "NEXT"));
        if (k.closes) {
            EXPECT_TRUE(srv.seesEnd(5000));
            EXPECT_EQ(recordCount(), 0u);
        } else {
            ASSERT_TRUE(waitRecords(1));
            EXPECT_EQ(recordCount(), 1u);
            EXPECT_EQ(seen.records[0].first, 1);
        }
        c.Kd_Close();
    }
    EXPECT_TRUE(files().empty());
}

TEST_F(FaceClient, PersonIdsThatAreNoFileNameSaveNothing) {
    FakeFaceServer srv;
    Kd_Client c("127.0.0.1", srv.port, 0);
    connectPlain(srv, c);
    const char *ids[] = {"../x", "/x", ".", "..", "a\nb", ""};
    for (const char *id : ids)
        srv.sendFrame(2, imageReply(1, id, {1, 2, 3}));
    ASSERT_TRUE(waitRecords(6));
    EXPECT_TRUE(files().empty());
    EXPECT_FALSE(tt::fileExists(board.path("/tmp/x.jpg")));
    EXPECT_FALSE(tt::fileExists(board.path("/x.jpg")));
    c.Kd_Close();
}

TEST_F(FaceClient, ServerCloseEndsTheReceiverAndCloseReturns) {
    FakeFaceServer srv;
    Kd_Client c("127.0.0.1", srv.port, 0);
    connectPlain(srv, c);
    close(srv.cfd);
    srv.cfd = -1;
    EXPECT_TRUE(waitPrinted("socket read error! "));
    EXPECT_TRUE(c.isRunning());
    QElapsedTimer t;
    t.start();
    c.Kd_Close();
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_FALSE(c.isRunning());
}

TEST_F(FaceClient, StalledFrameClosesTheConnection) {
    FakeFaceServer srv;
    Kd_Client c("127.0.0.1", srv.port, 0);
    connectPlain(srv, c);
    Bytes part = {1, 175, 0, 0, 0, 1, 2, 3};  // kind, length, then 3 of 175 bytes
    srv.send(part);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(srv.seesEnd(14000));
    EXPECT_GE(t.elapsed(), 9500);
    EXPECT_EQ(recordCount(), 0u);
    c.Kd_Close();
}

TEST_F(FaceClient, ConnectGivesUpAfterFiveSeconds) {
    FakeFaceServer srv(0);
    // Fill the listen queue; further handshakes are left unanswered.
    std::vector<int> fillers;
    for (int i = 0; i < 4; i++) {
        int fd = fc_connect("127.0.0.1", srv.port, 300);
        if (fd < 0)
            break;
        fillers.push_back(fd);
    }
    ASSERT_FALSE(fillers.empty());
    Kd_Client c("127.0.0.1", srv.port, 0);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(c.Kd_Connect(), -1);
    EXPECT_GE(t.elapsed(), 4500);
    EXPECT_LT(t.elapsed(), 8000);
    EXPECT_TRUE(waitPrinted("Can not connect"));
    for (int fd : fillers)
        close(fd);
}

// The server side of the key exchange: the client's public key in, the
// connection key under RSA-OAEP (or a reply of the test's choosing) out.
struct KeyServer {
    uint8_t key[32];
    std::string clientPem;
    void exchange(FakeFaceServer &srv, const std::function<Bytes(const std::string &)> &reply) {
        uint8_t kind = 0;
        Bytes pem;
        ASSERT_TRUE(srv.accept());
        ASSERT_TRUE(srv.readKeyFrame(kind, pem));
        EXPECT_EQ(kind, 3);
        clientPem.assign(pem.begin(), pem.end());
        srv.sendFrame(3, reply(clientPem));
    }
};

TEST_F(FaceClient, EncryptedLinkRoundTripsAndDropsForgedFrames) {
    tt::writeFile(board.path(FC_SETTING_FILE), "key_file=/mnt/data/fs/key.pem\n");
    mkdir(board.path("/mnt/data/fs").c_str(), 0700);
    FakeFaceServer srv;
    KeyServer ks;
    for (int i = 0; i < 32; i++)
        ks.key[i] = (uint8_t)(i * 3 + 1);
    std::thread server([&] {
        ks.exchange(srv, [&](const std::string &pem) {
            Bytes out(512);
            int n = fc_rsaEncrypt(pem, ks.key, 32, out.data(), out.size());
            out.resize(n > 0 ? n : 0);
            return out;
        });
    });
    Kd_Client c("127.0.0.1", srv.port, 1);
    c.Kd_SetReceiveFunc(recordFunc);
    const int connected = c.Kd_Connect();
    server.join();
    ASSERT_EQ(connected, 0);
    EXPECT_EQ(ks.clientPem.size(), (size_t)FC_PUBLIC_PEM_SIZE);
    EXPECT_EQ(ks.clientPem.rfind("-----BEGIN PUBLIC KEY-----\n", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(board.path("/mnt/data/fs/key.pem").c_str(), &st), 0) << "key pair made at first use";
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A request goes out sealed under the connection key.
    Bytes img = {10, 20, 30};
    c.Kd_RequestFaceInfo(1, 7, 7, 0, 3, img.data());
    uint8_t kind = 0;
    Bytes sealed, plain(64);
    ASSERT_TRUE(srv.readFrame(kind, sealed));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(sealed.size(), 48u + 3 + FC_GCM_OVERHEAD);
    // The tag covers the direction, the kind and the frame's number (0).
    auto aad = [](uint8_t dir, uint8_t k, uint64_t n) {
        Bytes a(FC_FRAME_AAD);
        fc_frameAad(a.data(), dir, k, n);
        return a;
    };
    Bytes a0 = aad(FC_TO_SERVER, 1, 0), wrong = aad(FC_TO_SERVER, 4, 0);
    EXPECT_EQ(fc_gcmOpen(ks.key, wrong.data(), wrong.size(), sealed.data(), sealed.size(), plain.data()), -1);
    ASSERT_EQ(fc_gcmOpen(ks.key, a0.data(), a0.size(), sealed.data(), sealed.size(), plain.data()), 51);
    EXPECT_EQ(fc_u32(&plain[1]), 7u);
    EXPECT_EQ(Bytes(plain.begin() + 48, plain.begin() + 51), img);
    // The next request is frame 1.
    c.Kd_RequestFaceImage(1, 8, "P8");
    ASSERT_TRUE(srv.readFrame(kind, sealed));
    Bytes a1 = aad(FC_TO_SERVER, 2, 1);
    EXPECT_EQ(fc_gcmOpen(ks.key, a1.data(), a1.size(), sealed.data(), sealed.size(), plain.data()), 33);

    // Replies sealed by the server: one with a flipped byte, a replay, one
    // sent under another kind and one sent back as if from the client are
    // dropped; the frames in order arrive.
    auto seal = [&](const Bytes &p, const Bytes &ad) {
        Bytes out(p.size() + FC_GCM_OVERHEAD);
        fc_gcmSeal(ks.key, ad.data(), ad.size(), p.data(), p.size(), out.data());
        return out;
    };
    Bytes forged = seal(imageReply(8, "FORGED", {1, 2}), aad(FC_TO_CLIENT, 2, 0));
    forged[FC_GCM_NONCE + 3] ^= 0x01;
    srv.sendFrame(2, forged);
    Bytes p9 = seal(imageReply(9, "P9", {4, 5, 6, 7}), aad(FC_TO_CLIENT, 2, 0));
    srv.sendFrame(2, p9);
    srv.sendFrame(2, p9);                                                         // replayed
    srv.sendFrame(4, seal(imageReply(10, "P10", {1}), aad(FC_TO_CLIENT, 2, 1))); // re-tagged
    srv.sendFrame(2, seal(imageReply(11, "P11", {1}), aad(FC_TO_SERVER, 2, 1))); // reflected
    srv.sendFrame(2, seal(imageReply(12, "P12", {8, 9}), aad(FC_TO_CLIENT, 2, 1)));
    ASSERT_TRUE(waitRecords(2));
    ASSERT_TRUE(waitPrinted("Saved image file: ./P12.jpg"));
    EXPECT_EQ(recordCount(), 2u);
    EXPECT_EQ(fc_u32(&seen.records[0].second[1]), 9u);
    EXPECT_EQ(fc_u32(&seen.records[1].second[1]), 12u);
    EXPECT_EQ(seen.images[0], Bytes({4, 5, 6, 7}));
    EXPECT_TRUE(waitPrinted("failed authentication"));
    EXPECT_EQ(files(), (std::set<std::string>{"P12.jpg", "P9.jpg"}));
    c.Kd_Close();

    // The same key pair serves the next connection.
    FakeFaceServer srv2;
    std::string again;
    std::thread server2([&] {
        ks.exchange(srv2, [&](const std::string &pem) {
            again = pem;
            return Bytes(256, 1);
        });
    });
    Kd_Client c2("127.0.0.1", srv2.port, 1);
    EXPECT_EQ(c2.Kd_Connect(), -1) << "a key reply that is not RSA-OAEP";
    server2.join();
    EXPECT_EQ(again, ks.clientPem);
}

// The key file is ours alone: a link, or one others may read, is refused
// and left as it is; a link planted where the new key is written is not
// written through.
TEST_F(FaceClient, KeyFileIsOursAloneAndNeverWrittenThroughALink) {
    tt::writeFile(board.path(FC_SETTING_FILE), "key_file=/mnt/data/fs/key.pem\n");
    mkdir(board.path("/mnt/data/fs").c_str(), 0700);
    std::string key = board.path("/mnt/data/fs/key.pem"), victim = board.path("/mnt/data/fs/victim");
    tt::writeFile(victim, "victim");
    ASSERT_EQ(symlink(victim.c_str(), (key + ".new").c_str()), 0);
    std::string pem;
    ASSERT_TRUE(fc_loadOrMakeKeyPair(key.c_str(), pem));
    EXPECT_EQ(tt::readFile(victim), "victim");
    struct stat st;
    ASSERT_EQ(lstat(key.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string again;
    EXPECT_TRUE(fc_loadOrMakeKeyPair(key.c_str(), again));
    EXPECT_EQ(again, pem);

    chmod(key.c_str(), 0644);
    EXPECT_FALSE(fc_loadOrMakeKeyPair(key.c_str(), again)) << "readable by others";
    chmod(key.c_str(), 0600);
    std::string link = board.path("/mnt/data/fs/link.pem");
    ASSERT_EQ(symlink(key.c_str(), link.c_str()), 0);
    EXPECT_FALSE(fc_loadOrMakeKeyPair(link.c_str(), again)) << "a link";
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "left as it is";
    EXPECT_EQ(tt::readFile(key), pem);
}

TEST_F(FaceClient, KeyReplyOutOfBoundsFailsTheConnect) {
    struct Case {
        const char *name;
        uint8_t kind;
        Bytes payload;
        const char *log;
    } cases[] = {
        {"over 1028 bytes", 3, Bytes(1029, 7), "key exchange failed (-3)"},
        {"wrong kind", 1, Bytes(10), "key exchange failed (-2)"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        FakeFaceServer srv;
        std::thread server([&] {
            uint8_t kind;
            Bytes pem;
            if (srv.accept() && srv.readKeyFrame(kind, pem))
                srv.sendFrame(k.kind, k.payload);
        });
        Kd_Client c("127.0.0.1", srv.port, 1);
        EXPECT_EQ(c.Kd_Connect(), -1);
        server.join();
        EXPECT_TRUE(waitPrinted(k.log));
    }
}

TEST_F(FaceClient, DefaultClientReadsTheServerSetting) {
    FakeFaceServer srv;
    tt::writeFile(board.path(FC_SETTING_FILE), "address=127.0.0.1\nport=" + std::to_string(srv.port) + "\n");
    Kd_Client c;
    EXPECT_EQ(c.Kd_Connect(), 0);
    EXPECT_TRUE(srv.accept());
    c.Kd_Close();
}

class FacePopup : public gt::ScreenTest {
  protected:
    FacePopup() {
        menuAtStart = false;
        rebootMark = false;
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        host = hostOver();
    }
    QWidget *host = nullptr;
};

TEST_F(FacePopup, TimerClosesAfterItsSecondsAndTheCloseDelay) {
    QPointer<DialogPvdRecognized> p = new DialogPvdRecognized(host, 0);
    QSignalSpy closing(p.data(), SIGNAL(closePopup()));
    p->setTimer(3);
    QElapsedTimer t;
    p->show();
    t.start();
    ASSERT_TRUE(gt::waitUntil([&] { return closing.count() == 1; }, 5000));
    qint64 closeAt = t.elapsed();
    EXPECT_GE(closeAt, 2800);  // coarse timers may fire up to 5 % early
    EXPECT_LT(closeAt, 4500);
    EXPECT_TRUE(p && p->isVisible()) << "still shown during the close delay";
    ASSERT_TRUE(gt::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return p.isNull();
    }, 2000));
    EXPECT_GE(t.elapsed(), closeAt + 300);

    // Without a time it stays until a button is touched.
    QPointer<DialogPvdRecognized> q = new DialogPvdRecognized(host, 0);
    q->show();
    gt::pump(1200);
    EXPECT_TRUE(q && q->isVisible());
    delete q;
}

TEST_F(FacePopup, HideOnlyConfirmKeepsThePopup) {
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang);
        mw->changeLanguage(lang);
        QPointer<DialogPvdRecognized> p = new DialogPvdRecognized(host, 0);
        p->setHideOnly(true);
        p->setButtonType(DialogPvdRecognized::Ok | DialogPvdRecognized::Cancel);
        p->setInfoText(QString::fromUtf8("<p>P001</p><p>홍길동</p><p>93</p>"));
        QPixmap face(150, 150);
        face.fill(QColor("#3a6ea5"));
        p->ui->pic->setPixmap(face);
        QSignalSpy ok(p.data(), SIGNAL(touchOk()));
        p->show();
        gt::pump(100);
        gt::screenshot(mw, QString("facepopup_%1").arg(lang ? "en" : "ko"));
        EXPECT_TRUE(p->confirmButton->isVisible());
        EXPECT_TRUE(p->cancelButton->isVisible());
        EXPECT_FALSE(p->confirmButton->text().isEmpty());
        QTest::mouseClick(p->confirmButton, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        ASSERT_TRUE(gt::waitUntil([&] { return ok.count() == 1 && !p->isVisible(); }, 2000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gt::pump(400);
        ASSERT_FALSE(p.isNull());
        p->show();
        EXPECT_TRUE(p->isVisible());
        delete p;
    }
}

} // namespace

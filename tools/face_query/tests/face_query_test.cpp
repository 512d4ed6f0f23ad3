// face_query as a program: file names on its standard input, a fake face
// server (older framing) on 127.0.0.1 with an ephemeral port from the setting.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "faceclient.h"
#include "testsupport.h"

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

namespace {

// face_query started by this test with a pipe on its stdin, in its own folder.
class FaceQuery {
  public:
    FaceQuery(const std::string &dir) : dir_(dir), out_(dir + "/out.txt") {
        int p[2];
        if (pipe(p) != 0)
            return;
        std::string bin = tt::binDir() + "/face_query";
        pid_ = fork();
        if (pid_ == 0) {
            int o = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(p[0], 0);
            dup2(o, 1);
            dup2(o, 2);
            close(p[1]);
            if (chdir(dir_.c_str()) == 0)
                execl(bin.c_str(), "face_query", (char *)nullptr);
            _exit(127);
        }
        close(p[0]);
        in_ = p[1];
    }
    ~FaceQuery() {
        closeInput();
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    void write(const std::string &s) { ::write(in_, s.data(), s.size()); }
    void closeInput() {
        if (in_ >= 0)
            close(in_);
        in_ = -1;
    }
    std::string output() const { return tt::readFile(out_); }
    bool waitOutput(const std::string &t) const {
        return tt::waitFor([&] { return output().find(t) != std::string::npos; }, 5000ms);
    }
    // Exit status, or -1 when it did not end in time.
    int wait() {
        tt::waitFor([&] {
            int st;
            if (waitpid(pid_, &st, WNOHANG) == pid_)
                status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            return status_ >= 0;
        }, 10000ms);
        return status_;
    }

  private:
    std::string dir_, out_;
    pid_t pid_ = -1;
    int in_ = -1;
    int status_ = -1;
};

class FaceQueryTool : public ::testing::Test {
  protected:
    void SetUp() override {
        lfd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(lfd, (sockaddr *)&sa, sizeof sa), 0);
        listen(lfd, 1);
        socklen_t l = sizeof sa;
        getsockname(lfd, (sockaddr *)&sa, &l);
        port = ntohs(sa.sin_port);
        tt::writeFile(board.path(FC_SETTING_FILE), "address=127.0.0.1\nport=" + std::to_string(port) + "\n");
        dir = board.path("/tmp/fq");
        mkdir(dir.c_str(), 0755);
    }
    void TearDown() override {
        if (cfd >= 0)
            close(cfd);
        if (lfd >= 0)
            close(lfd);
    }
    bool accept() {
        pollfd p = {lfd, POLLIN, 0};
        if (poll(&p, 1, 5000) != 1)
            return false;
        cfd = ::accept(lfd, nullptr, nullptr);
        return cfd >= 0;
    }
    bool read(Bytes &b, size_t n) {
        b.resize(n);
        return fc_recvAll(cfd, b.data(), n, 5000) == 0;
    }
    // Nothing more arrives until the client ends the connection.
    bool readsOnlyEnd() {
        uint8_t b;
        return fc_recvAll(cfd, &b, 1, 5000) == 1;
    }
    void send(const Bytes &b) { fc_send(cfd, b.data(), b.size()); }
    tt::Board board;
    int lfd = -1, cfd = -1, port = 0;
    std::string dir;
};

TEST_F(FaceQueryTool, NamesOnOneLineBecomeConsecutiveRequests) {
    tt::writeFile(dir + "/a.jpg", "abc");
    tt::writeFile(dir + "/b.jpg", "");
    ASSERT_EQ(board.act({"set-time", "2031-05-06 07:08:09"}), 0);
    FaceQuery fq(dir);
    ASSERT_TRUE(accept());
    fq.write("a.jpg b.jpg\nq\n");
    Bytes f;
    ASSERT_TRUE(read(f, 52));
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(f[1], 1);
    EXPECT_EQ(fc_u32(&f[2]), 1u);
    EXPECT_EQ(fc_u32(&f[6]), 1u);
    EXPECT_EQ(fc_u32(&f[10]), 0u);
    EXPECT_EQ(Bytes(f.begin() + 14, f.begin() + 18), Bytes({31, 5, 6, 7}));  // the terminal's clock
    EXPECT_EQ(f[22], 1);
    EXPECT_EQ(f[23], 0);
    EXPECT_EQ(f[40], 4);
    EXPECT_EQ(fc_u32(&f[41]), 0u);
    EXPECT_EQ(fc_u32(&f[45]), 3u);
    EXPECT_EQ(std::string(f.begin() + 49, f.end()), "abc");
    // The empty file: length 0, no image bytes.
    ASSERT_TRUE(read(f, 49));
    EXPECT_EQ(fc_u32(&f[2]), 2u);
    EXPECT_EQ(fc_u32(&f[6]), 2u);
    EXPECT_EQ(fc_u32(&f[45]), 0u);
    EXPECT_TRUE(readsOnlyEnd());
    EXPECT_EQ(fq.wait(), 0);
}

TEST_F(FaceQueryTool, UnreadableAndOverlongNamesSendNothing) {
    tt::writeFile(dir + "/c.jpg", "xy");
    FaceQuery fq(dir);
    ASSERT_TRUE(accept());
    // 100 characters: refused whole, not cut to 99 (a file of that prefix exists).
    std::string longName(99, 'n');
    tt::writeFile(dir + "/" + longName, "zz");
    fq.write("missing.jpg " + longName + "n c.jpg\n");
    Bytes f;
    ASSERT_TRUE(read(f, 51));
    EXPECT_EQ(fc_u32(&f[2]), 1u) << "the first request goes to the readable file";
    EXPECT_EQ(std::string(f.begin() + 49, f.end()), "xy");
    EXPECT_TRUE(fq.waitOutput("File Open Error"));
    fq.closeInput();  // the end of input ends it like "q"
    EXPECT_TRUE(readsOnlyEnd());
    EXPECT_EQ(fq.wait(), 0);
}

TEST_F(FaceQueryTool, RepliesArePrintedAndImagesSaved) {
    FaceQuery fq(dir);
    ASSERT_TRUE(accept());
    Bytes img2(38, 0);
    img2[0] = 2;
    fc_putU32(&img2[2], 4);
    memcpy(&img2[6], "P7", 2);
    fc_putU32(&img2[34], 4);
    Bytes img = {0xFF, 0xD8, 0xFF, 0xD9};
    img2.insert(img2.end(), img.begin(), img.end());
    Bytes empty(38, 0);
    empty[0] = 2;
    memcpy(&empty[6], "E0", 2);
    Bytes info(176, 0);
    info[0] = 1;
    fc_putU32(&info[2], 3);
    info[22] = 88;
    memcpy(&info[23], "P3", 2);
    send({5});  // unknown kind: skipped after its byte
    send(img2);
    send(empty);
    send(info);
    EXPECT_TRUE(fq.waitOutput("Saved image file: ./P7.jpg\n"));
    EXPECT_TRUE(fq.waitOutput("Saved image file: ./E0.jpg\n"));
    EXPECT_TRUE(fq.waitOutput("Request ID\t: 3\nConfidence\t: 88\nPerson ID\t: P3\n"));
    EXPECT_EQ(tt::readFile(dir + "/P7.jpg"), std::string(img.begin(), img.end()));
    EXPECT_TRUE(tt::fileExists(dir + "/E0.jpg"));
    EXPECT_EQ(tt::readFile(dir + "/E0.jpg"), "");
    fq.write("q\n");
    EXPECT_EQ(fq.wait(), 0);
}

TEST_F(FaceQueryTool, NoServerEndsWith255) {
    close(lfd);
    lfd = -1;
    FaceQuery fq(dir);
    EXPECT_EQ(fq.wait(), 255);
    std::string out = fq.output();
    size_t first = out.find("Can not connect");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(out.find("Can not connect", first + 1), std::string::npos) << out;
    EXPECT_NE(out.find("cannot reach the face server 127.0.0.1:" + std::to_string(port) + ": Connection refused"),
              std::string::npos)
        << out;
}

// A server that goes away during the run: the requests after it are not
// delivered, and the run ends non-zero saying why.
TEST_F(FaceQueryTool, AServerThatGoesAwayEndsTheRunNonZero) {
    tt::writeFile(dir + "/a.jpg", "abc");
    FaceQuery fq(dir);
    ASSERT_TRUE(accept());
    fq.write("a.jpg\n");
    Bytes f;
    ASSERT_TRUE(read(f, 52));
    close(cfd);
    cfd = -1;
    EXPECT_TRUE(fq.waitOutput("face server connection lost: the server closed the connection\n"));
    fq.write("a.jpg q\n");
    EXPECT_EQ(fq.wait(), 1);
    EXPECT_NE(fq.output().find("face_query: connection to the face server lost: the server closed the connection"),
              std::string::npos)
        << fq.output();
}

Bytes imageReply(const std::string &person, uint32_t n) {
    Bytes b(38, 0);
    b[0] = 2;
    memcpy(&b[6], person.data(), person.size());
    fc_putU32(&b[34], n);
    b.resize(38 + n, 0xAB);
    return b;
}

// Hidden names are refused like "..": nothing lands outside the plain names.
TEST_F(FaceQueryTool, PersonIdsStartingWithADotAreNotSaved) {
    FaceQuery fq(dir);
    ASSERT_TRUE(accept());
    for (const char *p : {".hidden", "..", ".", "../up", "ok"})
        send(imageReply(p, 3));
    EXPECT_TRUE(fq.waitOutput("Saved image file: ./ok.jpg\n"));
    std::string out = fq.output();
    size_t refused = 0;
    for (size_t at = 0; (at = out.find("Person ID is not a file name, image not saved", at)) != std::string::npos; at++)
        refused++;
    EXPECT_EQ(refused, 4u) << out;
    EXPECT_FALSE(tt::fileExists(dir + "/.hidden.jpg"));
    EXPECT_FALSE(tt::fileExists(dir + "/...jpg"));
    EXPECT_FALSE(tt::fileExists(board.path("/tmp/up.jpg")));
    fq.write("q\n");
    EXPECT_EQ(fq.wait(), 0);
}

// Images of 16 MiB each: four fill the 64 MiB a run may write; the fifth
// stops the run at once (its input still open), with a message.
TEST_F(FaceQueryTool, ImagesStopAtATotalBound) {
    FaceQuery fq(dir);
    ASSERT_TRUE(accept());
    const uint32_t n = 16u << 20;
    std::thread server([&] {
        for (int i = 0; i < 5; i++)
            send(imageReply("big" + std::to_string(i), n));
    });
    int status = fq.wait();
    shutdown(cfd, SHUT_RDWR);
    server.join();
    EXPECT_EQ(status, 1);
    EXPECT_NE(fq.output().find("face images over 64 MiB in all: run stopped"), std::string::npos) << fq.output();
    for (int i = 0; i < 4; i++) {
        struct stat st = {};
        EXPECT_EQ(stat((dir + "/big" + std::to_string(i) + ".jpg").c_str(), &st), 0) << i;
        EXPECT_EQ(st.st_size, (off_t)n) << i;
    }
    EXPECT_FALSE(tt::fileExists(dir + "/big4.jpg"));
}

} // namespace

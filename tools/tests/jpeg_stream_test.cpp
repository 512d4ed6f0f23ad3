// jpeg_stream on the simulated board with the stand-in streamer: what it
// starts for each ini file, what it stops, and what it leaves alone.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport.h"

using namespace std::chrono_literals;

extern char **environ;

namespace {

struct Start {
    pid_t pid;
    std::vector<std::string> args;
};

const char kIr6000[] = " -x 0 -f 7 -n 10.0.0.9 -p 6000 -w 720 -h 720 -a 15";
const char kColor6001[] = " -x 1 -f 7 -n 10.0.0.9 -p 6001 -w 720 -h 720 -a 15 -r 180";

class JpegStream : public ::testing::Test {
  protected:
    tt::Board board;
    tt::Process js;

    std::vector<Start> starts() {
        std::vector<Start> out;
        std::istringstream in(tt::readFile(board.path("/tmp/vpu-streamer.log")));
        std::string line;
        while (std::getline(in, line)) {
            Start s;
            std::istringstream f(line);
            std::string field;
            std::getline(f, field, '\t');
            s.pid = atoi(field.c_str());
            while (std::getline(f, field, '\t'))
                s.args.push_back(field);
            out.push_back(s);
        }
        return out;
    }
    bool waitStarts(size_t n, std::chrono::milliseconds t = 10s) {
        return tt::waitFor([&] { return starts().size() >= n; }, t);
    }
    std::string led() {
        std::string s = tt::readFile(board.path("/sys/class/backlight/irled-up/brightness"));
        return s.substr(0, s.find('\n'));
    }
    void ini(const std::string &text) { tt::writeFile(board.path("/ktr1/jpeg_stream.ini"), text); }
    static bool alive(pid_t pid) { return kill(pid, 0) == 0; }
    int stop() {
        js.signal(SIGINT);
        return js.wait(10s);
    }
};

TEST_F(JpegStream, BothCamerasAndACleanEnd) {
    // Someone else's streamer, which must survive.
    std::string streamer = board.path("/ktr1/vpu_streamer");
    const char *argv[] = {streamer.c_str(), "-E", " decoy", nullptr};
    pid_t decoy;
    ASSERT_EQ(posix_spawn(&decoy, streamer.c_str(), nullptr, nullptr,
                          const_cast<char *const *>(argv), environ),
              0);
    ASSERT_TRUE(waitStarts(1));

    ini("# streams\ncam = both\n  port: 6000\nip=10.0.0.9\nfps 15\n");
    ASSERT_TRUE(js.start("jpeg_stream"));
    ASSERT_TRUE(waitStarts(3)) << js.output();
    auto s = starts();
    // The two streamers write their lines in either order.
    std::vector<std::vector<std::string>> args = {s[1].args, s[2].args};
    std::sort(args.begin(), args.end());
    EXPECT_EQ(args[0], (std::vector<std::string>{"-E", kIr6000}));
    EXPECT_EQ(args[1], (std::vector<std::string>{"-E", kColor6001}));
    EXPECT_TRUE(tt::waitFor([&] { return led() == "4"; }, 5s)) << led();
    EXPECT_TRUE(alive(s[1].pid) && alive(s[2].pid));

    EXPECT_EQ(stop(), 0) << js.output();
    EXPECT_EQ(led(), "0");
    EXPECT_FALSE(alive(s[1].pid)) << "stopped and reaped";
    EXPECT_FALSE(alive(s[2].pid));
    EXPECT_EQ(errno, ESRCH);
    EXPECT_TRUE(alive(decoy));
    EXPECT_EQ(waitpid(decoy, nullptr, WNOHANG), 0);
    for (const auto &l : board.toolLog())
        EXPECT_EQ(l.find("killall"), std::string::npos) << l;
    EXPECT_NE(js.output().find("jpeg_stream end"), std::string::npos);
    kill(decoy, SIGTERM);
    waitpid(decoy, nullptr, 0);
}

struct Choice {
    const char *name;
    std::string ini;
    std::vector<std::string> args; // jpeg_stream's argument
    std::vector<std::string> want; // -E texts of the streamers
    const char *led;
};

const Choice kChoices[] = {
    {"IrWithAddressAndPort", "cam ir\nip 10.0.0.9\nport 6000\n", {}, {kIr6000}, "4"},
    {"KeysIgnoreCase",
     "CAM=color\nIP=10.0.0.9\nPORT=6000\n",
     {},
     {" -x 1 -f 7 -n 10.0.0.9 -p 6000 -w 720 -h 720 -a 15 -r 180"},
     "0"},
    {"ValuesDoNot", "cam Both\n", {}, {}, "0"},
    {"Off", "cam off\n", {}, {}, "0"},
    {"ArgumentAddressWins",
     "cam ir\nip 10.0.0.9\n",
     {"50"},
     {" -x 0 -f 7 -n 192.168.0.50 -p 5555 -w 720 -h 720 -a 15"},
     "4"},
    {"BadAddressAndPorts",
     "cam ir\nip 10.0.0.300\nport 70000\nport x1\n",
     {},
     {" -x 0 -f 7 -n 0.0.0.0 -p 0 -w 720 -h 720 -a 15"},
     "4"},
    {"CommentsAndLongKeys",
     "cam ir\n; cam both\nthis_key_is_far_too_long_to_be_any_setting_at_all ir\n"
     "port 123456789012345678901\n",
     {},
     {" -x 0 -f 7 -n 0.0.0.0 -p 5555 -w 720 -h 720 -a 15"},
     "4"},
    {"LongLineAndBinaryJunk",
     std::string(200, 'c') + " both\ncam ir\n" + std::string(5000, '\xff'),
     {},
     {" -x 0 -f 7 -n 0.0.0.0 -p 5555 -w 720 -h 720 -a 15"},
     "4"},
    {"TextEndsAtNul", std::string("cam\0both\n", 9) + "cam ir", {}, {}, "0"},
};

void PrintTo(const Choice &c, std::ostream *os) { *os << c.name; }

class CameraChoices : public ::testing::TestWithParam<Choice> {};

TEST_P(CameraChoices, StartsWhatTheFileAsks) {
    const Choice &c = GetParam();
    {
        tt::Board b;
        tt::writeFile(b.path("/ktr1/jpeg_stream.ini"), c.ini);
        tt::Process p;
        ASSERT_TRUE(p.start("jpeg_stream", c.args));
        std::string trace = b.path("/tmp/vpu-streamer.log");
        auto lines = [&] {
            std::vector<std::string> out;
            std::istringstream in(tt::readFile(trace));
            std::string l;
            while (std::getline(in, l))
                out.push_back(l.substr(l.find("\t-E\t") + 4));
            return out;
        };
        ASSERT_TRUE(p.waitOutput("start jpeg_stream", 10s));
        ASSERT_TRUE(
            tt::waitFor([&] { return p.output().find("-------") != std::string::npos; }, 5s));
        EXPECT_TRUE(tt::waitFor([&] { return lines().size() >= c.want.size(); }, 5s));
        EXPECT_EQ(lines(), c.want) << c.ini << "\n" << p.output();
        EXPECT_EQ(tt::readFile(b.path("/sys/class/backlight/irled-up/brightness")),
                  std::string(c.led) + "\n")
            << c.ini;
        p.signal(SIGINT);
        EXPECT_EQ(p.wait(10s), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CameraChoices, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<Choice> &i) { return i.param.name; });

TEST_F(JpegStream, RestartsOnChangeOnly) {
    ini("cam ir\nport 7000\n");
    ASSERT_TRUE(js.start("jpeg_stream"));
    ASSERT_TRUE(waitStarts(1));
    pid_t first = starts()[0].pid;
    // The same values again: nothing restarts over a whole cycle.
    ini("cam ir\nport 7000\n");
    EXPECT_FALSE(waitStarts(2, 5500ms));
    // A change of fps alone restarts the stream.
    ini("cam ir\nport 7000\nfps 30\n");
    ASSERT_TRUE(waitStarts(2, 12s)) << js.output();
    EXPECT_FALSE(alive(first));
    EXPECT_TRUE(alive(starts()[1].pid));
    EXPECT_EQ(js.output().find("fps = 30 (changed)") != std::string::npos, true);
    // The file removed: a failure message and a restart each cycle.
    unlink(board.path("/ktr1/jpeg_stream.ini").c_str());
    ASSERT_TRUE(waitStarts(3, 12s)) << js.output();
    EXPECT_NE(js.output().find("/ktr1/jpeg_stream.ini file open failure"), std::string::npos);
    EXPECT_EQ(starts()[2].args[1], " -x 0 -f 7 -n 0.0.0.0 -p 7000 -w 720 -h 720 -a 15");
    EXPECT_EQ(stop(), 0);
}

TEST_F(JpegStream, BadArgumentsAndAMissingStreamer) {
    for (const char *bad : {"5;x", "256", "-1", "", "1234", "12 3"}) {
        tt::Process p;
        ASSERT_TRUE(p.start("jpeg_stream", {bad}));
        EXPECT_EQ(p.wait(5s), 2) << bad;
        EXPECT_NE(p.output().find("usage"), std::string::npos);
    }
    tt::Process two;
    ASSERT_TRUE(two.start("jpeg_stream", {"1", "2"}));
    EXPECT_EQ(two.wait(5s), 2);

    unlink(board.path("/ktr1/vpu_streamer").c_str());
    ini("cam both\n");
    ASSERT_TRUE(js.start("jpeg_stream"));
    // qemu-user runs posix_spawn's vfork as a fork, so the exec failure never
    // reaches the caller there: the child just ends with 127.
    if (const char *emu = getenv("TERM_EMULATOR")) {
        printf("the start failure message is not checked under %s, whose posix_spawn cannot report it\n",
               emu);
        ASSERT_TRUE(js.waitOutput("system call : /ktr1/vpu_streamer", 10s)) << js.output();
    } else {
        ASSERT_TRUE(js.waitOutput("cannot start /ktr1/vpu_streamer", 10s)) << js.output();
    }
    EXPECT_EQ(stop(), 0);
    EXPECT_TRUE(starts().empty());
}

} // namespace

// A card tapped right after a USB import is read like any other: term_main
// and term_io running, the settings (or everything) brought in from a stick,
// then the card -> door pulse and 3010 on the GUI link.
#include "../../main/tests/roads.h"
#include "iotest.h"

using namespace iot;

namespace {

class CardAfterImport : public peers::Road {
  public:
    std::string stick(const std::string &p = "") const { return board.path("/sticks/stick1") + p; }
    static int sh(const std::string &line) { return system(line.c_str()); }
    void startTerminal() {
        peers::writeSettings(board, [](TmSetEnv &e) {
            e.devDoorOn = 1;
            e.door_event_opt = 1;
            e.door_open_time = 1;
        });
        peers::writeUsers(board, {{"1001", "A1B2C3D4000", USERFLAG_CARD, "Kim"}});
        // The stick: this terminal's own data, as an export of it would hold.
        ASSERT_EQ(sh("mkdir -p " + stick("/ktr01/in") + " && cp " + board.path("/mnt/data/db_setenv.dat") + " " +
                     board.path("/mnt/data/db_user1/DB_userT.bin") + " " + stick("/ktr01/in")),
                  0);
        ASSERT_NO_FATAL_FAILURE(startMain());
        logfixLog();
        ASSERT_EQ(sh("cp " + board.path("/mnt/data/db_log1/DB_userlog.bin") + " " + stick("/ktr01/in")), 0);
        peers::useSimulatedReader();
        ASSERT_TRUE(io.start("term_io"));
        ASSERT_TRUE(gui.connect());
        ASSERT_TRUE(gui.send(MQ_GUI_INIT));
        ASSERT_TRUE(io.waitOutput("NFC reader: simulated reader opened", 10s)) << io.output();
        ASSERT_TRUE(tt::waitFor([&] { return tt::fileExists(board.path("/sys/class/gpio/gpio176/value")); }, 5s));
    }
    // The event log exists once term_main has started.
    void logfixLog() {
        ASSERT_TRUE(tt::waitFor([&] { return tt::fileExists(board.path("/mnt/data/db_log1/DB_userlog.bin")); }, 10s));
    }
    void import(uint8_t kind) {
        ASSERT_EQ(board.act({"usb-plug"}), 0);
        ASSERT_TRUE(gui.send(MQ_GUI_USB_INFO, 0));
        ASSERT_TRUE(gui.waitIf([](const peers::Msg &m) { return m.cmd == MQ_MGUI_USB_INFO && m.p1 == 0; }, 10s))
            << main.output();
        std::string path = "/mnt/usb/ktr01/in";
        ASSERT_TRUE(gui.send(MQ_GUI_USB_GET_DATA, kind, 0, std::vector<uint8_t>(path.begin(), path.end())));
        ASSERT_TRUE(gui.waitIf([&](const peers::Msg &m) {
            return m.cmd == MQ_MGUI_USB_GET_DATA && m.p1 == kind && m.p2 != 10;
        }, 60s)) << main.output();
        EXPECT_EQ(gui.of(MQ_MGUI_USB_GET_DATA).back().p2, 0) << main.output();
    }
    void tap() {
        double t0 = nowMono();
        size_t shown = gui.count(MQ_MGUI_AUTH_RESULT);
        ASSERT_EQ(board.act({"card", "A1B2C3D4"}), 0);
        EXPECT_TRUE(tt::waitFor([&] { return !relay(1, t0).empty(); }, 5s)) << main.output() << io.output();
        EXPECT_TRUE(gui.wait(MQ_MGUI_AUTH_RESULT, nullptr, shown + 1, 5s)) << main.output();
        ASSERT_EQ(board.act({"card-off"}), 0);
        ASSERT_TRUE(tt::waitFor([&] { return !relay(0, t0).empty(); }, 5s));
    }
};

struct ImportKind {
    const char *name;
    uint8_t kind;
};

void PrintTo(const ImportKind &k, std::ostream *os) { *os << k.name; }

struct CardAfterImportOf : CardAfterImport, ::testing::WithParamInterface<ImportKind> {};

TEST_P(CardAfterImportOf, FirstCardAfterTheImportIsRead) {
    ASSERT_NO_FATAL_FAILURE(startTerminal());
    ASSERT_NO_FATAL_FAILURE(import(GetParam().kind));
    ASSERT_NO_FATAL_FAILURE(tap());
    ASSERT_NO_FATAL_FAILURE(tap());
}

INSTANTIATE_TEST_SUITE_P(Kinds, CardAfterImportOf,
                         ::testing::Values(ImportKind{"Settings", 3}, ImportKind{"All", 4}),
                         [](const ::testing::TestParamInfo<ImportKind> &i) { return std::string(i.param.name); });

} // namespace

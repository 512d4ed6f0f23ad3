// End to end on a simulated board: term_main and term_io running, the screen
// program's window reporting to a fake management server. A card tap's log
// row reaches the server; a refusal brings it back on a later tick, "1000"
// marks it sent for good.
#include "../../main/tests/linkpeers.h"

#include <signal.h>

#include <QJsonArray>

#include "fake_manager.h"
#include "guitest.h"
#include "mainwindow.h"
#include "restclass.h"

using namespace std::chrono_literals;

namespace {

class RestClientRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        gt::app();
        setenv("TERM_GUI_REST_ADDR", "127.0.0.1", 1);
        setenv("TERM_GUI_REST_PORT", "0", 1);
    }
    void TearDown() override {
        delete mw;
        for (tt::Process *p : {&io, &main})
            if (p->running()) {
                p->signal(SIGINT);
                p->wait(10s);
            }
    }
    // The log reports that carry this user id.
    size_t reportsOf(const QString &uid) {
        size_t n = 0;
        for (const fm::Request &r : server.requestsTo("user-inout-log")) {
            QJsonObject e = r.json().value("inoutInfo").toArray().at(0).toObject();
            n += e.value("cardInfo").toObject().value("cardNo").toString() == uid;
        }
        return n;
    }

    tt::Board board;
    tt::Process main, io;
    fm::Server server;
    MainWindow *mw = nullptr;
};

TEST_F(RestClientRoad, CardTapRowIsReportedUntilTheServerConfirmsIt) {
    uint16_t port = server.port;
    peers::writeSettings(board, [port](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.devSWmanager = 1;
        e.cloud_server = htonl(INADDR_LOOPBACK);
        e.web_port = port; // the management server's port in the snapshot
    });
    peers::writeUsers(board, {{"1001", "A1B2C3D4000", USERFLAG_CARD, "Kim"}});
    tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
    server.scriptFor("user-inout-log", {fm::code("9999")});

    tt::catchUsr1();
    int before = tt::usr1Count();
    ASSERT_TRUE(main.start("term_main", {""}));
    ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
    ASSERT_TRUE(main.waitOutput("Server(127.0.0.1:15150) ready.", 10s)) << main.output();
    setenv("LIBNFC_AUTO_SCAN", "false", 1);
    setenv("LIBNFC_INTRUSIVE_SCAN", "false", 1);
    ASSERT_TRUE(io.start("term_io"));
    mw = new MainWindow;
    mw->windows();
    mw->show();
    ASSERT_TRUE(gt::waitUntil([&] { return mw->isLinkUp() && mw->guiMenuByte(154) == 1; }, 10000)) << main.output();
    ASSERT_TRUE(io.waitOutput("NFC reader: simulated reader opened", 10s)) << io.output();

    ASSERT_EQ(board.act({"card", "A1B2C3D4"}), 0);
    gt::pump(500);
    board.act({"card-off"});
    // Refused by the server: still unsent, offered on the next tick.
    ASSERT_TRUE(gt::waitUntil([&] { return reportsOf("1001") >= 1; }, 16000)) << main.output();
    ASSERT_TRUE(gt::waitUntil([&] { return reportsOf("1001") >= 2; }, 7000)) << main.output();
    // Confirmed: not offered again on the following ticks.
    ASSERT_TRUE(gt::waitUntil([&] { return !RestClass::inFlight(3); }, 3000));
    size_t confirmed = reportsOf("1001");
    gt::pump(11000);
    EXPECT_EQ(reportsOf("1001"), confirmed) << main.output();
    EXPECT_GE(server.requestsTo("connection-check").size(), 3u);
}

} // namespace

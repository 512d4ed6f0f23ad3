// End to end on a simulated board: term_main and term_io running, the screen
// program's window reporting to a fake management server. A card tap's log
// row reaches the server; a refusal brings it back on a later tick, "1000"
// marks it sent for good.
#include "../../main/tests/roads.h"

#include "restclass.h"
#include "rest_support.h"

using namespace std::chrono_literals;

namespace {

class RestClientRoad : public peers::ScreenRoad {
  protected:
    void SetUp() override {
        ScreenRoad::SetUp();
        rt::serveOnLoopback();
    }
    // The log reports that carry this user id.
    size_t reportsOf(const QString &uid) { return rt::reportsOf(server, uid); }

    fm::Server server;
};

TEST_F(RestClientRoad, CardTapRowIsReportedUntilTheServerConfirmsIt) {
    uint16_t port = server.port;
    peers::writeUsers(board, {{"1001", "A1B2C3D4000", USERFLAG_CARD, "Kim"}});
    server.scriptFor("user-inout-log", {fm::code("9999")});
    ASSERT_NO_FATAL_FAILURE(startRoad([port](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.devSWmanager = 1;
        e.cloud_server = htonl(INADDR_LOOPBACK);
        e.web_port = port; // the management server's port in the snapshot
    }, peers::ROAD_IO, [&] { return mw->guiMenuByte(154) == 1; }));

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

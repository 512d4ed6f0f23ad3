// The client side of the GUI link, seen from a fake term_main: the hello, the
// retry, the frame reader and the writers.
#include <gtest/gtest.h>

#include "dialogform.h"
#include "guitest.h"
#include "mainwindow.h"
#include "testsupport.h"
#include "windowform.h"

using gt::FakeMain;
using gt::frame;
using gt::word;

namespace {

class GuiLink : public ::testing::Test {
  protected:
    void SetUp() override { gt::app(); }
    tt::Board board;
};

TEST_F(GuiLink, HelloOncePerConnectionAndReconnectAfterPeerCloses) {
    FakeMain peer;
    ASSERT_TRUE(peer.listen());
    MainWindow mw;
    ASSERT_TRUE(peer.waitConnections(1));
    ASSERT_TRUE(gt::waitUntil([&] { return peer.bytes().size() >= 8; }, 3000));
    const QByteArray hello("\xC5\x02\x6D\x07\x00\x00\x00\x00", 8);
    gt::pump(300);
    EXPECT_EQ(peer.bytes(0), hello);
    EXPECT_TRUE(mw.isLinkUp());

    peer.dropLast();
    ASSERT_TRUE(gt::waitUntil([&] { return !mw.isLinkUp(); }, 3000));
    ASSERT_TRUE(peer.waitConnections(2, 8000)) << "no reconnection within 8 s";
    ASSERT_TRUE(gt::waitUntil([&] { return peer.bytes(1).size() >= 8; }, 3000));
    gt::pump(300);
    EXPECT_EQ(peer.bytes(1), hello);
    EXPECT_EQ(peer.connections(), 2);
}

TEST_F(GuiLink, RefusedFirstAttemptIsRetried) {
    MainWindow mw;
    gt::pump(500);
    EXPECT_FALSE(mw.isLinkUp());
    // Writers with no peer leave nothing behind for the next connection.
    mw.PlaySound(301);
    mw.SendCommand(5000, 0, 0);
    FakeMain peer;
    ASSERT_TRUE(peer.listen());
    ASSERT_TRUE(peer.waitConnections(1, 8000));
    ASSERT_TRUE(gt::waitUntil([&] { return peer.bytes().size() >= 8; }, 3000));
    gt::pump(300);
    EXPECT_EQ(peer.cmds(), std::vector<uint16_t>({1901}));
}

TEST_F(GuiLink, SoundFrameHasTheExactBytes) {
    FakeMain peer;
    ASSERT_TRUE(peer.listen());
    MainWindow mw;
    ASSERT_TRUE(gt::waitUntil([&] { return mw.isLinkUp() && peer.bytes().size() >= 8; }, 8000));
    peer.clear();
    mw.PlaySound(0x012D);
    ASSERT_TRUE(gt::waitUntil([&] { return peer.bytes().size() >= 10; }, 3000));
    EXPECT_EQ(peer.bytes(), QByteArray("\xC5\x02\x74\x07\x00\x00\x02\x00\x2D\x01", 10));
    // A payload past the frame buffer is refused, not cut.
    peer.clear();
    QByteArray big(2093, 'x');
    mw.SendCommand(1920, 0, 0, (uint16_t)big.size(), big.constData());
    mw.SendCommand(2040, 0, 0);
    ASSERT_TRUE(gt::waitUntil([&] { return peer.bytes().size() >= 8; }, 3000));
    gt::pump(200);
    EXPECT_EQ(peer.cmds(), std::vector<uint16_t>({2040}));
}

// Bytes in pieces as they reach the reader, and the frames it must answer.
struct ReaderCase {
    const char *name;
    std::vector<QByteArray> pieces;
    std::vector<uint16_t> answers;
};

static QByteArray overlong() {
    // Announces 3000 bytes, more than the reader's buffer; the body looks
    // like frames so that a reader that resynchronised inside it would answer.
    QByteArray body;
    while (body.size() < 3000)
        body += frame(3021);
    body.truncate(3000);
    QByteArray head("\xC5\x02\xC8\x0B\x00\x00", 6);  // 3016, unknown
    head.append(char(3000 & 0xFF)).append(char(3000 >> 8));
    return head + body;
}

static std::vector<ReaderCase> readerCases() {
    QByteArray f = frame(3032, 0, 0, word(1));
    return {
        {"three pieces", {f.left(5), f.mid(5, 2), f.mid(7)}, {2041}},
        {"byte by byte", [&] { std::vector<QByteArray> v; for (char c : f) v.push_back(QByteArray(1, c)); return v; }(), {2041}},
        {"two in one segment", {f + frame(3033, 0, 0, word(2))}, {2041, 2043}},
        {"junk before start", {QByteArray("\x00\x13\xC5\x07\xC5", 5) + f}, {2041}},
        {"zero length", {frame(3021)}, {2040, 2039}},
        {"over-long announced payload", {overlong(), f}, {2041}},
        {"unknown command between", {frame(7777, 1, 2, QByteArray(5, 'z')) + f}, {2041}},
        {"count of zero", {frame(3032, 0, 0, word(0))}, {}},
    };
}

TEST_F(GuiLink, ReaderCutsTheStreamIntoFrames) {
    FakeMain peer;
    ASSERT_TRUE(peer.listen());
    MainWindow mw;
    ASSERT_TRUE(gt::waitUntil([&] { return mw.isLinkUp() && peer.bytes().size() >= 8; }, 8000));
    for (const ReaderCase &c : readerCases()) {
        SCOPED_TRACE(c.name);
        peer.clear();
        for (const QByteArray &p : c.pieces) {
            peer.send(p);
            gt::pump(30);
        }
        if (!c.answers.empty())
            gt::waitUntil([&] { return peer.cmds().size() >= c.answers.size(); }, 3000);
        gt::pump(200);
        EXPECT_EQ(peer.cmds(), c.answers);
        EXPECT_TRUE(mw.isLinkUp());
    }
}

TEST_F(GuiLink, FrameCutByDisconnectionDoesNotSwallowTheNextConnection) {
    FakeMain peer;
    ASSERT_TRUE(peer.listen());
    MainWindow mw;
    ASSERT_TRUE(gt::waitUntil([&] { return mw.isLinkUp() && peer.bytes().size() >= 8; }, 8000));
    peer.send(frame(3032, 0, 0, word(1)).left(9));
    gt::pump(100);
    peer.dropLast();
    ASSERT_TRUE(peer.waitConnections(2, 8000));
    ASSERT_TRUE(gt::waitUntil([&] { return peer.bytes().size() >= 8; }, 3000));
    peer.send(frame(3032, 0, 0, word(1)));
    ASSERT_TRUE(gt::waitUntil([&] { return peer.cmds().size() >= 2; }, 3000));
    EXPECT_EQ(peer.cmds(), std::vector<uint16_t>({1901, 2041}));
}

// A handler that waits in an event loop of its own (a modal popup of a
// screen) does not stop the reading: frames that arrive meanwhile are handled
// in order, and the stream goes on where it was after the popup.
TEST_F(GuiLink, FramesAreReadWhileAHandlerWaitsInAModalPopup) {
    FakeMain peer;
    ASSERT_TRUE(peer.listen());
    tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
    MainWindow mw;
    mw.show();
    ASSERT_TRUE(gt::waitUntil([&] { return mw.isLinkUp() && peer.bytes().size() >= 8; }, 8000));
    ASSERT_EQ(mw.getActivateWindowForm()->getTitle(), "stayWindow");
    peer.clear();

    std::vector<uint16_t> seenInPopup;
    bool popupRan = false;
    QMetaObject::Connection hook;
    hook = QObject::connect(&mw, &MainWindow::signal_changeWindow, [&](QString title) {
        if (title != "liveWindow" || popupRan)
            return;
        popupRan = true;
        QObject::disconnect(hook);
        DialogForm *popup = new DialogForm(&mw, 1500);
        // Two counts in one segment, the second cut before its last byte.
        QByteArray two = frame(3032, 0, 0, word(1)) + frame(3033, 0, 0, word(1));
        QTimer::singleShot(200, [&] { peer.send(two.left(two.size() - 1)); });
        QTimer::singleShot(900, [&] { seenInPopup = peer.cmds(); });
        popup->exec();
        peer.send(two.right(1) + frame(3032, 0, 0, word(1)));
    });
    peer.send(frame(3028, 1, 0));  // the camera came on: the live view opens
    ASSERT_TRUE(gt::waitUntil([&] { return popupRan && peer.cmds().size() >= 7; }, 8000)) << peer.cmds().size();
    // Only the answers to the counts; the screens' own frames are left out.
    auto counts = [](std::vector<uint16_t> c) {
        c.erase(std::remove_if(c.begin(), c.end(), [](uint16_t x) { return x != 2041 && x != 2043; }), c.end());
        return c;
    };
    EXPECT_EQ(counts(seenInPopup), std::vector<uint16_t>({2041}));
    gt::pump(200);
    EXPECT_EQ(counts(peer.cmds()), std::vector<uint16_t>({2041, 2043, 2041}));
    EXPECT_EQ(mw.getActivateWindowForm()->getTitle(), "liveWindow");
    EXPECT_TRUE(mw.isLinkUp());
}

} // namespace

// End to end on a simulated board: term_main, term_io and term_facecam
// running, the screen program's window in this process. A face user is
// enrolled through the enrolment screens' face step, the shipped portrait at
// the simulated camera; saved, the user is in term_main's database, and the
// same face shown again at the standby screen is recognised and opens the
// door. Once from the administrator's enrolment menu, once from the live
// view's enrol button.
#include "../../main/tests/roads.h"

#include <QApplication>
#include <QTextDocumentFragment>

#include "dialogform.h"
#include "guitest.h"
#include "mainbutton.h"
#include "mainwindow.h"
#include "recognizewindow.h"
#include "textedit.h"
#include "topdepth_3depth.h"
#include "widgetbutton.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

// Qt's complaints about the screens' style sheets (a sheet Qt cannot parse
// is dropped whole: its picture never shows).
std::vector<std::string> &sheetFaults() {
    static std::vector<std::string> faults;
    return faults;
}
void noteSheetFaults(QtMsgType type, const QMessageLogContext &, const QString &msg) {
    if (msg.contains("Could not parse stylesheet"))
        sheetFaults().push_back(msg.toStdString());
    fprintf(stderr, "%s\n", qPrintable(msg));
    if (type == QtFatalMsg)
        abort();
}

class GuiFaceEnrolRoad : public peers::ScreenRoad {
  protected:
    // The queues and the shared block an earlier case of this process left
    // behind are removed first.
    GuiFaceEnrolRoad() { tt::removeTerminalIpc(); }
    void SetUp() override {
        ScreenRoad::SetUp();
        sheetFaults().clear();
        previousHandler = qInstallMessageHandler(noteSheetFaults);
    }
    void TearDown() override {
        qInstallMessageHandler(previousHandler);
        for (const std::string &f : sheetFaults())
            ADD_FAILURE() << f;
        if (mw)
            gt::screenshot(mw, QString("faceenrolroad_") +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ScreenRoad::TearDown();
    }
    // The door on a normally open relay, pulsed for a second.
    void startAll(const std::function<void(TmSetEnv &)> &more = nullptr) {
        peers::writeSettings(board, [&](TmSetEnv &e) {
            e.devDoorOn = 1;
            e.door_event_opt = 1;
            e.door_open_time = 1;
            e.reg_opt_115 = 1;  // typed user keys
            if (more)
                more(e);
        });
        ASSERT_NO_FATAL_FAILURE(startDaemons(peers::ROAD_IO | peers::ROAD_FACECAM));
        ASSERT_NO_FATAL_FAILURE(openWindow([&] { return has(cam, "face_update_configuration() : threshold value"); },
                                           20000));
    }
    bool has(tt::Process &p, const char *text) { return p.output().find(text) != std::string::npos; }
    bool waitActive(const char *title, int ms = 8000) {
        return gt::waitUntil([&] { return active() == title; }, ms);
    }
    template <class W> W *child(const char *screen, const char *name) {
        QWidget *s = mw->getWindow(screen);
        return s ? s->findChild<W *>(name) : nullptr;
    }
    // The next button of an enrolment screen's title bar, then past its lock.
    bool next(const char *screen) {
        auto *bar = child<TopDepth_3depth>(screen, "top_depth");
        if (!gt::tap(bar ? bar->findChild<WidgetButton *>("btn1_layout") : nullptr))
            return false;
        gt::pump(1100);
        return true;
    }
    DialogForm *popupWith(const char *key) {
        QString t = QTextDocumentFragment::fromHtml(mw->getScript(key).script).toPlainText();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DialogForm *>(w))
                if (d->isVisible() && QTextDocumentFragment::fromHtml(d->infoText->text()).toPlainText() == t)
                    return d;
        return nullptr;
    }

    // From the key step on: the key typed, the face step opened on term_main's
    // camera answer, the portrait shown, the capture started and saved; the
    // confirmation leads to `exitTo`.
    void keyAndFaceStep(const char *uid, const char *exitTo) {
        ASSERT_TRUE(waitActive("userEnroll_IDWindow")) << active().toStdString();
        child<TextEdit>("userEnroll_IDWindow", "uid")->setText(uid);
        ASSERT_TRUE(next("userEnroll_IDWindow"));
        ASSERT_TRUE(waitActive("userEnroll_FaceWindow", 10000)) << active().toStdString() << main.output();
        ASSERT_EQ(board.act({"face", portrait, "2.2", "224,113"}), 0);
        auto *start = child<MainButton>("userEnroll_FaceWindow", "start_button");
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(gt::waitUntil([&] { return start->isVisible(); }, 5000));
        ASSERT_TRUE(gt::tap(start));
        // The four steps go by on the screen, the user is saved, the screen
        // says so.
        DialogForm *done = nullptr;
        ASSERT_TRUE(gt::waitUntil([&] { return (done = popupWith("Dialog_RegFaceComplete")) != nullptr; }, 60000))
            << active().toStdString() << "\n" << main.output() << cam.output();
        ASSERT_EQ(board.act({"face-off"}), 0);
        gt::screenshot(mw, QString("faceenrolroad_saved_") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const QString &fault : gt::screenFaults(mw))
            ADD_FAILURE() << qPrintable(fault);
        ASSERT_TRUE(gt::tap(done->confirmButton));
        ASSERT_TRUE(waitActive(exitTo)) << active().toStdString();
        ASSERT_TRUE(gt::waitUntil([&] { return !popupWith("Dialog_RegFaceComplete"); }, 5000));
    }
    std::string dump(const char *db) {
        std::string out;
        for (const std::string &r : peers::rows(board.path(db), "SELECT UID, FLAG_USER FROM USER_T;"))
            out += r + "; ";
        return out;
    }
    // A face user of that key, in both copies of the user database.
    void stored(const char *uid) {
        for (const char *db : {"/mnt/data/db_user1/DB_userT.bin", "/mnt/data/db_user2/DB_userT.bin"}) {
            std::string sql = std::string("SELECT UID FROM USER_T WHERE UID='") + uid + "' AND (FLAG_USER & " +
                              std::to_string(USERFLAG_FACE) + ") != 0;";
            EXPECT_TRUE(gt::waitUntil([&] {
                return peers::rows(board.path(db), sql) == std::vector<std::string>{uid};
            }, 10000)) << db << ": " << dump(db);
        }
    }
    // At the standby screen someone approaches with the face: the live view,
    // the face recognised as the user, the door relay pulsed.
    void recognisedAtTheDoor(const char *uid) {
        if (active() != "stayWindow") {
            ASSERT_EQ(mw->changeWindow("stayWindow"), 0);
        }
        ASSERT_TRUE(waitActive("stayWindow"));
        gt::pump(1500);
        double t0 = tt::nowMono();
        ASSERT_EQ(board.act({"face", portrait, "2.0", "230,120"}), 0);
        ASSERT_EQ(board.act({"presence", "500"}), 0);
        ASSERT_EQ(board.act({"approach", "on"}), 0);
        ASSERT_TRUE(gt::waitUntil([&] { return !relay(1, t0).empty(); }, 40000))
            << active().toStdString() << "\n" << main.output() << cam.output() << io.output();
        auto *r = qobject_cast<RecognizeWindow *>(mw->getWindow("recognizeWindow"));
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(gt::waitUntil([&] { return r->userText().startsWith(uid); }, 8000)) << r->userText().toStdString();
        std::string log = board.path("/mnt/data/db_log1/DB_userlog.bin");
        EXPECT_TRUE(gt::waitUntil([&] {
            return !peers::rows(log, std::string("SELECT UID FROM USER_LOG WHERE UID='") + uid + "';").empty();
        }, 10000));
    }

    QtMessageHandler previousHandler = nullptr;
};

TEST_F(GuiFaceEnrolRoad, FaceEnrolledOnTheFaceStepIsRecognised) {
    ASSERT_NO_FATAL_FAILURE(startAll([](TmSetEnv &e) { e.reg_opts[0] = 1; }));
    ASSERT_EQ(mw->changeWindow("userEnrollMenuWindow"), 0);
    ASSERT_TRUE(waitActive("userEnrollMenuWindow"));
    gt::pump(200);
    ASSERT_TRUE(gt::tap(child<QWidget>("userEnrollMenuWindow", "faceOnly")));
    ASSERT_TRUE(waitActive("userEnroll_qualWindow", 3000)) << active().toStdString();
    gt::pump(1100);
    ASSERT_TRUE(next("userEnroll_qualWindow"));
    ASSERT_NO_FATAL_FAILURE(keyAndFaceStep("200001", "userMenuWindow"));
    ASSERT_NO_FATAL_FAILURE(stored("200001"));
    ASSERT_NO_FATAL_FAILURE(recognisedAtTheDoor("200001"));
}

TEST_F(GuiFaceEnrolRoad, FaceEnrolledFromTheLiveViewIsRecognised) {
    // Registration mode on: the live view offers its enrol button; the
    // self-enrolment method is face only.
    ASSERT_NO_FATAL_FAILURE(startAll([](TmSetEnv &e) {
        e.reg_opts[0] = 0;
        e.reg_opts[5] = 1;
    }));
    ASSERT_EQ(board.act({"presence", "500"}), 0);
    ASSERT_EQ(board.act({"approach", "on"}), 0);
    ASSERT_TRUE(waitActive("liveWindow", 20000)) << active().toStdString() << io.output();
    auto *enrol = child<QWidget>("liveWindow", "enrollButton");
    ASSERT_NE(enrol, nullptr);
    ASSERT_TRUE(gt::waitUntil([&] { return enrol->isVisible(); }, 5000));
    ASSERT_TRUE(gt::tap(enrol));
    EXPECT_TRUE(mw->enrollFromLive);
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "userEnroll_qualWindow" || active() == "userEnroll_IDWindow"; },
                              5000))
        << active().toStdString();
    if (active() == "userEnroll_qualWindow") {
        gt::pump(1100);
        ASSERT_TRUE(next("userEnroll_qualWindow"));
    }
    // The enrolment from the live view ends at the standby screen.
    ASSERT_NO_FATAL_FAILURE(keyAndFaceStep("200002", "stayWindow"));
    ASSERT_NO_FATAL_FAILURE(stored("200002"));
    ASSERT_EQ(board.act({"approach", "off"}), 0);
    ASSERT_NO_FATAL_FAILURE(recognisedAtTheDoor("200002"));
}

} // namespace

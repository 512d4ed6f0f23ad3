// The first card after a USB import, with the real daemons and the screen
// program's main window: the settings (or everything) imported through the
// USB screens, the standby screen shown again, a card held to the reader
// gets its decision like any other (the door opens).
#include "../../main/tests/roads.h"

#include <QApplication>

#include "dialogform.h"
#include "menubuttondepth2.h"
#include "menubuttondepth3.h"
#include "widgetbutton.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class UsbImportCard : public peers::ScreenRoad {
  protected:
    int sh(const std::string &line) { return std::system(line.c_str()); }
    template <class W> W *childOf(const char *screen, const QString &name) {
        QWidget *s = mw->getWindow(screen);
        return s ? s->findChild<W *>(name) : nullptr;
    }
    MenuButtonDepth2 *row(const char *key) { return childOf<MenuButtonDepth2>("usbMenuWindow", key); }
    size_t count(const std::string &out, const std::string &what) {
        size_t n = 0;
        for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1))
            n++;
        return n;
    }
    // A known card held until the reader has it, then taken away: the door opens.
    void tapCard() {
        double t0 = tt::nowMono();
        size_t reads = count(io.output(), "Waiting for card removing");
        ASSERT_EQ(board.act({"card", "A1B2C3D4"}), 0);
        ASSERT_TRUE(gt::waitUntil([&] { return count(io.output(), "Waiting for card removing") > reads; }, 20000))
            << "the reader never had the card\n" << io.output();
        ASSERT_EQ(board.act({"card-off"}), 0);
        EXPECT_TRUE(gt::waitUntil([&] { return !relay(1, t0).empty(); }, 20000))
            << "no decision for the card\n" << main.output();
    }
};

struct ImportRow {
    const char *name, *row, *folder;
    int kind;
    bool byTimer;  // the screen left alone until the menu timer ends the menu
};

void PrintTo(const ImportRow &r, std::ostream *os) { *os << r.name; }

class UsbImportCardOf : public UsbImportCard, public ::testing::WithParamInterface<ImportRow> {};

TEST_P(UsbImportCardOf, FirstCardAfterTheImportIsRead) {
    const ImportRow &p = GetParam();
    peers::writeSettings(board, [](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.door_event_opt = 1;
        e.door_open_time = 1;
        e.menu_timeout = 0;  // 10 s
    });
    peers::writeUsers(board, {{"1001", "A1B2C3D4000", USERFLAG_CARD, "Kim"}});
    const std::string folder = board.path(std::string("/sticks/stick1/ktr01/") + p.folder);
    ASSERT_EQ(sh("mkdir -p " + folder + " && cp " + board.path("/mnt/data/db_setenv.dat") + " " +
                 board.path("/mnt/data/db_user1/DB_userT.bin") + " " + folder),
              0);
    ASSERT_EQ(board.act({"usb-plug"}), 0);
    ASSERT_NO_FATAL_FAILURE(startRoad(nullptr, peers::ROAD_IO | peers::ROAD_FACECAM));
    ASSERT_EQ(sh("cp " + board.path("/mnt/data/db_log1/DB_userlog.bin") + " " + folder), 0);
    // A card, and the menu opened while its result still shows.
    ASSERT_NO_FATAL_FAILURE(tapCard());

    // The USB menu, Refresh, the import's row, its folder, OK.
    ASSERT_EQ(mw->changeWindow("usbMenuWindow"), 0);
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "usbMenuWindow"; }, 5000));
    gt::pump(100);
    ASSERT_TRUE(gt::reveal(row("Button_Refresh")));
    ASSERT_TRUE(gt::tap(row("Button_Refresh")));
    MenuButtonDepth2 *import = row(p.row);
    ASSERT_TRUE(gt::waitUntil([&] { return import && import->isVisible(); }, 10000)) << main.output();
    ASSERT_TRUE(gt::reveal(import));
    ASSERT_TRUE(gt::tap(import));
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "usbUploadFileSelector"; }, 5000)) << active().toStdString();
    auto *r = childOf<MenuButtonDepth3>("usbUploadFileSelector", p.folder);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(gt::reveal(r));
    ASSERT_TRUE(gt::tap(r));
    QWidget *bar = childOf<QWidget>("usbUploadFileSelector", "top_depth");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(gt::tap(bar->findChild<WidgetButton *>("btn1_layout")));
    std::string done = "USB 2962 kind " + std::to_string(p.kind) + " result 0";
    ASSERT_TRUE(gt::waitUntil([&] { return main.output().find(done) != std::string::npos; }, 90000)) << main.output();
    gt::pump(500);
    if (p.byTimer) {
        ASSERT_TRUE(gt::waitUntil([&] { return active() == "stayWindow"; }, 40000)) << active().toStdString();
    } else {
        // The result popup closed as a person would, then standby.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DialogForm *>(w))
                if (d->isVisible())
                    d->isModal() && d->confirmButton->isVisible() ? (void)gt::tap(d->confirmButton) : d->hide();
        ASSERT_EQ(mw->changeWindow("stayWindow"), 0);
        ASSERT_TRUE(gt::waitUntil([&] { return active() == "stayWindow"; }, 5000));
    }
    gt::pump(300);
    ASSERT_NO_FATAL_FAILURE(tapCard());
}

INSTANTIATE_TEST_SUITE_P(Rows, UsbImportCardOf,
                         ::testing::Values(ImportRow{"Settings", "Button_ImportSettingData", "env270104_100000", 3, false},
                                           ImportRow{"All", "Button_ImportAllData", "all270104_100000", 4, false},
                                           ImportRow{"SettingsThenMenuTimer", "Button_ImportSettingData",
                                                     "env270104_100000", 3, true},
                                           ImportRow{"AllThenMenuTimer", "Button_ImportAllData", "all270104_100000", 4,
                                                     true}),
                         [](const ::testing::TestParamInfo<ImportRow> &i) { return std::string(i.param.name); });

} // namespace

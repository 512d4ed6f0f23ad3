// End to end on a simulated board with term_main and term_io running: the
// sound screens are heard at once (volume, samples in the sound trace), their
// saves reach the settings file and are back after term_main starts again.
#include <QApplication>
#include <QTest>
#include <QTextDocumentFragment>

#include "dialogform.h"
#include "settingsroad.h"
#include "labelbutton.h"
#include "menubuttondepth3.h"
#include "plusminusbutton.h"
#include "term/crypto.h"
#include "term/sound.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class GuiSoundRoad : public settingsroad::Road {
  public:
    void SetUp() override {
        Road::SetUp();
        peers::writeSettings(board, [](TmSetEnv &e) {
            e.volume = 80;
            e.alarm_sound = 1;
            e.siren = 0;
        });
    }
    // term_io ends with the term_main it served: both start together.
    void startDaemons() {
        ASSERT_NO_FATAL_FAILURE(Road::startDaemons(peers::ROAD_IO));
        ASSERT_TRUE(io.waitOutput("threadAPlayfunction start", 10s)) << io.output();
    }
    static QString plain(const QString &html) { return settingsroad::plain(html); }
    // Through the device menu: the standby screen would hold term_main's GUI
    // thread while it waits for a camera that is not there.
    void show(const char *title) {
        mw->changeWindow("enviWindow");
        ASSERT_EQ(mw->changeWindow(title), 0);
        gt::pump(100);
    }
    void tap(QWidget *w) {
        ASSERT_TRUE(w);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        gt::pump(250);
    }
    // Lines of the sound trace since `since` (term_main sets the volume, term_io plays).
    bool heard(const std::string &event, double since) {
        return gt::waitUntil([&] { return !board.traceTimes(event, since, SOUND_TRACE_FILE).empty(); }, 10000);
    }
};

struct SoundCase {
    const char *name;
    const char *screen;
    std::function<void(GuiSoundRoad *)> edit;
    const char *heard;  // in the sound trace after the edit
    int byte, value;    // settings byte after the save
    std::function<bool(GuiSoundRoad *)> shown;
};

TEST_F(GuiSoundRoad, SavedSoundsAreHeardStoredAndKept) {
    ASSERT_NO_FATAL_FAILURE(startDaemons());
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_TRUE(gt::waitUntil([&] { return mw->guiMenuByte(133) == 80; }, 5000));
    std::vector<SoundCase> cases = {
        // 70 % is mixer value 118.
        {"volume", "enviSoundWindow",
         [](GuiSoundRoad *t) {
             t->tap(t->child<PlusMinusButton>("volume")->findChild<LabelButton *>("minusIcon"));
         },
         "volume 118", 87, 70,
         [](GuiSoundRoad *t) {
             t->show("enviSoundWindow");
             return t->child<PlusMinusButton>("volume")->getVal() == 70;
         }},
        // The second failure sound is sound 204.
        {"failure sound", "enviSound_RecogFail",
         [](GuiSoundRoad *t) { t->tap(t->child<MenuButtonDepth3>("choice2")); },
         "play 204", 89, 2,
         [](GuiSoundRoad *t) {
             t->show("enviSoundWindow");
             return t->plain(t->child<QLabel>("failValue")->text()) ==
                    t->plain(t->mw->getScript("Button_No2").script);
         }},
    };
    for (const SoundCase &c : cases) {
        SCOPED_TRACE(c.name);
        show(c.screen);
        double since = tt::nowMono();
        c.edit(this);
        EXPECT_TRUE(heard(c.heard, since)) << c.heard << "\n" << tt::readFile(board.path(SOUND_TRACE_FILE)) << io.output();
        QMetaObject::invokeMethod(mw->getActivateWindowForm(), "saveButtonTouch");
        EXPECT_TRUE(popupWith("ListItem_ConfigurationComplete", 15000)) << main.output();
        ASSERT_TRUE(tt::waitFor([&] {
            std::string s = settings();
            return !s.empty() && (uint8_t)s[(size_t)c.byte] == c.value;
        }, 5s)) << "settings file";
        // A new term_main and a new shell: the value can only come from the file.
        stopDaemons();
        delete mw;
        mw = nullptr;
        ASSERT_NO_FATAL_FAILURE(startDaemons());
        ASSERT_NO_FATAL_FAILURE(openWindow());
        ASSERT_TRUE(gt::waitUntil([&] { return mw->guiMenuByte(c.byte + 46) == c.value; }, 5000));
        EXPECT_TRUE(c.shown(this));
    }
}

} // namespace

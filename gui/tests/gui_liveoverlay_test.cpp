// On a host the live view stands in for the board's overlay plane: where it
// paints the key colour it draws the simulated plane dev/fb1 (RGB565) while
// the plane is unblanked. Offscreen (the tests' default) it only paints the
// key colour; TERM_GUI_OVERLAY_VIEW=1 turns the drawing on for a test.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>

#include "guitest.h"
#include "liveview.h"
#include "mainwindow.h"
#include "testsupport.h"

using gt::frame;

namespace {

// A 480 x 800 plane: red above screen row 400, blue below.
std::string plane(uint16_t top, uint16_t bottom) {
    std::string d;
    d.reserve(480 * 800 * 2);
    for (int y = 0; y < 800; y++)
        for (int x = 0; x < 480; x++) {
            uint16_t v = y < 400 ? top : bottom;
            d.push_back(char(v & 0xFF));
            d.push_back(char(v >> 8));
        }
    return d;
}

const uint16_t kRed = 0xF800, kBlue = 0x001F, kGreen = 0x07E0;

class LiveOverlay : public gt::ScreenTest {
  protected:
    LiveOverlay() : ScreenTest("liveoverlay_") { menu[152] = 1; }
    // Each case starts the window itself, after choosing the overlay view.
    void SetUp() override {}
    void start(bool draw) {
        if (draw)
            qputenv("TERM_GUI_OVERLAY_VIEW", "1");
        else
            qunsetenv("TERM_GUI_OVERLAY_VIEW");
        startScreens();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        qunsetenv("TERM_GUI_OVERLAY_VIEW");
    }
    void setPlane(const std::string &pixels, const char *blank) {
        std::string sys = board.path("/sys/class/graphics/fb1/");
        ASSERT_TRUE(tt::writeFile(sys + "virtual_size", "480,800\n"));
        ASSERT_TRUE(tt::writeFile(sys + "bits_per_pixel", "16\n"));
        ASSERT_TRUE(tt::writeFile(board.path("/dev/fb1"), pixels));
        ASSERT_TRUE(tt::writeFile(sys + "blank", blank));
    }
    QWidget *live() { return mw->getWindow("liveWindow"); }
    QLabel *picture() { return live()->findChild<QLabel *>("overlayPicture"); }
    QString guideStyle() { return live()->findChild<QLabel *>("guide")->styleSheet(); }
    // The colour the picture shows at a point of the screen.
    QColor at(int screenX, int screenY) {
        QPoint p = picture()->mapFrom(mw, QPoint(screenX, screenY));
        return picture()->pixmap(Qt::ReturnByValue).toImage().pixelColor(p);
    }
};

} // namespace

TEST_F(LiveOverlay, OffscreenOnlyThePaintedKeyColour) {
    ASSERT_NO_FATAL_FAILURE(start(false));
    setPlane(plane(kRed, kBlue), "0");
    ASSERT_EQ(mw->changeWindow("liveWindow"), 0);
    gt::pump(300);
    EXPECT_EQ(picture(), nullptr);
    EXPECT_TRUE(guideStyle().contains("#ff00ff")) << guideStyle().toStdString();
}

TEST_F(LiveOverlay, TheUnblankedPlaneShowsWhereTheKeyColourWas) {
    ASSERT_NO_FATAL_FAILURE(start(true));
    setPlane(plane(kRed, kBlue), "0");
    ASSERT_EQ(mw->changeWindow("liveWindow"), 0);
    ASSERT_NE(picture(), nullptr);
    ASSERT_TRUE(gt::waitUntil([&] { return picture()->isVisible(); }, 5000));
    // The plane lies under the whole screen, row for row.
    EXPECT_EQ(at(100, 390), QColor(Qt::red));
    EXPECT_EQ(at(100, 410), QColor(Qt::blue));
    EXPECT_FALSE(guideStyle().contains("#ff00ff")) << guideStyle().toStdString();

    // A new frame of the plane is shown while the screen stays.
    setPlane(plane(kGreen, kBlue), "0");
    EXPECT_TRUE(gt::waitUntil([&] { return at(100, 390) == QColor(Qt::green); }, 5000));

    // Blanked, or a plane that does not match its size: the key colour again.
    setPlane(plane(kGreen, kBlue), "1");
    EXPECT_TRUE(gt::waitUntil([&] { return !picture()->isVisible(); }, 5000));
    EXPECT_TRUE(guideStyle().contains("#ff00ff"));
    setPlane(plane(kGreen, kBlue), "0");
    ASSERT_TRUE(gt::waitUntil([&] { return picture()->isVisible(); }, 5000));
    ASSERT_TRUE(tt::writeFile(board.path("/dev/fb1"), std::string(1000, '\0')));
    EXPECT_TRUE(gt::waitUntil([&] { return !picture()->isVisible(); }, 5000));
}

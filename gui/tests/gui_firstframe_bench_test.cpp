// term_gui's first frame beside a bare Qt program's: both started the same
// way (a fresh process of this binary, the same environment and board), each
// reporting the moment its first frame has been painted and handed to the
// platform; measured from just before the process is started. Off by default:
//   sim/sandbox --net build/tests/gui_firstframe_bench_test --gtest_also_run_disabled_tests
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "capi.h"
#include "mainwindow.h"
#include "guitest.h"
#include "testsupport.h"

namespace {

double monoMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// An application that notes the end of the first event whose handling
// painted something: the frame is then in the platform's hands.
class StampApp : public QApplication {
  public:
    StampApp(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Paint)
            painted = true;
        depth++;
        bool r = QApplication::notify(o, e);
        depth--;
        if (depth == 0 && painted && !stamped) {
            stamped = true;
            printf("frame %.3f\n", monoMs());
            fflush(stdout);
            if (!getenv("FIRSTFRAME_MEMORY"))
                _exit(0); // the rest of the program's life is not measured
        }
        return r;
    }

  private:
    int depth = 0;
    bool painted = false, stamped = false;
};

// The child: what main() of each program does up to its event loop.
TEST(GuiFirstFrameBench, DISABLED_Child) {
    const char *kind = getenv("FIRSTFRAME_KIND");
    if (!kind)
        GTEST_SKIP() << "run by DISABLED_TermGuiBesideABareQtProgram";
    CAPI api;
    api.setEnv();
    api.sleep(1);
    static int argc = 1;
    static char name[] = "term_gui";
    static char *argv[] = {name, nullptr};
    StampApp app(argc, argv);
    if (std::string(kind) == "bare" || std::string(kind) == "bareCjk") {
        if (std::string(kind) == "bareCjk") {
            // The family term_gui draws in: its first text opens the same CJK face.
            QFont f = QApplication::font();
            f.setFamily("Noto Sans CJK KR");
            QApplication::setFont(f);
        }
        QWidget w;
        gt::twoPagesOfLabels(&w);
        w.show();
        QTimer::singleShot(1000, [] {
            printf("rss %ld\n", tt::rssKb());
            fflush(stdout);
            _exit(0);
        });
        app.exec();
    } else {
        MainWindow w;
        w.show();
        // Memory once every screen is built (and a second more).
        QTimer *done = new QTimer(&w);
        QObject::connect(done, &QTimer::timeout, [&w, done] {
            if (!w.allScreensBuilt())
                return;
            done->stop();
            QTimer::singleShot(1000, [] {
                printf("rss %ld\n", tt::rssKb());
                fflush(stdout);
                _exit(0);
            });
        });
        done->start(50);
        app.exec();
    }
    FAIL() << "no frame";
}

// One child run; the time from just before it was started to its first
// frame, or a negative value.
double firstFrame(const char *kind, const std::string &root, long *rss = nullptr) {
    int out[2];
    if (pipe(out) != 0)
        return -1;
    double t0 = monoMs();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        setenv("FIRSTFRAME_KIND", kind, 1);
        setenv("TERM_ROOT", root.c_str(), 1);
        if (rss)
            setenv("FIRSTFRAME_MEMORY", "1", 1);
        execl("/proc/self/exe", "gui_firstframe_bench_test", "--gtest_also_run_disabled_tests",
              "--gtest_filter=GuiFirstFrameBench.DISABLED_Child", (char *)nullptr);
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[512];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) // blocks until the child writes or ends
        text.append(buf, (size_t)n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    size_t mem = text.find("rss ");
    if (rss)
        *rss = mem == std::string::npos ? -1 : atol(text.c_str() + mem + 4);
    size_t at = text.find("frame ");
    if (at == std::string::npos)
        return -1;
    return atof(text.c_str() + at + 6) - t0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

TEST(GuiFirstFrameBench, DISABLED_TermGuiBesideABareQtProgram) {
    tt::Board board, bare;
    // The same board without the five fonts, to show their share of the start.
    QDir fonts(QString::fromStdString(bare.path("/ktr1/image/img/fonts")));
    for (const QString &f : fonts.entryList(QDir::Files | QDir::System))
        QFile::remove(fonts.filePath(f)); // links only; their targets stay
    const int rounds = 5;
    std::vector<double> gui, plain, noFonts, plainCjk;
    for (int r = 0; r < rounds; r++) {
        // Turn about, so the host's load falls on each alike.
        if (r % 2) {
            plain.push_back(firstFrame("bare", board.root()));
            gui.push_back(firstFrame("gui", board.root()));
        } else {
            gui.push_back(firstFrame("gui", board.root()));
            plain.push_back(firstFrame("bare", board.root()));
        }
        noFonts.push_back(firstFrame("gui", bare.root()));
        plainCjk.push_back(firstFrame("bareCjk", board.root()));
    }
    for (double v : gui)
        ASSERT_GT(v, 0);
    for (double v : plain)
        ASSERT_GT(v, 0);
    auto range = [](const std::vector<double> &v) {
        return std::to_string((int)*std::min_element(v.begin(), v.end())) + "-" +
               std::to_string((int)*std::max_element(v.begin(), v.end()));
    };
    double ratio = median(gui) / median(plain);
    printf("first frame, %d runs each, medians: term_gui %.0f ms (%s), bare Qt program %.0f ms (%s), ratio %.2f; "
           "term_gui without the board's fonts %.0f ms\n",
           rounds, median(gui), range(gui).c_str(), median(plain), range(plain).c_str(), ratio, median(noFonts));
    printf("bare Qt program drawing in Noto Sans CJK KR %.0f ms (%s), term_gui's ratio to it %.2f\n",
           median(plainCjk), range(plainCjk).c_str(), median(gui) / median(plainCjk));
    fflush(stdout);
    // Resident memory once everything is built, median of 3.
    std::vector<double> guiMb, plainMb;
    for (int r = 0; r < 3; r++) {
        long a = 0, b = 0;
        firstFrame("gui", board.root(), &a);
        firstFrame("bare", board.root(), &b);
        guiMb.push_back(a / 1024.0);
        plainMb.push_back(b / 1024.0);
    }
    printf("resident memory a second after every screen is built: term_gui %.1f MB, bare Qt program %.1f MB "
           "(a second after its first frame), ratio %.2f\n",
           median(guiMb), median(plainMb), median(guiMb) / median(plainMb));
    fflush(stdout);
    EXPECT_LE(ratio, 2.0) << "aim: within twice the bare program's";
}

} // namespace

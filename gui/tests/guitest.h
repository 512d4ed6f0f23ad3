// Helpers of the touch-screen tests: one offscreen application per test
// program, a fake term_main on the GUI link, frames, waits and screenshots,
// and the screen tests' fixture.
#pragma once
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <map>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QGuiApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>
#include <QThread>
#include <QWidget>
#include <QVBoxLayout>
#include <QStackedWidget>

#include "boardpath.h"
#include "dialogform.h"
#include "mainwindow.h"
#include "testsupport.h"
#include "topmenu.h"
#include "windowform.h"

// Qt's platform plugins keep a few objects until exit; they are not ours.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libQt5Gui\nleak:libQt5Core\nleak:libQt5Widgets\nleak:libqoffscreen\nleak:libfontconfig\n";
}

// Under qemu-user QProcess reports a program started, but no process is made,
// so a test that needs one (the ping tool) cannot run there.
#define GT_SKIP_WITHOUT_CHILD_PROCESSES()                                                        \
    do {                                                                                       \
        if (getenv("TERM_EMULATOR"))                                                           \
            GTEST_SKIP() << "under " << getenv("TERM_EMULATOR")                                \
                         << " QProcess reports the ping tool started, but no process is made"; \
    } while (0)

namespace gt {

inline QApplication *app() {
    static QApplication *a = nullptr;
    if (!a) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "gui_test";
        static char *argv[] = {name, nullptr};
        a = new QApplication(argc, argv);
    }
    return a;
}

// Runs the event loop until pred holds or the time-out passes.
inline bool waitUntil(const std::function<bool()> &pred, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Runs the event loop for a while (to show that something does not happen).
inline void pump(int ms) {
    waitUntil([] { return false; }, ms);
}

// Delivers what is posted now and what that posts in turn (layout requests,
// deferred deletes aside), however long the machine takes for it.
inline void settle() {
    for (int i = 0; i < 4; i++) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

struct Frame {
    uint16_t cmd = 0;
    uint8_t p1 = 0, p2 = 0;
    QByteArray payload;
};

inline QByteArray frame(uint16_t cmd, uint8_t p1 = 0, uint8_t p2 = 0, const QByteArray &payload = QByteArray()) {
    QByteArray b;
    b.append(char(0xC5)).append(char(0x02));
    b.append(char(cmd & 0xFF)).append(char(cmd >> 8));
    b.append(char(p1)).append(char(p2));
    b.append(char(payload.size() & 0xFF)).append(char(payload.size() >> 8));
    return b + payload;
}

inline QByteArray u16(int v) {
    QByteArray b(2, 0);
    b[0] = char(v & 0xFF);
    b[1] = char(v >> 8);
    return b;
}

// A frame as the screen tests compare them: command, p1, p2.
struct Cmd {
    uint16_t cmd;
    uint8_t p1, p2;
    bool operator==(const Cmd &o) const { return cmd == o.cmd && p1 == o.p1 && p2 == o.p2; }
};
inline std::ostream &operator<<(std::ostream &os, const Cmd &c) {
    return os << "(" << c.cmd << "," << int(c.p1) << "," << int(c.p2) << ")";
}

inline QByteArray word(int32_t v) {
    QByteArray b(4, 0);
    for (int i = 0; i < 4; i++)
        b[i] = char((uint32_t)v >> (8 * i));
    return b;
}

// Cuts a byte stream of the GUI link into frames (well-formed input only).
inline std::vector<Frame> parseFrames(const QByteArray &bytes) {
    std::vector<Frame> out;
    int i = 0;
    while (i + 8 <= bytes.size()) {
        if ((uint8_t)bytes[i] != 0xC5 || (uint8_t)bytes[i + 1] != 0x02) {
            i++;
            continue;
        }
        Frame f;
        f.cmd = (uint8_t)bytes[i + 2] | (uint8_t)bytes[i + 3] << 8;
        f.p1 = (uint8_t)bytes[i + 4];
        f.p2 = (uint8_t)bytes[i + 5];
        int len = (uint8_t)bytes[i + 6] | (uint8_t)bytes[i + 7] << 8;
        if (i + 8 + len > bytes.size())
            break;
        f.payload = bytes.mid(i + 8, len);
        out.push_back(f);
        i += 8 + len;
    }
    return out;
}

// term_main's side of the GUI link on 127.0.0.1:15150 (the test has a network
// namespace of its own). It keeps what each connection sent.
class FakeMain {
  public:
    bool listen() {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                peers.push_back(s);
                received.push_back(QByteArray());
                size_t idx = received.size() - 1;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s, idx] {
                    received[idx] += s->readAll();
                    if (answerSettings)
                        answerNewSettings(s, idx);
                });
            }
        });
        return server.listen(QHostAddress(QHostAddress::LocalHost), 15150);
    }
    void stopListening() { server.close(); }
    int connections() const { return (int)peers.size(); }
    bool waitConnections(int n, int ms = 8000) {
        return waitUntil([&] { return connections() >= n; }, ms);
    }
    QTcpSocket *last() { return peers.empty() ? nullptr : peers.back(); }
    void send(const QByteArray &b) {
        last()->write(b);
        last()->flush();
    }
    void dropLast() {
        last()->disconnectFromHost();
        if (last()->state() != QAbstractSocket::UnconnectedState)
            last()->waitForDisconnected(1000);
    }
    std::vector<Frame> frames(int conn = -1) {
        if (received.empty())
            return {};
        return parseFrames(received[conn < 0 ? received.size() - 1 : (size_t)conn]);
    }
    std::vector<uint16_t> cmds(int conn = -1) {
        std::vector<uint16_t> c;
        for (const Frame &f : frames(conn))
            c.push_back(f.cmd);
        return c;
    }
    // Frames of the last connection other than the hello and click sounds.
    std::vector<Frame> answers() {
        std::vector<Frame> out;
        for (const Frame &f : frames())
            if (f.cmd != 1901 && f.cmd != 5000)
                out.push_back(f);
        return out;
    }
    void clear() {
        if (!received.empty())
            received.back().clear();
        answered.clear();
    }
    // Answers the settings sections a REST device-set sends (1950, 1951,
    // 1954, 1981, 1982, 1986) as term_main does when it saved them.
    bool answerSettings = false;
    QByteArray bytes(int conn = -1) {
        return received.empty() ? QByteArray() : received[conn < 0 ? received.size() - 1 : (size_t)conn];
    }
    // Waits until the GUI has read and handled every frame sent to it so far
    // and everything it wrote until then has arrived here. Both ends run in
    // this thread, so a slow CPU only makes it take longer, never end early.
    // Frames that timers of the GUI send later are not waited for.
    bool sync(QObject *gui, int ms = 8000) {
        QTcpSocket *mine = last();
        QTcpSocket *theirs = nullptr;
        for (QTcpSocket *s : gui->findChildren<QTcpSocket *>())
            if (mine && s->state() == QAbstractSocket::ConnectedState && s->localPort() == mine->peerPort())
                theirs = s;
        if (!theirs)
            return false;
        auto drained = [](QTcpSocket *s) {
            int queued = 0;
            return s->bytesAvailable() == 0 && ::ioctl((int)s->socketDescriptor(), FIONREAD, &queued) == 0 &&
                   queued == 0;
        };
        mine->flush();
        if (!waitUntil([&] { return mine->bytesToWrite() == 0 && drained(theirs); }, ms))
            return false;
        theirs->flush();
        return waitUntil([&] { return theirs->bytesToWrite() == 0 && drained(mine); }, ms);
    }

  private:
    void answerNewSettings(QTcpSocket *s, size_t idx) {
        std::vector<Frame> f = parseFrames(received[idx]);
        size_t &done = answered[idx];
        for (; done < f.size(); done++) {
            uint16_t c = f[done].cmd;
            if (c != 1950 && c != 1951 && c != 1954 && c != 1981 && c != 1982 && c != 1986)
                continue;
            uint8_t p1 = c == 1986 || f[done].p1 == 1 ? 0 : 1;
            uint16_t a = (uint16_t)(c + 1000);
            const char b[8] = {(char)0xC5, 0x02, (char)(a & 0xFF), (char)(a >> 8), (char)p1, 0, 0, 0};
            s->write(b, sizeof b);
        }
        s->flush();
    }
    std::map<size_t, size_t> answered;
    QTcpServer server;
    std::vector<QTcpSocket *> peers;
    std::vector<QByteArray> received;
};

// A finger's tap on w at `at`, held for holdMs; a button of the kit reports
// it with its `selected` signal a moment later, which is waited for (false
// when it does not come in ms). Widgets without the signal report at once.
inline bool tap(QWidget *w, QPoint at = QPoint(5, 5), int ms = 3000, int holdMs = 0) {
    if (!w)
        return false;
    std::unique_ptr<QSignalSpy> selected;
    if (w->metaObject()->indexOfSignal("selected()") >= 0)
        selected.reset(new QSignalSpy(w, SIGNAL(selected())));
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
    if (holdMs > 0)
        pump(holdMs);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
    return !selected || waitUntil([&] { return selected->count() > 0; }, ms);
}

// A row of a list longer than its view, brought up first as the person's
// swipe would. The list's scroller holds a press and hands it to the widget
// at that screen point; the offscreen test screen is 800 x 600, so a row
// below y 600 of the 480 x 800 window gets nothing there (on the board it
// does): the row is scrolled until the point `at` of it that tap presses is
// in the view and on the test screen.
inline bool reveal(QWidget *row, QPoint at = QPoint(5, 5)) {
    if (!row)
        return false;
    QScrollArea *area = nullptr;
    for (QWidget *p = row->parentWidget(); p && !area; p = p->parentWidget())
        area = qobject_cast<QScrollArea *>(p);
    if (!area)
        return true;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    auto shown = [&] {
        return area->viewport()->rect().contains(row->mapTo(area->viewport(), at)) &&
               screen.contains(row->mapToGlobal(at));
    };
    if (shown())
        return true;
    // Set again while the list's layout settles (the range grows with it).
    QScrollBar *bar = area->verticalScrollBar();
    return waitUntil([&] {
        bar->setValue(qMin(bar->maximum(), row->mapTo(area->widget(), QPoint(0, 0)).y()));
        return shown();
    }, 3000);
}

// The benchmarks' floor: a bare 480 x 800 window (w) of two pages of twelve
// labels each; returns the pages.
inline QStackedWidget *twoPagesOfLabels(QWidget *w) {
    w->setFixedSize(480, 800);
    QStackedWidget *pages = new QStackedWidget(w);
    pages->setGeometry(0, 0, 480, 800);
    for (int p = 0; p < 2; p++) {
        QWidget *page = new QWidget;
        QVBoxLayout *l = new QVBoxLayout(page);
        for (int i = 0; i < 12; i++)
            l->addWidget(new QLabel(QString("page %1, label %2").arg(p + 1).arg(i + 1)));
        pages->addWidget(page);
    }
    return pages;
}

// Saves a widget as a PNG in the build's shots folder, for a person to look at
// (a name may hold a sub-folder: "en/stayWindow").
inline QString screenshot(QWidget *w, const QString &name) {
    QString path = QString(GUI_SHOT_DIR) + "/" + name + ".png";
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!w)
        return path;
    // The popups are windows of their own: they are laid over the screen.
    QPixmap shot = w->grab();
    QPainter painter(&shot);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        QWidget *owner = top->parentWidget();
        while (owner && owner != w)
            owner = owner->parentWidget();
        if (top != w && owner == w && top->isVisible())
            painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - w->mapToGlobal(QPoint(0, 0)), top->grab());
    }
    painter.end();
    // Other tests may save a shot of the same screen while this one reads it:
    // written aside and renamed, a shot is always whole.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && shot.save(&file, "PNG"))
        file.commit();
    return path;
}

inline QStringList screenFaults(MainWindow *mw, QWidget *screen = nullptr);

// The screen as a person sees it a moment after it came up: the clocks one
// tick on, posted events and the layouts they post settled (a slow machine may
// spend a whole pump in one pass of the loop).
inline void readyForShot(QWidget *mw) {
    for (TopMenu *bar : mw->findChildren<TopMenu *>())
        bar->showTime();
    pump(60);
    settle();
}

// A MainWindow on the simulated board, shown, linked to `peer` (listening)
// and past its hello; null when the link did not come up in time.
inline MainWindow *startMainWindow(FakeMain &peer) {
    MainWindow *mw = new MainWindow;
    // Every screen built now, as the tests' timings assume, not at idle
    // between a test's taps (a slow board builds one screen for a long time).
    mw->windows();
    mw->show();
    mw->activateWindow();
    if (!waitUntil([&] { return mw->isLinkUp() && peer.bytes().size() >= 8; }, 8000)) {
        delete mw;
        return nullptr;
    }
    peer.clear();
    return mw;
}

inline QVector<QHash<QString, QString>> uiTextFiles();

// The screen program on the case's own board, linked to a FakeMain and past
// its hello, then given the menu snapshot `menu`; and what the screen tests
// do with it: frames in and out, screens shown and tapped, texts and popups
// read. A case's fixture sets `menu`, `menuAtStart` or `rebootMark` in its
// constructor.
class ScreenTest : public ::testing::Test {
  protected:
    // `shots`: the name prefix of the screenshot saved after each case; none when null.
    explicit ScreenTest(const char *shots = nullptr) : shots_(shots) {
        menu[0] = 1;  // configured
        menu[2] = 2;  // an administrator exists
    }
    void SetUp() override { startScreens(); }
    // The case's last screen, shot and held to the gallery's checks: the
    // screen a person would meet after what the case did.
    void TearDown() override {
        if (mw && shots_ && shoot_)
            shotNow();
        delete mw;
        mw = nullptr;
    }
    // The case's shot taken now, on the screen its name is about, before the
    // case leaves it; none at the end then.
    void shotNow() {
        shoot_ = false;
        readyForShot(mw);
        // A case run in English files its shot with the English ones.
        const QVector<QHash<QString, QString>> files = uiTextFiles();
        const QString ok =
            QTextDocumentFragment::fromHtml(mw->getScript("Dialog_ButtonConfirm").script).toPlainText().simplified();
        const bool english = files.size() > 1 && !ok.isEmpty() && ok == files[1].value("Dialog_ButtonConfirm") &&
                             ok != files[0].value("Dialog_ButtonConfirm");
        QString path = screenshot(mw, QString(english ? "en/" : "") + shots_ +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const QString &fault : screenFaults(mw))
            ADD_FAILURE() << qPrintable(path) << ": " << qPrintable(fault);
    }
    // A case that ends in a state no person meets (a frame no term_main
    // sends, a screen built half-way) leaves no shot.
    void noShot() { shoot_ = false; }
    // What SetUp does; a case that sets the environment first calls it itself.
    void startScreens() {
        app();
        if (rebootMark)
            tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
        ASSERT_TRUE(peer.listen());
        mw = startMainWindow(peer);
        ASSERT_NE(mw, nullptr);
        if (menuAtStart) {
            ASSERT_NO_FATAL_FAILURE(sendMenu());
            ASSERT_TRUE(peer.sync(mw));
            peer.clear();
        }
    }

    // ---- the link
    // A frame from term_main, handled, then ms for what it starts.
    void deliver(const QByteArray &f, int ms = 150) {
        peer.send(f);
        EXPECT_TRUE(peer.sync(mw));
        pump(ms);
    }
    // The snapshot `menu` as term_main sends it.
    virtual void sendMenu() { deliver(frame(2908, 0, 0, menu)); }
    void setMenu(int off, uint8_t v) {
        menu[off] = char(v);
        sendMenu();
    }
    void setMenu(std::initializer_list<std::pair<int, int>> bytes) {
        for (auto b : bytes)
            menu[b.first] = char(b.second);
        sendMenu();
    }
    // Sends a snapshot and waits until the window holds it.
    void holdMenu(const QByteArray &snapshot, uint16_t cmd = 2908, int ms = 2000) {
        peer.send(frame(cmd, 0, 0, snapshot));
        ASSERT_TRUE(waitUntil([&] {
            uint8_t m[380];
            mw->GetGuiMenu(m);
            return QByteArray((const char *)m, 380) == snapshot;
        }, ms));
    }
    // What the screen sent so far (not the hello or the clicks), all of it arrived.
    std::vector<Frame> sentFrames() {
        EXPECT_TRUE(peer.sync(mw));
        return peer.answers();
    }
    std::vector<Cmd> sent() {
        std::vector<Cmd> out;
        for (const Frame &f : sentFrames())
            out.push_back({f.cmd, f.p1, f.p2});
        return out;
    }
    std::vector<Frame> framesOf(uint16_t cmd) {
        std::vector<Frame> out;
        for (const Frame &f : sentFrames())
            if (f.cmd == cmd)
                out.push_back(f);
        return out;
    }
    // The frames of these commands only, not the menu-state and sound frames around them.
    std::vector<Cmd> sentOf(std::initializer_list<uint16_t> codes) {
        std::vector<Cmd> out;
        for (const Cmd &c : sent())
            if (std::find(codes.begin(), codes.end(), c.cmd) != codes.end())
                out.push_back(c);
        return out;
    }
    // Whether `seq` was sent, in a row; waits ms for it to arrive.
    bool sentContains(const std::vector<Cmd> &seq, int ms = 0) {
        auto found = [&] {
            std::vector<Cmd> s = sent();
            return std::search(s.begin(), s.end(), seq.begin(), seq.end()) != s.end();
        };
        return ms > 0 ? waitUntil(found, ms) : found();
    }
    // How often sound n was asked for.
    int soundsOf(int n) {
        EXPECT_TRUE(peer.sync(mw));
        int c = 0;
        for (const Frame &f : peer.frames())
            if (f.cmd == 1908 && f.payload == u16(n))
                c++;
        return c;
    }

    // ---- screens
    QString active() { return mw->getActivateWindowForm() ? mw->getActivateWindowForm()->getTitle() : QString(); }
    template <class T = WindowForm> T *screen(const char *title) { return qobject_cast<T *>(mw->getWindow(title)); }
    template <class T = QWidget> T *child(const char *title, const QString &name) {
        return mw->getWindow(title)->findChild<T *>(name);
    }
    // A widget of the active screen.
    template <class T = QWidget> T *child(const char *name) {
        return mw->getActivateWindowForm()->findChild<T *>(name);
    }
    // Makes the screen active (unless it is) and lets its show's frames arrive.
    void go(const char *title) {
        if (active() != title) {
            ASSERT_EQ(mw->changeWindow(title), 0) << title;
        }
        pump(50);
        EXPECT_TRUE(peer.sync(mw));
    }
    // The screen shown afresh, from the standby screen.
    void goFresh(const char *title) {
        if (QString(title) != "stayWindow")
            mw->changeWindow("stayWindow");
        go(title);
    }
    // A tap (held holdMs), settleMs for what it starts, and what it sent arrived.
    bool tap(QWidget *w, int settleMs = 150, int holdMs = 0) {
        if (!w)
            return false;
        gt::tap(w, QPoint(5, 5), 3000, holdMs);
        return settle(settleMs);
    }
    bool settle(int ms) {
        pump(ms);
        return peer.sync(mw);
    }
    // Runs `act` on a row of a scrolling list where a finger could touch it:
    // scrolled into view, and the window lifted while the row is below the
    // offscreen screen's 600 pixels (the list's flick recogniser hands a
    // press to the widget under it on the screen).
    bool onScreen(QWidget *w, const std::function<bool()> &act) {
        for (QWidget *up = w->parentWidget(); up; up = up->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(up)) {
                area->ensureWidgetVisible(w, 0, 0);  // as a finger would drag it
                break;
            }
        const int lift = std::max(0, w->mapToGlobal(QPoint(5, 5)).y() - 560);
        const QPoint at = mw->pos();
        if (lift)
            mw->move(at.x(), at.y() - lift);
        bool done = act();
        if (lift)
            mw->move(at);
        return done;
    }

    // A plain widget over the whole window, for the widgets a case makes.
    QWidget *hostOver() {
        QWidget *host = new QWidget(mw);
        host->setGeometry(0, 0, 480, 800);
        host->show();
        host->raise();
        return host;
    }

    // ---- texts and popups
    static QString plain(const QString &html) { return QTextDocumentFragment::fromHtml(html).toPlainText(); }
    QString script(const char *key) { return plain(mw->getScript(key).script); }
    QString labelText(const char *title, const char *name) {
        QLabel *l = child<QLabel>(title, name);
        return l ? plain(l->text()) : QString("<missing>");
    }
    // The texts of the visible popups, oldest first.
    static QStringList popups() {
        QStringList out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DialogForm *>(w))
                if (d->isVisible())
                    out << plain(d->infoText->text());
        return out;
    }
    // A visible popup whose text contains `text`.
    static DialogForm *popupHolding(const QString &text) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DialogForm *>(w))
                if (d->isVisible() && plain(d->infoText->text()).contains(text))
                    return d;
        return nullptr;
    }
    static bool popupWithText(const QString &text) { return popupHolding(text) != nullptr; }
    // A visible popup with the text of `key`, now or within ms.
    bool popupShows(const char *key) { return popups().contains(script(key)); }
    bool popupWith(const char *key, int ms = 1500) {
        return waitUntil([&] { return popupShows(key); }, ms);
    }
    static int visiblePopups() { return popups().size(); }
    static void closePopups() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<DialogForm *>(w))
                w->hide();
    }

    tt::Board board;
    FakeMain peer;
    MainWindow *mw = nullptr;
    QByteArray menu = QByteArray(380, '\0');
    bool menuAtStart = true;
    // The board's reboot mark: the window opens on standby, not on the boot screen.
    bool rebootMark = true;

  private:
    const char *shots_;
    bool shoot_ = true;
};

// The UI texts of every language file of the board's index, as plain text:
// one key -> text table per language, in the index's order.
inline QVector<QHash<QString, QString>> uiTextFiles() {
    QVector<QHash<QString, QString>> out;
    QFile index(boardPath("/ktr1/script_list.json"));
    if (!index.open(QIODevice::ReadOnly))
        return out;
    for (const QJsonValue &entry : QJsonDocument::fromJson(index.readAll()).object().value("list").toArray()) {
        QFile file(boardPath(entry.toObject().value("path").toString()));
        QHash<QString, QString> texts;
        if (file.open(QIODevice::ReadOnly)) {
            QJsonObject scripts = QJsonDocument::fromJson(file.readAll()).object().value("Scripts").toObject();
            for (auto it = scripts.begin(); it != scripts.end(); ++it)
                texts.insert(it.key(), QTextDocumentFragment::fromHtml(it.value().toObject().value("Script").toString())
                                           .toPlainText()
                                           .simplified());
        }
        out << texts;
    }
    return out;
}

// The texts of the languages other than the one loaded that the loaded one
// does not also hold: shown, they are a text of the wrong language.
inline QSet<QString> otherLanguageTexts(MainWindow *mw) {
    // Worked out once per loaded language (every shot asks).
    static QHash<QString, QSet<QString>> known;
    const QString which = boardPath("/ktr1/script_list.json") + "\n" + mw->getScript("Dialog_ButtonConfirm").script +
                          "\n" + mw->getScript("Dialog_ButtonCancel").script;
    auto hit = known.find(which);
    if (hit != known.end())
        return hit.value();
    QSet<QString> &other = known[which];
    QVector<QHash<QString, QString>> files = uiTextFiles();
    int loaded = -1, best = 0;
    for (int i = 0; i < files.size(); i++) {
        int same = 0;
        for (auto it = files[i].begin(); it != files[i].end(); ++it)
            if (!it.value().isEmpty() &&
                QTextDocumentFragment::fromHtml(mw->getScript(it.key()).script).toPlainText().simplified() == it.value())
                same++;
        if (same > best) {
            best = same;
            loaded = i;
        }
    }
    if (loaded < 0)
        return other;
    QSet<QString> own;
    for (const QString &t : files[loaded])
        own.insert(t);
    for (int i = 0; i < files.size(); i++)
        if (i != loaded)
            for (const QString &t : files[i])
                if (!t.isEmpty() && !own.contains(t) && !t.contains(QRegularExpression("%[0-9]")))
                    other.insert(t);
    return other;
}

// Whether b is drawn over a: both in one window, b no ancestor of a, and at
// the parent they share b's branch is the later child.
inline bool drawnOver(QWidget *b, QWidget *a) {
    if (a == b || b->isAncestorOf(a) || a->isAncestorOf(b) || a->window() != b->window())
        return false;
    QList<QWidget *> ca, cb;
    for (QWidget *p = a; p; p = p->parentWidget())
        ca.prepend(p);
    for (QWidget *p = b; p; p = p->parentWidget())
        cb.prepend(p);
    int i = 0;
    while (i < ca.size() && i < cb.size() && ca[i] == cb[i])
        i++;
    if (i == 0 || i >= ca.size() || i >= cb.size())
        return false;
    const QObjectList &kids = ca[i - 1]->children();
    return kids.indexOf(cb[i]) > kids.indexOf(ca[i]);
}

// Where a label draws its text (label coordinates): the lines' box, placed
// in the label's room as the label aligns it; empty without a text.
inline QRect labelTextBox(QLabel *l) {
    QTextDocument doc;
    doc.setDefaultFont(l->font());
    doc.setDocumentMargin(0);
    bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (rich)
        doc.setHtml(l->text());
    else
        doc.setPlainText(l->text());
    if (doc.toPlainText().trimmed().isEmpty())
        return QRect();
    QRect room = l->contentsRect();
    int indent = l->indent() > 0 ? l->indent() : 0;
    room.adjust(l->margin() + indent, l->margin(), -l->margin(), -l->margin());
    if (l->wordWrap())
        doc.setTextWidth(room.width());
    QSize ink(qMin(room.width(), (int)std::ceil(doc.idealWidth())), qMin(room.height(), (int)std::ceil(doc.size().height())));
    return QStyle::alignedRect(Qt::LeftToRight, l->alignment(), ink, room);
}

// What w paints, in its window's coordinates: a label without a ground of
// its own only its text or picture, any other widget its visible part.
inline QRect inkOnWindow(QWidget *w) {
    QRect r = w->visibleRegion().boundingRect();
    if (auto *l = qobject_cast<QLabel *>(w)) {
        const bool ground = (l->styleSheet().contains("background") && !l->styleSheet().contains("transparent")) ||
                            l->autoFillBackground() || l->frameShape() != QFrame::NoFrame;
        if (!ground) {
            QPixmap pic = l->pixmap(Qt::ReturnByValue);
            if (!pic.isNull())
                r &= l->hasScaledContents() ? l->contentsRect()
                                            : QStyle::alignedRect(Qt::LeftToRight, l->alignment(), pic.size(), l->contentsRect());
            else
                r &= labelTextBox(l);
        }
    }
    return QRect(w->mapTo(w->window(), r.topLeft()), r.size());
}

// Whether w puts something on the screen of its own (a text, a picture, a
// background), so that what lies under it is hidden.
inline bool drawsItself(QWidget *w) {
    if (auto *l = qobject_cast<QLabel *>(w)) {
        if (!l->pixmap(Qt::ReturnByValue).isNull() || !QTextDocumentFragment::fromHtml(l->text()).toPlainText().trimmed().isEmpty())
            return true;
    }
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w))
        return true;
    const QString sheet = w->styleSheet();
    if (sheet.contains("background") && !sheet.contains("transparent"))
        return true;
    return w->autoFillBackground();
}

// The form defaults of the kit's bars (`TopDepth_3depth`'s "1234" and "123")
// that a screen replaces before it shows the bar.
inline bool barDefault(QWidget *w, const QString &t) {
    QWidget *bar = w->parentWidget();
    while (bar && !bar->inherits("TopDepth_3depth"))
        bar = bar->parentWidget();
    return bar && ((w->objectName() == "label" && t == "1234") ||
                   ((w->objectName() == "ic0_title" || w->objectName() == "ic1_title") && t == "123"));
}

// The title of the screen w belongs to (empty for none).
inline QString screenOf(QWidget *w) {
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *f = qobject_cast<WindowForm *>(p))
            return f->getTitle();
    return QString();
}
// The factory's screens speak English in every language: their texts are
// fixed, not UI texts.
// So do the older registration screens (windows of their own that nothing
// opens) in Korean.
inline bool fixedTexts(QWidget *w) {
    QString s = screenOf(w);
    if (s.startsWith("f_") || s == "factoryMenuWindow")
        return true;
    for (QWidget *p = w; p; p = p->parentWidget())
        if (p->inherits("QMainWindow") && !p->inherits("MainWindow"))
            return true;
    return false;
}

// Whether `over` belongs to a layer laid over the whole screen on purpose
// (a photo view over a list): a big widget that draws and is none of the
// text's own parents.
inline bool inLayer(QWidget *over, QWidget *text) {
    QWidget *win = text->window();
    for (QWidget *p = over; p && p != win; p = p->parentWidget())
        if (!p->isAncestorOf(text) && p->width() >= win->width() * 9 / 10 && p->height() >= win->height() * 7 / 10 &&
            drawsItself(p))
            return true;
    return false;
}
// Title bars that carry no title: the colour test's bare technician page,
// and the user upload screen, which no control opens (its English title is
// empty).
inline bool untitled(QWidget *bar) {
    QString s = screenOf(bar);
    return s == "colorTestWindow" || s == "userInfo_uploadWindow";
}

// What a person at the terminal would call unfinished on the screen shown now
// (the active screen, the shell's bars and keypad, the popups over them): a
// visible text wider (or, wrapped, taller) than its label, a key name, a
// placeholder (a designer default, a form's default, an unfilled "%1") left
// showing, a text drawn in another family than the language's, a title bar
// or an open popup without a text, a popup's text on its frame, a text under
// another widget, a text of another language where the loaded one has an
// entry. One line per fault, naming the widget. `screen` is a window of its
// own to look at instead of mw.
inline QStringList screenFaults(MainWindow *mw, QWidget *screen) {
    QStringList faults;
    const QString family = mw->getScript("Dialog_ButtonConfirm").fontFamily;
    const QSet<QString> foreign = otherLanguageTexts(mw);
    QWidget *root0 = screen ? screen : mw;
    QList<QWidget *> roots{root0};
    for (QWidget *top : QApplication::topLevelWidgets()) {
        QWidget *owner = top->parentWidget();
        while (owner && owner != root0)
            owner = owner->parentWidget();
        if (top != root0 && owner == root0 && top->isVisible())
            roots << top;
    }
    auto name = [](QWidget *w) {
        QString n;
        for (QWidget *p = w; p; p = p->parentWidget()) {
            n.prepend("/" + (p->objectName().isEmpty() ? QString(p->metaObject()->className()) : p->objectName()));
            if (p->inherits("WindowForm"))
                break;
        }
        return n;
    };
    auto shown = [](QWidget *w) { return w->isVisible() && !w->visibleRegion().isEmpty(); };
    static const QRegularExpression unfilled("%[0-9]");
    static const QRegularExpression keyLike("^[A-Za-z0-9]+_[A-Za-z0-9_]+$");
    auto checkText = [&](QWidget *w, const QString &text, const QFont &font) {
        QString t = text.trimmed();
        if (t.isEmpty())
            return false;
        if (t == "TextLabel" || t == "Text" || t == "PushButton" || t.startsWith("placeholder") || barDefault(w, t))
            faults << name(w) + ": placeholder \"" + t + "\" (a designer default)";
        else if (unfilled.match(t).hasMatch())
            faults << name(w) + ": placeholder \"" + t + "\" (unfilled)";
        else if (keyLike.match(t).hasMatch() && !mw->getScript(t).script.isEmpty())
            faults << name(w) + ": key name \"" + t + "\"";
        else if (foreign.contains(t.simplified()) && !fixedTexts(w))
            faults << name(w) + ": \"" + t + "\" is a text of another language";
        QString drawn = QFontInfo(font).family();
        if (drawn != family)
            faults << name(w) + ": drawn in \"" + drawn + "\" (font \"" + font.family() + "\"), not \"" + family +
                          "\": \"" + t + "\"";
        return true;
    };
    for (QWidget *root : roots) {
        QList<QWidget *> all = root->findChildren<QWidget *>();
        all.prepend(root);
        QList<QWidget *> drawing;
        // A popup is a root of its own, though a child of the window.
        all.erase(std::remove_if(all.begin(), all.end(), [&](QWidget *w) { return w->window() != root->window(); }),
                  all.end());
        for (QWidget *w : all)
            if (shown(w) && drawsItself(w))
                drawing << w;
        for (QWidget *w : all) {
            if (!shown(w))
                continue;
            // A bar's title, a popup's message: a person reads them first.
            const char *barTitle = w->inherits("TopDepth_2depth")   ? "title"
                                   : w->inherits("TopDepth_3depth") ? "label"
                                   : w->inherits("TopMenu")         ? "label"
                                                                    : nullptr;
            if (barTitle && !untitled(w)) {
                QLabel *t = w->findChild<QLabel *>(barTitle);
                if (!t || !t->isVisible() || QTextDocumentFragment::fromHtml(t->text()).toPlainText().trimmed().isEmpty())
                    faults << name(w) + ": a title bar without its text";
            }
            if (auto *popup = qobject_cast<DialogForm *>(w))
                if (QTextDocumentFragment::fromHtml(popup->infoText->text()).toPlainText().trimmed().isEmpty())
                    faults << name(w) + ": an open popup without a text";
            if (QLabel *l = qobject_cast<QLabel *>(w)) {
                QString text = l->text();
                bool rich = l->textFormat() == Qt::RichText ||
                            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
                QTextDocument doc;
                doc.setDefaultFont(l->font());
                doc.setDocumentMargin(0);
                if (rich)
                    doc.setHtml(text);
                else
                    doc.setPlainText(text);
                if (!checkText(w, doc.toPlainText(), l->font()))
                    continue;
                QRect room = l->contentsRect();
                int indent = l->indent() > 0 ? l->indent() : 0;
                room.adjust(l->margin() + indent, l->margin(), -l->margin(), -l->margin());
                // What the parents let be seen of it.
                room &= l->visibleRegion().boundingRect();
                qreal wide = doc.idealWidth();
                if (l->wordWrap()) {
                    doc.setTextWidth(room.width());
                    if (doc.idealWidth() > room.width() + 1 || doc.size().height() > room.height() + 2)
                        faults << name(w) + QString(": \"%1\" needs %2x%3, has %4x%5")
                                                .arg(doc.toPlainText())
                                                .arg(doc.idealWidth())
                                                .arg(doc.size().height())
                                                .arg(room.width())
                                                .arg(room.height());
                } else if (wide > room.width() + 1) {
                    faults << name(w) + QString(": \"%1\" is %2 px wide, has %3").arg(doc.toPlainText()).arg(wide).arg(room.width());
                }
                QWidget *win = l->window();
                QRect box = labelTextBox(l) & l->visibleRegion().boundingRect();
                QRect onWindow(l->mapTo(win, box.topLeft()), box.size());
                // A popup's message keeps clear of the panel's frame.
                if (auto *popup = qobject_cast<DialogForm *>(win)) {
                    QWidget *panel = popup->findChild<QWidget *>("dialogForm");
                    if (panel && l == popup->infoText && panel->isAncestorOf(l)) {
                        QRect in(panel->mapFrom(win, onWindow.topLeft()), onWindow.size());
                        const int clear = 8;
                        if (in.left() < clear || in.top() < clear || in.right() > panel->width() - 1 - clear ||
                            in.bottom() > panel->height() - 1 - clear)
                            faults << name(w) + QString(": \"%1\" touches its popup's frame (%2,%3 %4x%5 in %6x%7)")
                                                    .arg(doc.toPlainText().simplified())
                                                    .arg(in.x())
                                                    .arg(in.y())
                                                    .arg(in.width())
                                                    .arg(in.height())
                                                    .arg(panel->width())
                                                    .arg(panel->height());
                    }
                }
                // A widget drawn after it over its text hides a part of it.
                for (QWidget *over : drawing) {
                    if (over->window() != win || !drawnOver(over, l) || inLayer(over, l))
                        continue;
                    QRect hidden = inkOnWindow(over) & onWindow;
                    if (hidden.width() >= 3 && hidden.height() >= 3)
                        faults << name(w) + ": \"" + doc.toPlainText().simplified() + "\" lies under " + name(over);
                }
            } else if (QAbstractButton *b = qobject_cast<QAbstractButton *>(w)) {
                checkText(w, b->text(), b->font());
            } else if (QComboBox *box = qobject_cast<QComboBox *>(w)) {
                if (!checkText(w, box->currentText(), box->font()))
                    continue;
                // The text's room: the box without its drop-down marker.
                QStyleOptionComboBox opt;
                opt.initFrom(box);
                opt.currentText = box->currentText();
                QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
                int wide = QFontMetrics(box->font()).horizontalAdvance(box->currentText());
                if (wide > field.width())
                    faults << name(w) + QString(": \"%1\" is %2 px wide, has %3").arg(box->currentText()).arg(wide).arg(field.width());
            } else if (QLineEdit *e = qobject_cast<QLineEdit *>(w)) {
                if (e->text().isEmpty())
                    checkText(w, e->placeholderText(), e->font());
                if (!checkText(w, e->text(), e->font()))
                    continue;
                // What the field draws (the dots of a password), inside the
                // field's own 2 px on each side.
                QMargins m = e->textMargins();
                int room = e->contentsRect().width() - m.left() - m.right() - 4;
                int wide = QFontMetrics(e->font()).horizontalAdvance(e->displayText());
                if (wide > room)
                    faults << name(w) + QString(": \"%1\" is %2 px wide, has %3").arg(e->displayText()).arg(wide).arg(room);
            }
        }
    }
    return faults;
}

// Makes the registered screen `title` active and saves it with the Korean
// texts as shots/<name>.png and with the English ones as shots/en/<name>.png
// (name defaults to the title), popups included. `prepare` runs after each
// switch to put the screen in a typical state (frames from a FakeMain, taps).
// Returns the two paths; none when the screen cannot be made active.
inline QStringList gallery(MainWindow *mw, const QString &title, const std::function<void()> &prepare = nullptr,
                           QString name = QString()) {
    if (name.isEmpty())
        name = title;
    QStringList paths;
    uint8_t menu[GuiRec::REC_MENU_SIZE];
    for (int language : {0, 1}) {
        mw->GetGuiMenu(menu);
        menu[GuiRec::MENU_LANGUAGE] = (uint8_t)language;
        mw->SetGuiMenu(menu);
        mw->changeLanguage(language);
        // Away and back, so the screen renders its texts in this language.
        mw->changeWindow(title == "stayWindow" ? "bootWindow" : "stayWindow");
        mw->changeWindow(title);
        WindowForm *active = mw->getActivateWindowForm();
        if (!active || active->getTitle() != title)
            return {};
        if (prepare)
            prepare();
        readyForShot(mw);
        paths << screenshot(mw, (language ? "en/" : "") + name);
        for (const QString &fault : screenFaults(mw))
            ADD_FAILURE() << qPrintable(paths.last()) << ": " << qPrintable(fault);
    }
    mw->GetGuiMenu(menu);
    menu[GuiRec::MENU_LANGUAGE] = 0;
    mw->SetGuiMenu(menu);
    mw->changeLanguage(0);
    return paths;
}

} // namespace gt

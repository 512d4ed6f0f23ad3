// The REST bridge: requests of the REST server (and the drop folders it
// writes) become GUI-link commands to term_main, in the GUI thread. Also the
// drop-folder reader and the firmware download hooks.
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QThread>

#include "boardpath.h"
#include "dialogform.h"
#include "guilog.h"
#include "liveview.h"
#include "mainwindow.h"
#include "restclass.h"
#include "restparams.h"
#include "restserver.h"
#include "staywindow.h"
#include "term/codes.h"
#include "term/rec_gui.h"
#include "term/tmtime.h"
#include "term/userdir.h"

namespace {

const char *kBundle = "ktr01.tar.bz2";
const int kEnrollPaceMs = 1000;

// Text as one byte per character (above 255 as 0), NUL-padded to n bytes.
void latinField(uint8_t *out, int n, const QString &s) {
    memset(out, 0, (size_t)n);
    for (int i = 0; i < n && i < s.size(); i++)
        out[i] = s[i].unicode() > 255 ? 0 : (uint8_t)s[i].unicode();
}

// UTF-8 of s cut on a character boundary to at most max bytes.
QByteArray utf8Cut(const QString &s, int max) {
    QByteArray out;
    for (int i = 0; i < s.size(); i++) {
        int n = s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        QByteArray c = s.mid(i, n).toUtf8();
        if (out.size() + c.size() > max)
            break;
        out += c;
        i += n - 1;
    }
    return out;
}

uint8_t byteOf(const QString &s) { return (uint8_t)(s.toInt() & 0xFF); }

int daysInMonth(int year, int month) {
    return QDate(year, month, 1).isValid() ? QDate(year, month, 1).daysInMonth() : 0;
}

} // namespace

int MainWindow::setIp(const QString &text, uint8_t *out) {
    if (text.size() < 7)
        return 0;
    QStringList parts = text.split('.');
    if (parts.size() < 4)
        return -1;
    uint8_t b[4];
    for (int i = 0; i < 4; i++) {
        bool ok = false;
        uint v = parts[i].toUInt(&ok, 10);
        // Decimal digits only: "+1", " 1" or "" is no part of an address.
        if (!ok || parts[i].isEmpty() || !parts[i].at(0).isDigit() || v > 255)
            return -1;
        b[i] = (uint8_t)v;
    }
    memcpy(out, b, 4);
    return 1;
}

void MainWindow::parsingRestCommand(int code, QVariant parameter) {
    switch (code) {
    case 4:
        emit signal_receiveNetUserEnroll(parameter);
        break;
    case 5:
        emit signal_restReceive_FR33_2(parameter);
        break;
    case 6:
        emit signal_restReceive_FR33_3(parameter);
        break;
    case 10:
        emit signal_restCall_FR37(parameter);
        break;
    case 12:
        downloadFileURL(parameter);
        break;
    case 14:
        emit signal_restCall_FR59(parameter);
        break;
    case 15:
        emit signal_restCall_FR61(parameter);
        break;
    case 16:
        emit signal_receiveDoorOpen(QVariant(0));
        break;
    case 18:
        emit signal_restSetTime(parameter);
        break;
    default:
        break;
    }
}

namespace {

// How long a REST request waits for the GUI thread to take its command.
const int kHandOverWaitMs = 3000;

// One hand-over: the GUI thread runs it unless the waiter gave up first, so a
// request answered as failed never acts later.
struct HandOver {
    enum { PENDING, TAKEN, CANCELLED };
    std::atomic<int> state{PENDING};
    std::promise<bool> done;
};

} // namespace

bool MainWindow::handRestCommand(int code, const QVariant &parameter) {
    if (code == 16 && QThread::currentThread() != thread())
        return restDoorOpen();
    return runRestCommand(code, parameter);
}

bool MainWindow::runRestCommand(int code, const QVariant &parameter) {
    auto run = [this, code, parameter]() -> bool {
        switch (code) {
        case 5:
            return sendCommand_ReceiveNetUserGet(parameter);
        case 14:
            return sendCommand_ReceiveNetDeviceSetting(parameter);
        case 15:
            return sendCommand_ReceiveNetSystemSetting(parameter);
        case 16:
            return sendCommand_DoorOpen(parameter);
        case 18:
            return sendCommand_SetTime(parameter);
        case 12:
            return downloadFileURL(parameter);
        default:
            parsingRestCommand(code, parameter);
            return true;
        }
    };
    if (QThread::currentThread() == thread())
        return run();
    auto h = std::make_shared<HandOver>();
    std::future<bool> result = h->done.get_future();
    QMetaObject::invokeMethod(
        this,
        [h, run] {
            int want = HandOver::PENDING;
            if (h->state.compare_exchange_strong(want, HandOver::TAKEN))
                h->done.set_value(run());
        },
        Qt::QueuedConnection);
    if (result.wait_for(std::chrono::milliseconds(kHandOverWaitMs)) == std::future_status::ready)
        return result.get();
    int want = HandOver::PENDING;
    if (h->state.compare_exchange_strong(want, HandOver::CANCELLED)) {
        GUI_LOG("rest command %d not taken by the GUI thread within %d ms", code, kHandOverWaitMs);
        return false;
    }
    return result.get(); // already running: its outcome is the answer
}

// How long term_main may take to answer 1990 or to lock the download folder
// for its installation.
const int kFirmwareAnswerMs = 30000;

// The bundle and its signature, both from the management server; the
// download manager takes the appends into the GUI thread. One request at a
// time: none while an earlier one downloads, waits for term_main's answer,
// or while term_main installs (it holds the download folder's lock).
bool MainWindow::downloadFileURL(QVariant parameter) {
    bool asked = firmwareAskedAt.isValid() && firmwareAskedAt.elapsed() < kFirmwareAnswerMs;
    if (asked || !downloadManager.idle() || downloadManager.installing()) {
        GUI_LOG("firmware request refused: an earlier one is downloaded or installed");
        return false;
    }
    FR44_Parameter p = restRecord<FR44_Parameter>(parameter);
    QUrl url(p.firmFile, QUrl::TolerantMode);
    if (!url.isValid() || url.isEmpty()) {
        GUI_LOG("firmware URL refused");
        return false;
    }
    downloadManager.append(url);
    downloadManager.append(QUrl(p.firmFile + ".sig", QUrl::TolerantMode));
    return true;
}

void MainWindow::fwFileDownloadStart(QString path) {
    GUI_LOG("Start Download : %s", qPrintable(path));
}

// The last bundle and signature downloaded get the names term_main installs;
// older ones go first, so 1990 never installs a stale bundle. 1990 follows
// whatever happened (term_main reports a missing bundle).
void MainWindow::fileDownloadComplete() {
    QString base = boardPath(downloadManager.getBasePath());
    QString bundle, sig;
    for (const QString &f : downloadManager.takeCompleted())
        (f.endsWith(".sig") ? sig : bundle) = f;
    struct {
        QString from, to;
    } moves[] = {{bundle, base + kBundle}, {sig, base + kBundle + ".sig"}};
    for (auto &m : moves) {
        if (m.from != m.to && QFile::exists(m.to) && !QFile::remove(m.to))
            GUI_LOG("old %s cannot be removed", qPrintable(m.to));
    }
    if (bundle.isEmpty() && !sig.isEmpty())
        QFile::remove(sig); // a signature without its bundle
    else
        for (auto &m : moves)
            if (!m.from.isEmpty() && m.from != m.to && !QFile::rename(m.from, m.to))
                GUI_LOG("%s cannot be renamed", qPrintable(m.from));
    if (SendCommand(MQ_GUI_NET_FWUPGRADE, 0, 0, 0, nullptr))
        firmwareAskedAt.start();
    else
        firmwareAskedAt.invalidate();
}

void MainWindow::restartScreenTimers() {
    if (StayWindow *s = qobject_cast<StayWindow *>(getWindow("stayWindow")))
        s->setSleepTimerReset();
    if (LiveView *l = qobject_cast<LiveView *>(getWindow("liveWindow")))
        l->setLiveShowTimerReset();
}

void MainWindow::sendCommand_ReceiveNetUserEnroll(QVariant v) {
    DoReceiveUserData p = restRecord<DoReceiveUserData>(v);
    changeWindow("stayWindow");
    showPopupFormText("Dialog_ProcessingUserRegistration", 3);
    uint8_t u[GuiRec::REC_USER_SIZE];
    memset(u, 0, sizeof u);
    int level = p.userLevel.toInt();
    u[0] = level == 1 ? 1 : level == 3 ? 2 : 0;
    u[1] = byteOf(p.authType);
    latinField(u + 6, 16, p.cardNo);
    QByteArray name = utf8Cut(p.name, 15);
    memcpy(u + 102, name.constData(), (size_t)name.size());
    latinField(u + 118, 11, p.cardTemplate);
    // Weekly windows: every non-empty part counts and is read.
    int rules = 0;
    static const char *days[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    for (const QString &part : p.timeSchedule.split(',')) {
        if (part.isEmpty())
            continue;
        rules++;
        int d = 0;
        while (d < 7 && !part.contains(days[d]))
            d++;
        if (d == 7 || u[136 + d] >= 10)
            continue;
        uint8_t *w = u + 143 + 40 * d + 4 * u[136 + d];
        for (int k = 0; k < 4; k++)
            w[k] = byteOf(part.mid(3 + 2 * k, 2));
        u[136 + d]++;
    }
    u[135] = (uint8_t)rules;
    qint64 days_ = 0, hours = 0, mins = 0;
    for (const QString &part : p.restrictTime.split(',')) {
        QString up = part.toUpper();
        if (up.contains("DAY"))
            days_ = part.mid(3).toLongLong();
        else if (up.contains("HOUR"))
            hours = part.mid(4).toLongLong();
        else if (up.contains("MIN"))
            mins = part.mid(3).toLongLong();
    }
    QDateTime exp = boardNow().addSecs(mins * 60 + hours * 3600).addDays(days_);
    uint8_t e[6] = {(uint8_t)(exp.date().year() % 100), (uint8_t)exp.date().month(), (uint8_t)exp.date().day(),
                    (uint8_t)exp.time().hour(), (uint8_t)exp.time().minute(), (uint8_t)exp.time().second()};
    memcpy(u + 423, e, 6);
    u[429] = byteOf(p.sensitivity);
    restartScreenTimers();
    SendCommand(MQ_GUI_NET_USER_REGIST, 0, 0, sizeof u, reinterpret_cast<const char *>(u));
    restEnrollPace.start(); // the reader waits a second before the next one
}

bool MainWindow::sendCommand_ReceiveNetUserGet(QVariant v) {
    FR33_3_Parameter p = restRecord<FR33_3_Parameter>(v);
    uint8_t id[16];
    latinField(id, 16, p.cardNo);
    return SendCommand(MQ_GUI_NET_RESEND_USER, 0, 0, sizeof id, reinterpret_cast<const char *>(id));
}

void MainWindow::sendCommand_ReceiveNetUserDelete(QVariant v) {
    FR33_3_Parameter p = restRecord<FR33_3_Parameter>(v);
    if (!enrollFromLive)
        changeWindow("stayWindow");
    showPopupFormText("ListItem_Synchronizing", 3);
    uint8_t id[16];
    latinField(id, 16, p.cardNo);
    SendCommand(MQ_GUI_USER_DELETE, 1, 0, sizeof id, reinterpret_cast<const char *>(id));
    restartScreenTimers();
}

void MainWindow::sendCommand_ReceiveNetUserUpdate(QVariant v) { (void)restRecord<DoReceiveUserData>(v); }
void MainWindow::sendCommand_UserEnrollPicture(QVariant) {}

// With a request record (the REST road) the frame asks for term_main's answer.
bool MainWindow::sendCommand_DoorOpen(QVariant v) {
    QByteArray req = v.type() == QVariant::ByteArray ? v.toByteArray() : QByteArray();
    bool sent = req.size() == GUI_DOOR_REQUEST_SIZE ? SendCommand(MQ_GUI_DOOR_OPEN, 1, 0, req.size(), req.constData())
                                                    : SendCommand(MQ_GUI_DOOR_OPEN, 0, 0);
    if (!sent)
        GUI_LOG("door open not sent: no link to term_main");
    return sent;
}

namespace {
// How long term_main's answer may take on its way back after the request's
// last moment to be carried out.
const int kDoorAnswerMarginMs = 500;
} // namespace

// A REST door open is done only when term_main says it opened the door. The
// request carries its time: term_main never carries it out once it is older
// than GUI_DOOR_MAX_AGE_MS, so the failure answered after that age (and the
// answer's way back) holds for good, even when term_main was only stalled.
bool MainWindow::restDoorOpen() {
    const int64_t at = monotonicMs();
    uint32_t number;
    {
        std::lock_guard<std::mutex> lock(doorMutex);
        if (++doorNumber == 0)
            ++doorNumber;
        number = doorAwaited = doorNumber;
        doorResult = -1;
    }
    QByteArray req(GUI_DOOR_REQUEST_SIZE, 0);
    for (int i = 0; i < 8; i++)
        req[i] = char((uint64_t)at >> (8 * i));
    for (int i = 0; i < 4; i++)
        req[8 + i] = char(number >> (8 * i));
    bool sent = runRestCommand(16, QVariant(req));
    std::unique_lock<std::mutex> lock(doorMutex);
    if (sent) {
        auto left = std::chrono::milliseconds(at + GUI_DOOR_MAX_AGE_MS + kDoorAnswerMarginMs - monotonicMs());
        doorAnswered.wait_for(lock, left, [this] { return doorResult >= 0; });
    }
    int result = doorResult;
    doorAwaited = 0;
    lock.unlock();
    if (sent && result < 0)
        GUI_LOG("door open %u: no answer from term_main within %d ms", number, GUI_DOOR_MAX_AGE_MS);
    else if (sent && result != GUI_DOOR_OPENED)
        GUI_LOG("door open %u: term_main answered %s", number,
                result == GUI_DOOR_TOO_LATE ? "too late, not opened" : "not opened");
    return result == GUI_DOOR_OPENED;
}

void MainWindow::onDoorOpenDone(uint16_t, uint16_t length, const uint8_t *data) {
    if (length < 4)
        return;
    uint32_t number = (uint32_t)data[0] | (uint32_t)data[1] << 8 | (uint32_t)data[2] << 16 | (uint32_t)data[3] << 24;
    std::lock_guard<std::mutex> lock(doorMutex);
    // An answer for a request already answered as failed changes nothing.
    if (number == doorAwaited && doorResult < 0) {
        doorResult = rxP1;
        doorAnswered.notify_all();
    }
}

void MainWindow::sendCommand_RunKioskEnrollMode(QVariant v) {
    DoReceiveUserData p = restRecord<DoReceiveUserData>(v);
    {
        QMutexLocker lock(&menuMutex);
        guiMenu[159] = p.cardNo.isEmpty() ? 0 : 2;
    }
    kioskEnrollMode = true;
    kioskEnrollRequest = true;
    if (!p.cardNo.isEmpty()) {
        memset(guiUser + GuiRec::USER_UID, 0, 16);
        QByteArray id = p.cardNo.toLatin1().left(16);
        memcpy(guiUser + GuiRec::USER_UID, id.constData(), (size_t)id.size());
    }
    liveviewErollButtonTouch();
}

// Leap years count: 29 February is a date in 2024, not in 2023.
bool MainWindow::sendCommand_SetTime(QVariant v) {
    FR01_Parameter p = restRecord<FR01_Parameter>(v);
    // A pair that is no date and time is dropped without a frame (no frame
    // failed to go out).
    if (p.date.size() <= 9 || p.time.size() <= 7)
        return true;
    QStringList d = p.date.split('-', Qt::SkipEmptyParts), t = p.time.split(':', Qt::SkipEmptyParts);
    auto part = [](const QStringList &l, int i) { return i < l.size() ? l[i].toInt() : 0; };
    int year = part(d, 0), month = part(d, 1), day = part(d, 2);
    int hour = part(t, 0), minute = part(t, 1), second = part(t, 2);
    // The frame carries the year as two digits of 2000-2099: any other year
    // would set another century.
    if (year < 2000 || year > 2099) {
        GUI_LOG("time %s refused: the clock holds the years 2000-2099 only", qPrintable(p.date.left(16)));
        return false;
    }
    bool ok = month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) && hour >= 0 &&
              hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
    if (!ok) {
        GUI_LOG("time %s %s refused", qPrintable(p.date.left(16)), qPrintable(p.time.left(16)));
        return true;
    }
    uint8_t b6[6] = {(uint8_t)(year - 2000), (uint8_t)month, (uint8_t)day, (uint8_t)hour, (uint8_t)minute,
                     (uint8_t)second};
    return SendCommand(MQ_GUI_SET_TIME, 1, 0, sizeof b6, reinterpret_cast<const char *>(b6));
}

// A value the request did not carry (null or empty) leaves its setting; an
// empty password keeps the password.
void MainWindow::applyNetDeviceSetting(const Device_Setup_Parameter &p) {
    QMutexLocker lock(&menuMutex);
    uint8_t *m = guiMenu;
    auto set = [](uint8_t *at, const QString &v, auto conv) {
        if (!v.isEmpty())
            *at = (uint8_t)conv(v.toInt());
    };
    auto asIs = [](int n) { return n; };
    auto notOne = [](int n) { return n == 1 ? 0 : 1; };
    if (!p.adminPassword.isEmpty())
        latinField(m + 311, 11, p.adminPassword);
    auto set16 = [m](int off, const QString &v) {
        if (v.isEmpty())
            return;
        int n = v.toInt();
        m[off] = (uint8_t)n;
        m[off + 1] = (uint8_t)(n >> 8);
    };
    set16(244, p.deviceNo);
    set(m + 152, p.deviceMode, [](int n) { return n == 0 ? 1 : n == 1 ? 0 : n == 2 ? 2 : 1; });
    set(m + 176, p.doorOpenDuration, asIs);
    set(m + 155, p.language, asIs);
    set(m + 153, p.relayType, asIs);
    set(m + 150, p.relayUse, asIs);
    set(m + 156, p.syncTime, asIs);
    set(m + 167, p.tamperSwitch, asIs);
    set(m + 161, p.useQuickRegistration, notOne);
    set(m + 159, p.autoGeneratedUserId, notOne);
    set(m + 162, p.glassesOption, notOne);
    set(m + 163, p.automaticUserApproval, notOne);
    set(m + 165, p.selectUserLevel, asIs);
    set(m + 166, p.authMethod, [](int n) { return n == 1 ? 2 : 1; });
    set(m + 110, p.saveThumbnail, [](int n) { return n >= 1 && n <= 3 ? n - 1 : 3; });
    set(m + 111, p.securityLevel, asIs);
    set(m + 112, p.useThumbnail, [](int n) { return n == 0 ? 1 : 0; });
    set(m + 114, p.saveUnregisteredAttempts, asIs);
    set(m + 120, p.brightness, asIs);
    set(m + 122, p.statusLed, notOne);
    set(m + 124, p.menuTimeout, asIs);
    set(m + 128, p.standByMode, asIs);
    set(m + 129, p.sleepMode, asIs);
    set(m + 133, p.volume, [](int n) { return n * 10; });
    set(m + 135, p.authFailureAlarm, asIs);
    set(m + 154, p.useManager, asIs);
    set16(242, p.managerPortNo);
    setIp(p.managerIpAddress, m + 248);
}

namespace {

// How long device-set waits, after its last section went out, for term_main
// to answer them all.
const int kDeviceSetAnswerMs = 5000;

// A section sent and term_main's answer to it.
struct SectionAnswer {
    uint16_t answer;
    uint8_t p1;  // of the request
    bool done = false, applied = false;
};

} // namespace

// Answered true only when term_main took every section: it puts a section in
// force once both copies of its settings hold it and says so in the answer
// (p2 1: not in force; for a request with p1 1 also p1 not 0). Until then the
// status routes show what term_main sends (the snapshot comes before each
// answer, also for a section not applied).
bool MainWindow::sendCommand_ReceiveNetDeviceSetting(QVariant v) {
    // The answers of one request only: the wait below runs events, and a
    // second request inside it would take the first one's answers.
    static bool running = false;
    if (running) {
        GUI_LOG("device settings refused: another request is being applied");
        return false;
    }
    running = true;
    Device_Setup_Parameter p = restRecord<Device_Setup_Parameter>(v);
    ShowPopup(1, 3);
    uint8_t before[GuiRec::REC_MENU_SIZE];
    GetGuiMenu(before);
    applyNetDeviceSetting(p);
    uint8_t m[GuiRec::REC_MENU_SIZE];
    GetGuiMenu(m);
    std::vector<SectionAnswer> sections;
    bool snapshot = false;
    auto pending = [&] {
        for (const SectionAnswer &a : sections)
            if (!a.done)
                return true;
        return false;
    };
    QEventLoop wait;
    QMetaObject::Connection heard =
        connect(this, &MainWindow::linkFrame, this, [&](uint16_t cmd, uint8_t rp1, uint8_t rp2) {
            if (cmd == MQ_MGUI_MENU_ENV)
                snapshot = true;
            for (SectionAnswer &a : sections) {
                if (!a.done && a.answer == cmd) {
                    a.done = true;
                    a.applied = rp2 == 0 && (a.p1 != 1 || rp1 == 0);
                    break;
                }
            }
            if (!pending())
                wait.quit();
        });
    bool allSent = true;
    // Each section from the updated snapshot, 100 ms apart on the wire; a
    // section the link did not take needs no pause.
    auto send = [&](uint16_t cmd, uint8_t p1, std::initializer_list<int> offsets, int len) {
        uint8_t buf[32] = {0};
        int i = 0;
        for (int off : offsets)
            buf[i++] = m[off];
        if (!SendCommand(cmd, p1, 0, (uint16_t)len, reinterpret_cast<const char *>(buf))) {
            allSent = false;
            return;
        }
        SectionAnswer a;
        a.answer = (uint16_t)(cmd + 1000);
        a.p1 = p1;
        sections.push_back(a);
        socket->flush();
        QThread::msleep(100);
    };
    send(MQ_GUI_SET_DEVICE, 2,
         {244, 245, 142, 158, 148, 149, 150, 151, 152, 153, 154, 155, 156, 176, 160, 167, 311, 312, 313, 314, 315,
          316, 317, 318, 319, 320, 321},
         27);
    if (m[156] == 1 && !p.time.isEmpty()) {
        QStringList parts = p.time.split(' ');
        if (parts.size() >= 2) {
            FR01_Parameter t;
            t.date = parts[0];
            t.time = parts[1];
            if (sendCommand_SetTime(QVariant::fromValue(t))) {
                socket->flush();
                QThread::msleep(100);
            } else {
                allSent = false;
            }
        }
    }
    send(MQ_GUI_SET_REGISTER, 1, {161, 159, 162, 163, 164, 165, 166}, 7);
    send(MQ_GUI_SET_FACE, 1, {110, 111, 112, 113, 114}, 5);
    send(MQ_GUI_SET_LCD, 1, {120, 121, 122, 123, 124, 128, 129}, 7);
    send(MQ_GUI_SET_SOUND, 1, {133, 134, 135}, 3);
    send(MQ_GUI_SET_NETWORK_TCP, 4, {154, 242, 243, 248, 249, 250, 251}, 23);
    if (pending()) {
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
        connect(socket, &QTcpSocket::disconnected, &wait, &QEventLoop::quit);
        limit.start(kDeviceSetAnswerMs);
        wait.exec();
    }
    disconnect(heard);
    bool applied = allSent && !pending();
    for (const SectionAnswer &a : sections) {
        if (a.done && !a.applied) {
            GUI_LOG("device settings: %u answered not applied", a.answer);
            applied = false;
        }
    }
    // Not applied and nothing came back from term_main: the copy shows the
    // settings in force again, not the ones asked for.
    if (!applied && !snapshot)
        SetGuiMenu(before);
    initRestCall();
    if (!allSent)
        GUI_LOG("device settings not all sent: no link to term_main");
    else if (pending())
        GUI_LOG("device settings: term_main did not answer within %d ms", kDeviceSetAnswerMs);
    running = false;
    return applied;
}

bool MainWindow::sendCommand_ReceiveNetSystemSetting(QVariant v) {
    SystemEvent_Parameter p = restRecord<SystemEvent_Parameter>(v);
    changeWindow("stayWindow");
    static const struct {
        const char *word;
        uint16_t cmd;
        uint8_t p1, p2;
    } table[] = {
        {"rebootDevice", MQ_GUI_SET_RESET, 0, 0},        {"deleteLogData", MQ_GUI_SET_CLEAR, 0, 0},
        {"deleteSettingData", MQ_GUI_SET_CLEAR, 1, 0},   {"deleteAllData", MQ_GUI_SET_CLEAR, 2, 0},
        {"deleteAllUsers", MQ_GUI_USER_DELETE_ALL, 3, 1}, {"deleteGeneralUsers", MQ_GUI_USER_DELETE_ALL, 0, 1},
        {"deleteFaceonlyUsers", MQ_GUI_USER_DELETE_ALL, 4, 1}, {"deleteAdmin", MQ_GUI_USER_DELETE_ALL, 1, 1},
    };
    // A word without a command sends nothing, and nothing failed.
    bool sent = true;
    for (const auto &e : table) {
        if (p.system != e.word)
            continue;
        if (e.cmd == MQ_GUI_USER_DELETE_ALL)
            showPopupFormText("ListItem_Synchronizing", 3);
        sent = SendCommand(e.cmd, e.p1, e.p2, 0, nullptr) && sent;
    }
    restartScreenTimers();
    if (!sent)
        GUI_LOG("system command %s not sent: no link to term_main", qPrintable(p.system.left(32)));
    return sent;
}

// The 5-second supervision of the management server and the drop-folder
// reader run only while manager control is on.
void MainWindow::initRestCall() {
    selfCheckTimer->stop();
    restCheckTimer->stop();
    if (guiMenuByte(GuiRec::MENU_REST) != 1)
        return;
    restConnected = false;
    selfCheckTimer->start(selfCheckInterval);
    restCheckTimer->start(restCheckInterval);
}

namespace {

// Record fields read for the reports.
constexpr int U_NO = 4, U_ADMIN = 8, U_VISITOR = 20, U_METHOD = 24, U_CARD = 42;
constexpr int L_NO = 0, L_AUTH = 4, L_MATCHING = 5, L_TIME = 6, L_COUNT = 12, L_MODE = 16, L_UID = 18,
              L_THUMB = 35, L_THUMB_LEN = 32;
constexpr int MENU_AUTO_ENROLL = 163, MENU_REMOVE_DATA = 164;

QString textAt(const char *rec, int at, int len) {
    const char *b = rec + at;
    return QString::fromLatin1(b, (int)strnlen(b, (size_t)len));
}

int32_t int32At(const char *rec, int at) {
    int32_t v;
    memcpy(&v, rec + at, sizeof v);
    return v;
}

// The whole file as Base64; empty (and logged as `what`) when it cannot be read.
QString fileBase64(const QString &path, const char *what) {
    QFile f(boardPath(path));
    if (!f.open(QIODevice::ReadOnly)) {
        GUI_LOG("[%s,%s,%d] %s : %s", __FILE__, __func__, __LINE__, what, qPrintable(path));
        return QString();
    }
    return QString::fromLatin1(f.readAll().toBase64());
}

// A THUMB name from term_main names a file below the thumbnail folder only.
bool thumbNameSafe(const QString &name) {
    if (name.startsWith('/'))
        return false;
    for (const QString &part : name.split('/'))
        if (part == ".." || part == ".")
            return false;
    return true;
}

} // namespace

void MainWindow::sendUserEnrollData(const char *rec, int) {
    Parameter_UserData p;
    QDateTime now = boardNow();
    QString uid = textAt(rec, GuiRec::INFO_UID, GuiRec::INFO_UID_LEN);
    p.field[0] = now.toString("yyyy/MM/dd") + " " + now.toString("hh:mm:ss");
    p.field[1] = uid;
    p.field[2] = textAt(rec, U_CARD, 16);
    uint8_t method = (uint8_t)rec[U_METHOD];
    p.field[7] = QString::number(method, 16);
    p.field[8] = int32At(rec, U_ADMIN) == 1 ? "1" : int32At(rec, U_VISITOR) == 1 ? "3" : "2";
    // The id becomes a folder path only once the id check accepts it.
    QByteArray id = uid.toLatin1();
    if (file_checkUserId(id.constData(), id.size()) == 0) {
        QString folder = "/mnt/data/user" + getUidMountPath(uid) + "/";
        p.field[10] = fileBase64(folder + uid, "Template File Open Error");
        p.field[9] = fileBase64(folder + "udi0.jpg", "Picture File Open Error");
    } else {
        GUI_LOG("user report: id refused for its folder");
    }
    p.field[11] = guiMenuByte(MENU_AUTO_ENROLL) == 0 ? "1" : "0";
    p.field[12] = guiMenuByte(MENU_REMOVE_DATA) == 0 ? "1" : "0";
    p.userNumber = int32At(rec, U_NO);
    // A face user whose face data is gone is deleted on the terminal too.
    if (method != 0 && (p.field[9].isEmpty() || p.field[10].isEmpty()))
        SendCommand(MQ_GUI_USER_DELETE, 1, 0, GuiRec::INFO_UID_LEN, rec + GuiRec::INFO_UID);
    RestClass::SendCommand(8, QVariant::fromValue(p));
}

void MainWindow::sendUserInoutData(const char *rec, int) {
    FR21_Parameter p;
    const uint8_t *t = reinterpret_cast<const uint8_t *>(rec + L_TIME);
    p.field[0] = QString::number((int)(uint8_t)rec[L_MATCHING] - 1);
    p.field[1] = QString::number((uint8_t)rec[L_MODE]);
    p.field[2] = QString::number(guiMenuByte(GuiRec::MENU_DEVICE_MODE));
    p.field[3] = QString::number((uint8_t)rec[L_AUTH]);
    p.field[4] = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d ", 2000 + t[0], t[1], t[2], t[3], t[4], t[5]);
    p.field[5] = textAt(rec, L_UID, 16);
    p.field[9] = "0";
    QString thumb = textAt(rec, L_THUMB, L_THUMB_LEN);
    if (!thumb.isEmpty() && thumbNameSafe(thumb))
        p.field[11] = fileBase64("/mnt/data/thumb/" + thumb, "Thumb File Open Error");
    else if (!thumb.isEmpty())
        GUI_LOG("log report: thumbnail name refused: %s", qPrintable(thumb));
    p.field[12] = QString::number((uint32_t)int32At(rec, L_COUNT));
    p.rowNumber = int32At(rec, L_NO);
    RestClass::SendCommand(3, QVariant::fromValue(p));
}

// A confirmed row or user is marked sent at term_main; anything else stays
// unsent there and is offered again.
void MainWindow::completedRestCommand(QVariant result) {
    ProcIDX p = restRecord<ProcIDX>(result);
    if (p.networkError != 0)
        return;
    if (p.code == 3) {
        FR21_Parameter r = restRecord<FR21_Parameter>(p.parameter);
        if (p.resultCode == 1000 && r.rowNumber != -1) {
            char row[GuiRec::REC_LOGDATA_SIZE] = {};
            int32_t no = r.rowNumber;
            memcpy(row, &no, sizeof no);
            SendCommand(MQ_GUI_NET_NEW_LOG_OK, 0, 0, sizeof row, row);
        }
        restTryCount = 0;
    } else if (p.code == 8 && p.resultCode == 1000) {
        Parameter_UserData u = restRecord<Parameter_UserData>(p.parameter);
        char info[GuiRec::REC_INFO_SIZE] = {};
        int32_t no = u.userNumber;
        memcpy(info + U_NO, &no, sizeof no);
        latinField(reinterpret_cast<uint8_t *>(info + GuiRec::INFO_UID), GuiRec::INFO_UID_LEN, u.field[1]);
        SendCommand(MQ_GUI_NET_NEW_USER_OK, 0, 0, sizeof info, info);
    }
}

namespace {

const int kRejectedKept = 50;

// Removes an entry without following it: a link goes, not what it names.
void removeEntry(const QString &path) {
    QFileInfo fi(path);
    if (fi.isSymLink() || !fi.isDir())
        QFile::remove(path);
    else
        QDir(path).removeRecursively(); // follows no link inside
}

// A received template or photo of this id still lies in the images folder:
// a registration handed to term_main has not taken it yet. Links count (what
// term_main removes), folders do not (the dated photo folders).
QStringList receivedWaiting(const QString &images, const QString &id) {
    QStringList out;
    for (const QString &name : {id, id + ".jpg"}) {
        QFileInfo fi(images + name);
        if (fi.isSymLink() || (fi.exists() && !fi.isDir()))
            out << fi.absoluteFilePath();
    }
    return out;
}

} // namespace

// A folder that cannot be handled (or a link where a folder belongs) is kept
// aside, never retried and never followed; the last 50 are kept.
void MainWindow::rejectRestDir(const QFileInfo &dir, const char *why) {
    QString rejects = boardPath(imagesPath) + ".rejected";
    QDir().mkpath(rejects);
    QString path = dir.absoluteFilePath();
    QString to = rejects + "/" + dir.fileName();
    removeEntry(to);
    // rename() moves a link itself.
    if (!QDir().rename(path, to))
        removeEntry(path);
    GUI_LOG("drop folder %s rejected: %s", qPrintable(dir.fileName()), why);
    QFileInfoList kept = QDir(rejects).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                         QDir::NoDotAndDotDot,
                                                     QDir::Name);
    for (int i = 0; i + kRejectedKept < kept.size(); i++)
        removeEntry(kept[i].absoluteFilePath());
}

int MainWindow::addUserRestCommandDir(const QFileInfo &dir) {
    QStringList parts = dir.fileName().split('_');
    QString kind = parts.size() == 3 ? parts[1] : QString();
    QString id = parts.size() == 3 ? parts[2] : QString();
    // The id is checked before it becomes part of any path.
    if (RestServer::checkId(id) != 0) {
        rejectRestDir(dir, "bad user id");
        return 1;
    }
    QString folder = dir.absoluteFilePath() + "/";
    // The folder and what it holds are never followed through a link.
    if (dir.isSymLink()) {
        rejectRestDir(dir, "a link");
        return 1;
    }
    if (kind == "add")
        for (const QString &name : {id + ".info", id, id + ".jpg"})
            if (QFileInfo(folder + name).isSymLink() ||
                (QFileInfo::exists(folder + name) && !QFileInfo(folder + name).isFile())) {
                rejectRestDir(dir, "a link or folder in the drop folder");
                return 1;
            }
    if (kind == "del") {
        GUI_LOG("DEL Id : %s", qPrintable(id));
        FR33_3_Parameter p;
        p.cardNo = id;
        QDir(folder).removeRecursively();
        parsingRestCommand(6, QVariant::fromValue(p));
        restRunningCount++;
        return 0;
    }
    // A record and its template come from one request: a second one for an
    // id waits until term_main has taken (or dropped) the files of the first.
    // With every answer in, what is left belongs to no request and goes. Once
    // answers were lost, term_main may still hold the earlier request: the
    // files go then too, but so does this request, so neither gets the
    // other's files.
    QString images = boardPath(imagesPath);
    QStringList waiting = receivedWaiting(images, id);
    if (!waiting.isEmpty()) {
        static QString lastWaiting;
        if (restRunningCount > 0) {
            if (lastWaiting != dir.fileName())
                GUI_LOG("ADD Id : %s waits for the files of an earlier request", qPrintable(id));
            lastWaiting = dir.fileName();
            return 0;
        }
        lastWaiting.clear();
        for (const QString &f : waiting)
            QFile::remove(f);
        if (restAnswersLost) {
            rejectRestDir(dir, "files of an earlier request of this id may still be awaited");
            return 4;
        }
        GUI_LOG("ADD Id : %s: stale files of an earlier request removed", qPrintable(id));
    }
    GUI_LOG("ADD Id : %s", qPrintable(id));
    QString infoPath = folder + id + ".info";
    QFile info(infoPath);
    if (!info.exists()) {
        rejectRestDir(dir, "no .info file");
        return 2;
    }
    int fd = ::open(QFile::encodeName(info.fileName()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || !info.open(fd, QIODevice::ReadOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        rejectRestDir(dir, "unreadable .info file");
        return 3;
    }
    QStringList lines = QString::fromUtf8(info.read(64 * 1024)).split('\n');
    info.close();
    auto line = [&](int i) { return i < lines.size() ? lines[i] : QString(); };
    DoReceiveUserData p;
    p.cardNo = line(0);
    p.authType = line(1);
    p.userLevel = line(2);
    p.name = line(3);
    p.timeSchedule = line(4);
    p.sensitivity = line(5);
    p.cardTemplate = line(6);
    p.restrictTime = line(7);
    p.registTime = line(8);
    // By its path: a QFile opened on a descriptor has no name any more.
    QFile::remove(infoPath);
    // Nothing of this id waits there (above), and a rename never replaces.
    for (const QString &name : {id, id + ".jpg"}) {
        if (!QFile::exists(folder + name))
            continue;
        if (!QFile::rename(folder + name, images + name))
            GUI_LOG("%s cannot be moved", qPrintable(name));
    }
    QDir(folder).removeRecursively();
    parsingRestCommand(4, QVariant::fromValue(p));
    restRunningCount++;
    return 0;
}

QString MainWindow::getCallNumber() {
    QFile f(boardPath(callNumberPath));
    QByteArray line;
    if (f.open(QIODevice::ReadOnly))
        line = f.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        return QString();
    QByteArray u = QString::fromUtf8(line).toUtf8();
    if (u.size() > 89) {
        u = u.left(90);
        u.insert(45, '\n');
        u.append('\n');
    }
    u.replace('\0', QByteArray());
    QString spaced;
    for (QChar c : QString::fromUtf8(u))
        spaced += QString(" ") + c;
    return spaced + " ";
}

void MainWindow::parsingPhoneNum(const char *in, char *out, bool mask) {
    int n = 0;
    if (in[6] == '8' && in[7] == '2') {
        memcpy(out, in, 6);
        out[6] = in[8];
        memcpy(out + 7, in + 9, 4);
        n = 11;
    } else if (in[6] == '8' && in[7] == '7' && in[12] == '0') {
        memcpy(out, in, 6);
        memcpy(out + 6, in + 8, 4);
        n = 10;
    } else {
        memcpy(out, in, 16);
        if (mask)
            memset(out + 6, '*', 7);
        return;
    }
    if (mask)
        memset(out + n - 4, '*', 4);
    out[n] = 0;
}

void MainWindow::userRestChkrResult() {
    QDir dir(boardPath(imagesPath));
    QFileInfoList drops;
    // Oldest first: the stamp leads the name.
    // Links are listed too (a link named as a drop folder is set aside, the
    // others are not ours and stay).
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot,
                                                 QDir::Name)) {
        if (!fi.isDir() && !fi.isSymLink())
            continue;
        QStringList parts = fi.fileName().split('_');
        if (parts.size() == 3 && (parts[1] == "add" || parts[1] == "del"))
            drops << fi;
    }
    if (restLastRunningCount == restRunningCount) {
        if (++restTryCount >= restTryMax) {
            restAnswersLost = restAnswersLost || restRunningCount > 0;
            restRunningCount = restTryCount = 0;
        }
    } else {
        restTryCount = 0;
    }
    if (restRunningCount < 0)
        restRunningCount = 0;
    bool paced = restEnrollPace.isValid() && restEnrollPace.elapsed() < kEnrollPaceMs;
    if (!drops.isEmpty() && restRunningCount < restRunningMax &&
        !(paced && drops.first().fileName().split('_')[1] == "add"))
        GUI_LOG("return RestComm : %d", addUserRestCommandDir(drops.first()));
    restLastRunningCount = restRunningCount;
    restFileListSize = drops.size();
    if (guiMenuByte(GuiRec::MENU_REST) == 1)
        restCheckTimer->start(restCheckInterval);
}

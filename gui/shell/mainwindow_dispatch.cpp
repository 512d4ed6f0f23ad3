// The receive dispatcher: every frame of term_main ends here.
#include <algorithm>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>

#include "boardpath.h"
#include "dialogform.h"
#include "guilog.h"
#include "mainwindow.h"
#include "term/codes.h"
#include "pmapi.h"
#include "restclass.h"
#include <QMutexLocker>
#include "windowform.h"

#include "bootingform.h"
#include "staywindow.h"
#include "liveview.h"
#include "recognizewindow.h"
#include "inputsub.h"
#include "inputadminpassword.h"
#include "userenroll.h"
#include "userenroll_qualification.h"
#include "userenroll_cardtag.h"
#include "userenroll_recardtag.h"
#include "userenroll_id.h"
#include "userenroll_face.h"
#include "usersearch.h"
#include "usersearch_card.h"
#include "usersearch_face.h"
#include "usersearch_id.h"
#include "usersearch_userinfo.h"
#include "usergroupinfo.h"
#include "userinfoupload.h"
#include "networkmenuform.h"
#include "tcp_window.h"
#include "ddns_window.h"
#include "environment.h"
#include "envifacerecog.h"
#include "enviscreen.h"
#include "enviscreen_stayview.h"
#include "enviscreen_imageselect.h"
#include "envisound.h"
#include "envisound_alarm.h"
#include "envisound_recogfail.h"
#include "workwindow.h"
#include "foodwindow.h"
#include "setupdefault.h"
#include "setupmenu.h"
#include "info_readerwindow.h"
#include "info_conwindow.h"
#include "colortestform.h"
#include "ktrmenuform.h"
#include "usbmenu.h"
#include "pingtestwindow.h"
#include "usbuploadfileselecter.h"
#include "usermenuform.h"
#include "info_logsearch.h"
#include "info_loglist.h"
#include "info_keydatawindow.h"
#include "usboutlogdate.h"
#include "upgradingwindow.h"
#include "cloud_window.h"
#include "setupregistmodeform.h"
#include "inputdestination.h"
#include "factorymenu.h"
#include "f_pwrtest.h"
#include "f_lcdtest.h"
#include "f_lcd_touchtest.h"
#include "f_lcd_pixeltest.h"
#include "f_soundtest.h"
#include "f_ledtest.h"
#include "f_iotest.h"
#include "f_toftest.h"
#include "f_lighttest.h"
#include "f_nettest.h"
#include "f_camtest.h"
#include "f_cardtest.h"
#include "f_vertest.h"
#include "f_rtctest.h"
#include "f_macregtest.h"
#include "f_memorytest.h"

using namespace GuiRec;

// A copy of the payload at least `size` bytes long, zero beyond what arrived,
// so a record handed on is never read past the received bytes.
static QByteArray padded(const uint8_t *data, uint16_t length, int size) {
    QByteArray b(qMax<int>(size, length), '\0');
    if (data && length)
        memcpy(b.data(), data, length);
    return b;
}

// Up to four bytes as a little-endian word; 0 when absent.
static int32_t payloadWord(const uint8_t *data, uint16_t length) {
    uint8_t w[4] = {0, 0, 0, 0};
    copyBounded(w, 4, reinterpret_cast<const char *>(data), length);
    return readI32(w);
}

// A text field of the payload: at most width bytes and never past length.
static QByteArray payloadText(const uint8_t *data, uint16_t length, int off, int width) {
    if (!data || off >= length)
        return QByteArray();
    return fieldBytes(data, off, qMin(width, length - off));
}

template <class T> T *MainWindow::activeAs(const char *title) {
    if (activeWindow && activeWindow->getTitle() == title)
        return qobject_cast<T *>(activeWindow);
    return nullptr;
}

template <class T> T *MainWindow::registeredAs(const char *title) { return qobject_cast<T *>(getWindow(title)); }

bool MainWindow::activeIs(const char *title) { return activeWindow && activeWindow->getTitle() == title; }

void MainWindow::showPopupFormText(const char *key, int seconds) {
    Pm::setText(popupForm->infoText, getScript(key));
    popupForm->setTimer(seconds);
    popupForm->show();
    popupForm->raise();
}

const MainWindow::DispatchEntry MainWindow::dispatchTable[] = {
    {2901, &MainWindow::onQuit},
    {2902, &MainWindow::onMode},
    {2905, &MainWindow::onNotice},
    {2907, &MainWindow::onMenuDefault},
    {2908, &MainWindow::onMenuEnv},
    {2914, &MainWindow::onMealCount},
    {2920, &MainWindow::onRegistSave},
    {2921, &MainWindow::onCardRegist},
    {2923, &MainWindow::onUidCheck},
    {2924, &MainWindow::onNetUserRegist},
    {2930, &MainWindow::onUserDelInfo},
    {2931, &MainWindow::onUserDelete},
    {2932, &MainWindow::onUserDeleteAll},
    {2933, &MainWindow::onUserReqInfo},
    {2934, &MainWindow::onUserUpload},
    {2940, &MainWindow::onUserChangeSave},
    {2947, &MainWindow::onCardChange},
    {2950, &MainWindow::onSettingResult},
    {2951, &MainWindow::onSettingResult},
    {2954, &MainWindow::onSettingResult},
    {2957, &MainWindow::onSettingResult},
    {2960, &MainWindow::onUsb},
    {2962, &MainWindow::onUsb},
    {2963, &MainWindow::onUsb},
    {2964, &MainWindow::onUsb},
    {2966, &MainWindow::onUsb},
    {2972, &MainWindow::onHostInfo},
    {2973, &MainWindow::onUserInfo},
    {2974, &MainWindow::onIgnored},
    {2975, &MainWindow::onUserLog},
    {2976, &MainWindow::onUserLogCount},
    {2981, &MainWindow::onSettingResult},
    {2982, &MainWindow::onSettingResult},
    {2983, &MainWindow::onIgnored},
    {2984, &MainWindow::onSettingResult},
    {2986, &MainWindow::onNetworkTcp},
    {2987, &MainWindow::onNetworkDdns},
    {2989, &MainWindow::onNetSwTest},
    {2990, &MainWindow::onNetFwUpgrade},
    {2999, &MainWindow::onUsb},
    {3000, &MainWindow::onFaceBox},
    {3001, &MainWindow::onFaceEnroll},
    {3010, &MainWindow::onAuthResult},
    {3011, &MainWindow::onDetect},
    {3020, &MainWindow::onAuthFail},
    {3021, &MainWindow::onCardUnknown},
    {3023, &MainWindow::onFaceCheck},
    {3026, &MainWindow::onSetupFlag},
    {3027, &MainWindow::onMemoryFlag},
    {3028, &MainWindow::onCameraOn},
    {3029, &MainWindow::onFaceUnknown},
    {3030, &MainWindow::onUserCount},
    {3031, &MainWindow::onIgnored},
    {3032, &MainWindow::onNewUserCount},
    {3033, &MainWindow::onNewLogCount},
    {3034, &MainWindow::onNewUser},
    {3035, &MainWindow::onNewLog},
    {3036, &MainWindow::onIgnored},
    {3037, &MainWindow::onDoorOpenDone},
    {3038, &MainWindow::onLogEvent},
    {3039, &MainWindow::onNetUserDeleteAll},
    {4009, &MainWindow::onFactory},
    {4013, &MainWindow::onFactory},
    {4015, &MainWindow::onFactory},
    {4017, &MainWindow::onFactory},
    {4019, &MainWindow::onFactory},
    {4021, &MainWindow::onFactory},
    {4023, &MainWindow::onFactory},
    {4025, &MainWindow::onFactory},
    {4027, &MainWindow::onFactory},
    {4028, &MainWindow::onFactory},
    {4032, &MainWindow::onFactory},
    {4034, &MainWindow::onFactory},
    {4036, &MainWindow::onFactory},
    {4038, &MainWindow::onFactory},
    {4040, &MainWindow::onFactory},
    {4042, &MainWindow::onFactory},
    {6001, &MainWindow::onIgnored},
    {6002, &MainWindow::onModeError2},
    {6003, &MainWindow::onModeError},
};

void MainWindow::DataParsing(uint16_t command, uint16_t length, char *data) {
    const uint8_t *d = reinterpret_cast<const uint8_t *>(data);
    if (!d)
        length = 0;
    emit linkFrame(command, rxP1, rxP2);
    for (const DispatchEntry &e : dispatchTable) {
        if (e.code == command) {
            (this->*e.handler)(command, length, d);
            return;
        }
    }
    GUI_LOG("unknown command %u (p1 %u, p2 %u, %u bytes)", command, rxP1, rxP2, length);
}

void MainWindow::onIgnored(uint16_t, uint16_t, const uint8_t *) {}

void MainWindow::onQuit(uint16_t, uint16_t, const uint8_t *) {
    SendCommand(MQ_GUI_QUIT_ACK, 0, 0);
    socket->flush();
    GUI_LOG("quit requested by term_main");
    close();
    QCoreApplication::exit(0);
}

void MainWindow::onMode(uint16_t, uint16_t length, const uint8_t *data) {
    setSystemStatus(rxP1, rxP2, payloadWord(data, length));
}

void MainWindow::onNotice(uint16_t, uint16_t length, const uint8_t *data) {
    ShowCommandPopup(rxP1, rxP2, length, const_cast<char *>(reinterpret_cast<const char *>(data)));
}

void MainWindow::onMenuDefault(uint16_t, uint16_t length, const uint8_t *data) {
    if (length < REC_MENU_SIZE)
        GUI_LOG("settings snapshot of %u bytes: the rest is zero", length);
    QMutexLocker lock(&menuMutex);
    memset(guiMenu, 0, sizeof guiMenu);
    copyBounded(guiMenu, REC_MENU_SIZE, reinterpret_cast<const char *>(data), length);
    holdMenuLocked();
}

void MainWindow::onMenuEnv(uint16_t, uint16_t length, const uint8_t *data) {
    if (length == 0)
        return;
    {
        QMutexLocker lock(&menuMutex);
        copyBounded(guiMenu, REC_MENU_SIZE, reinterpret_cast<const char *>(data), length);
        holdMenuLocked();
    }
    changeLanguage(guiMenu[MENU_LANGUAGE]);
    if (!restInitialised) {
        restInitialised = true;
        if (guiMenu[MENU_REST] == 1)
            initRestCall();
    }
}

void MainWindow::onMealCount(uint16_t, uint16_t length, const uint8_t *data) {
    copyBounded(mealCount, REC_MEAL_SIZE, reinterpret_cast<const char *>(data), length);
}

// The face step and the re-registration screen save as well, and report
// success only on this answer.
void MainWindow::onRegistSave(uint16_t, uint16_t, const uint8_t *) {
    if (auto *s = activeAs<UserEnroll_CardTag>("userEnroll_cardTagWindow"))
        s->RegProcessRestartAsk(rxP1);
    if (auto *s = activeAs<UserEnroll_Face>("userEnroll_FaceWindow"))
        s->saveResult(rxP1);
    if (auto *s = activeAs<UserEnroll_ReCardTag>("userEnroll_reCardTagWindow"))
        s->saveResult(rxP1);
}

void MainWindow::onCardRegist(uint16_t, uint16_t length, const uint8_t *data) {
    auto *s = activeAs<UserEnroll_CardTag>("userEnroll_cardTagWindow");
    // Only a free card belongs to the user being enrolled; a card in use is
    // another user's and never goes into this record (bytes 6-21 are its id).
    if (rxP1 == 0) {
        memset(guiUser + USER_CARD_NEW, 0, 16);
        copyBounded(guiUser + USER_CARD_NEW, 16, reinterpret_cast<const char *>(data), length);
    }
    if (!s)
        return;
    if (rxP1 == 0)
        s->cardTagOK();
    else
        s->RegCardError(rxP1);
}

void MainWindow::onUidCheck(uint16_t, uint16_t, const uint8_t *) {
    if (auto *s = activeAs<UserEnroll_ID>("userEnroll_IDWindow"))
        s->RegCertiNumError(rxP1);
}

void MainWindow::listImageFolders() {
    QDir dir(boardPath(imagesPath));
    int size = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    GUI_LOG("File List Size : (%d)%d / Running Count : (%d)%dTry : %d", restFileListSize, size,
            restLastRunningCount, restRunningCount, restTryCount);
}

void MainWindow::onNetUserRegist(uint16_t, uint16_t, const uint8_t *) {
    listImageFolders();
    if (rxP1 != 0) {
        static const char *keys[] = {nullptr, "Error_EnrollingUsers", "Dialog_FaceIsAlreadyRegistered",
                                     "Dialog_RegFaceFailed_UpToAdmin5", "ListItem_NoValidFileFound",
                                     "Error_MaxUsersExcceeded"};
        if (rxP1 <= 5) {
            popupForm->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm));
            Pm::setText(popupForm->infoText, getScript(keys[rxP1]));
            popupForm->setTimer(3);
            popupForm->show();
            popupForm->raise();
        } else {
            GUI_LOG("registration result %u has no text", rxP1);
        }
    }
    restRunningCount--;
}

void MainWindow::onUserDelInfo(uint16_t, uint16_t length, const uint8_t *data) {
    if (auto *s = activeAs<UserSearch_userInfo>("userSearch_InfoWindow")) {
        QByteArray b = padded(data, length, 0);
        s->GetUserDelInfo(rxP1, rxP2, length, b.data());
    }
}

void MainWindow::onUserDelete(uint16_t, uint16_t length, const uint8_t *data) {
    listImageFolders();
    if (rxP1 == 1) {
        if (rxP2 == 0) {
            GUI_LOG("tInfo.uid = %s", payloadText(data, length, 0, 16).constData());
            GUI_LOG("Net Delete OK");
        } else {
            bool withRecord = rxP2 == 2;
            QByteArray uid = payloadText(data, length, INFO_UID, INFO_UID_LEN);
            if (withRecord && length < INFO_UID + INFO_UID_LEN) {
                GUI_LOG("deletion failure of %u bytes carries no user id", length);
                withRecord = false;
            }
            DialogForm *popup = new DialogForm(this, 5000);
            popup->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm));
            Pm::setText(popup->infoText, getScript("ListItem_FailedDeleted"));
            // Modal, but without a nested loop inside the reader: frames go on
            // being read while it is open.
            if (withRecord) {
                connect(popup, &QDialog::accepted, this, [this, uid] {
                    GUI_LOG("%s", uid.constData());
                    GUI_LOG("Algorithm DB error deletion failed ");
                    char id[16] = {0};
                    memcpy(id, uid.constData(), (size_t)qMin(16, uid.size()));
                    SendCommand(MQ_GUI_USER_DELETE, 0, 0, 16, id);
                });
            }
            popup->setModal(true);
            popup->show();
        }
        restRunningCount--;
    } else if (rxP1 == 5) {
        GUI_LOG("MQ_MGUI_USER_DELETE PASS???");
        restRunningCount--;
    } else {
        if (auto *s = activeAs<UserSearch_userInfo>("userSearch_InfoWindow"))
            s->ShowDeleteResult(rxP2);
        if (rxP2 == 0) {
            // A person deleted by the face daemon arrives as a whole info_s,
            // whose user id sits in the record's id field, not at its start.
            bool wholeRecord = rxP1 == 2 && length >= REC_INFO_SIZE;
            QByteArray uid = wholeRecord ? payloadText(data, length, INFO_UID, INFO_UID_LEN)
                                         : payloadText(data, length, 0, 16);
            GUI_LOG("%s", uid.constData());
            GUI_LOG("menu Delete OK");
            FR36_Parameter rec;
            rec.field[0] = "0";
            rec.field[1] = QString::fromLatin1(uid);
            RestClass::SendCommand(9, QVariant::fromValue(rec));
        }
    }
}

void MainWindow::onUserDeleteAll(uint16_t, uint16_t length, const uint8_t *data) {
    if (auto *s = registeredAs<UserGroupInfo>("userGroupInfoWindow")) {
        QByteArray b = padded(data, length, 4);
        s->ShowAllDeleteResult(rxP1, rxP2, b.data(), length);
    }
}

void MainWindow::onUserReqInfo(uint16_t, uint16_t length, const uint8_t *data) {
    {
        QMutexLocker lock(&menuMutex);
        memset(guiMenu + MENU_USER_COUNTERS, 0, REC_COUNTERS_SIZE);
        copyBounded(guiMenu + MENU_USER_COUNTERS, REC_COUNTERS_SIZE, reinterpret_cast<const char *>(data), length);
    }
    if (rxP1 == 1)
        return;
    QByteArray b = padded(data, length, REC_COUNTERS_SIZE);
    if (auto *s = activeAs<UserInfoUpload>("userInfo_uploadWindow"))
        s->GetUserCount(length, b.data());
    if (auto *s = activeAs<UserGroupInfo>("userGroupInfoWindow"))
        s->UpdateUserCount(b.data(), length);
}

void MainWindow::onUserUpload(uint16_t, uint16_t length, const uint8_t *data) {
    if (auto *s = activeAs<UserInfoUpload>("userInfo_uploadWindow")) {
        QByteArray b = padded(data, length, 0);
        s->ShowUserSendResult(rxP1, rxP2, b.data());
    }
}

void MainWindow::onUserChangeSave(uint16_t, uint16_t, const uint8_t *) {
    if (auto *s = activeAs<UserSearch_userInfo>("userSearch_InfoWindow"))
        s->ShowUserChangeResult(rxP1);
}

void MainWindow::onCardChange(uint16_t, uint16_t length, const uint8_t *data) {
    if (auto *s = activeAs<UserEnroll_CardTag>("userEnroll_cardTagWindow")) {
        QByteArray b = padded(data, length, 16);
        s->SetCardResult(rxP1, rxP2, b.data());
    }
}

void MainWindow::onSettingResult(uint16_t code, uint16_t, const uint8_t *) {
    switch (code) {
    case 2950:
        if (auto *s = activeAs<EnviFaceRecog>("enviFaceWindow"))
            s->setSettingResult(rxP1);
        break;
    case 2951:
        if (auto *s = activeAs<enviScreen>("enviScreenWindow"))
            s->SetSettingResult(rxP1);
        break;
    case 2954:
        if (auto *s = activeAs<enviSound>("enviSoundWindow"))
            s->SetSettingResult(rxP1);
        else if (auto *s = activeAs<EnviSound_RecogFail>("enviSound_RecogFail"))
            s->SetSettingResult(rxP1);
        else if (auto *s = activeAs<EnviSound_Alarm>("enviSound_Alarm"))
            s->SetSettingResult(rxP1);
        break;
    case 2957:
        if (auto *s = activeAs<SetupDefault>("setupDefaultWindow"))
            s->ShowResetResult(rxP1, rxP2);
        break;
    case 2981:
        if (auto *s = activeAs<SetupMenu>("setupMenuWindow"))
            s->SetSettingResult(rxP1);
        break;
    case 2982:
        if (auto *s = activeAs<SetupRegistModeForm>("setupRegistModeWindow"))
            s->SetSettingResult(rxP1);
        break;
    case 2984:
        if (auto *s = activeAs<workWindow>("workMenuWindow"))
            s->SetSettingResult(rxP1);
        if (auto *s = activeAs<FoodWindow>("foodMenuWindow"))
            s->SetSettingResult(rxP1);
        break;
    default:
        break;
    }
}

void MainWindow::onUsb(uint16_t code, uint16_t, const uint8_t *) {
    auto *s = activeAs<UsbMenu>("usbMenuWindow");
    if (!s)
        return;
    switch (code) {
    case 2960: s->UpdateUsbInfo(rxP1, rxP2); break;
    case 2962: s->ShowUsbGetResult(rxP1, rxP2); break;
    case 2963: s->ShowUsbSetResult(rxP1, rxP2); break;
    case 2964: s->ShowFwUpgrade(rxP1, rxP2); break;
    case 2966: s->ShowUsbProgress(rxP1, rxP2); break;
    case 2999: s->showPercent(rxP1, rxP2); break;
    default: break;
    }
}

void MainWindow::onHostInfo(uint16_t, uint16_t length, const uint8_t *data) {
    if (auto *s = activeAs<info_conWindow>("info_conWindow")) {
        QByteArray b = padded(data, length, 0);
        s->UpdateHostInfo(rxP1, length, b.data());
    }
}

void MainWindow::onUserInfo(uint16_t, uint16_t length, const uint8_t *data) {
    if (!activeIs("userSearch_faceWindow") && !activeIs("userSearch_cardWindow") &&
        !activeIs("userSearch_idWindow") && !activeIs("userSearch_InfoWindow"))
        return;
    auto *idScreen = registeredAs<UserSearch_ID>("userSearch_idWindow");
    uint8_t p1 = rxP1, p2 = rxP2;
    if (p2 == 0) {
        changeWindow("userSearch_InfoWindow");
        if (idScreen && idScreen->getUserSearch_ID_Flag()) {
            QThread::msleep(500);
            PlaySound(201);
        }
        if (auto *s = activeAs<UserSearch_userInfo>("userSearch_InfoWindow")) {
            QByteArray b = padded(data, length, REC_USER_SIZE);
            s->GetUserInfo(p1, p2, length, b.data());
        }
    } else {
        changeWindow("user_searchWindow");
        if (auto *s = activeAs<UserSearch>("user_searchWindow"))
            s->searchResult(p1, p2);
    }
    if (idScreen)
        idScreen->setUserSearch_ID_Flag(false);
}

void MainWindow::onUserLog(uint16_t, uint16_t length, const uint8_t *data) {
    if (auto *s = activeAs<Info_logList>("info_logListWindow")) {
        QByteArray b = padded(data, length, 4 + 30 * REC_LOGDATA_SIZE);
        s->ShowUserLogList(rxP1, rxP2, length, b.data());
    }
}

void MainWindow::onUserLogCount(uint16_t, uint16_t length, const uint8_t *data) {
    if (auto *s = registeredAs<Info_LogSearch>("info_logSearchWindow")) {
        QByteArray b = padded(data, length, 4);
        s->UpdateUserLogCount(length, b.data());
    }
}

void MainWindow::onNetworkTcp(uint16_t, uint16_t, const uint8_t *) {
    if (auto *s = activeAs<TCP_Window>("tcpIpWindow"))
        s->SetNetworkResult((char)rxP1, (char)rxP2);
    else if (auto *s = activeAs<Cloud_Window>("cloudWindow"))
        s->showPopup(rxP2 == 0 ? 0 : 1, 3); // p2 1: not saved
    else if ((rxP1 == 3 || rxP1 == 4) && rxP2 != 0)
        ShowPopup(2, 3);
}

void MainWindow::onNetworkDdns(uint16_t, uint16_t, const uint8_t *) {
    if (auto *s = activeAs<ddns_window>("ddnsWindow"))
        s->SetDDNSResult((char)rxP1, (char)rxP2);
}

void MainWindow::onNetSwTest(uint16_t, uint16_t, const uint8_t *) {
    if (auto *s = activeAs<NetworkMenuForm>("networkMenuWindow"))
        s->GetTestResult(rxP1, (rxP1 == 2 && rxP2 == 1) ? 5 : rxP2);
}

void MainWindow::onNetFwUpgrade(uint16_t, uint16_t, const uint8_t *) {
    GUI_LOG("[%s,%s,%d] MQ_MGUI_NET_FWUPGRADE ", __FILE__, __func__, __LINE__);
    if (rxP1 == 0)
        firmwareAskedAt.invalidate(); // the downloads refused or busy: a new request may come
    if (rxP1 == 1) {
        if (rxP2 != 1 && rxP2 != 2)
            return;
        DialogForm *popup = new DialogForm(this, 5000);
        if (rxP2 == 1) {
            popup->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm));
            Pm::setText(popup->infoText, getScript("Dialog_NowFinalVersion"));
        } else {
            popup->setButtonType(DialogForm::ButtonConfirm | DialogForm::ButtonCancel);
            Pm::setText(popup->infoText, getScript("Dialog_RunUpgradeAnswer"));
            connect(popup, &QDialog::accepted, this, [this] { SendCommand(MQ_GUI_NET_FWUPGRADE, 3, 0, 0, nullptr); });
        }
        popup->setModal(true);
        popup->show();
    } else if (rxP1 == 2) {
        changeWindow("upgradingWindow");
        setChangeWindowFlag(false);
    } else if (rxP1 == 0 && rxP2 == 1) {
        showPopupFormText("ListItem_FwUpgradeFailed", 3);
    }
}

void MainWindow::onFaceBox(uint16_t, uint16_t length, const uint8_t *data) {
    if (length < 16)
        GUI_LOG("face box of %u bytes", length);
    QByteArray b = padded(data, length, REC_TRESULT_SIZE);
    const uint8_t *r = reinterpret_cast<const uint8_t *>(b.constData());
    // Any 32-bit values may arrive: the corners are worked out wide and kept
    // well inside what a widget geometry (and QRect's own width) can hold.
    int64_t x = readI32(r), y = readI32(r + 4), w = readI32(r + 8), h = readI32(r + 12);
    if (guiMenu[MENU_BOX_SHIFT] != 0)
        x += (int64_t)((double)w * 0.02);
    auto coord = [](int64_t v) { return (int)std::clamp<int64_t>(v, -32768, 32767); };
    QRect box(QPoint(coord(x), coord(y)), QPoint(coord(x + w - 1), coord(y + h - 1)));
    if (auto *s = activeAs<LiveView>("liveWindow")) {
        s->setTrackingBox(rxP1, rxP2, box);
        s->setLiveShowTimerReset();
    }
    if (auto *s = activeAs<UserEnroll_Face>("userEnroll_FaceWindow"))
        s->setTrackingBox(box);
}

void MainWindow::onFaceEnroll(uint16_t, uint16_t length, const uint8_t *data) {
    auto *s = activeAs<UserEnroll_Face>("userEnroll_FaceWindow");
    if (!s)
        return;
    if (rxP1 == 0) {
        s->enrollPercent(rxP2);
        return;
    }
    if (rxP2 != 0)
        s->enrollPercent(rxP2);
    QByteArray b = padded(data, length, REC_TRESULT_SIZE);
    s->enrollResult(rxP1, length, b.data());
}

void MainWindow::onAuthResult(uint16_t, uint16_t length, const uint8_t *data) {
    if (length < REC_INFO_SIZE)
        GUI_LOG("authentication record of %u bytes", length);
    QByteArray b = padded(data, length, REC_INFO_SIZE);
    const uint8_t *rec = reinterpret_cast<const uint8_t *>(b.constData());
    int32_t kind = readI32(rec + INFO_KIND);
    // The texts go into rich-text labels: a stray '<' in a name stays a letter.
    QString uid = QString::fromLatin1(fieldBytes(rec, INFO_UID, INFO_UID_LEN)).toHtmlEscaped();
    QString photo = QString::fromLatin1(fieldBytes(rec, INFO_PHOTO, INFO_PHOTO_LEN));
    QString name = QString::fromUtf8(fieldBytes(rec, INFO_NAME, INFO_NAME_LEN)).toHtmlEscaped();
    int menu = kind == 1 ? 0 : 1;
    int thumbMode = guiMenu[MENU_THUMBNAIL] == 3 ? -1 : 1;

    copyBounded(lastAuth, REC_INFO_SIZE, reinterpret_cast<const char *>(data), length);
    QString entry = activeWindow ? activeWindow->getTitle() : QString();
    auto *r = registeredAs<RecognizeWindow>("recognizeWindow");
    if (!r)
        return;
    if (activeIs("recognizeWindow")) {
        r->setThumbnail(thumbMode, photo);
        r->selectMenu(menu);
        r->setUserID(uid);
        r->showPage();
    }
    if (auto *live = activeAs<LiveView>("liveWindow"))
        live->setLiveShowTimerReset();
    if (entry == "stayWindow" || entry == "liveWindow" || entry == "inputSubWindow") {
        if (rxP2 == 1) {
            r->setUserID(uid);
            r->setThumbnail(-1, "/ktr1/image/card_thumbnail.png");
            r->showPage();
            changeWindow("recognizeWindow");
        } else if (rxP2 == 2) {
            r->setUserID(uid + "<br>" + name);
            r->selectMenu(menu);
            r->setThumbnail(thumbMode, photo);
            memset(lastAuth + INFO_UID, 0, INFO_UID_LEN);
            changeWindow("recognizeWindow");
        }
    }
    if (activeIs("recognizeWindow"))
        r->selectMenu(menu);
}

void MainWindow::onDetect(uint16_t, uint16_t, const uint8_t *) {
    if (rxP1 == 0)
        return;
    if (activeIs("stayWindow")) {
        SendCommand(MQ_GUI_LED_ONOFF, 1, 0);
        SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 0);
    } else if (auto *live = activeAs<LiveView>("liveWindow")) {
        live->setLiveShowTimerReset();
    }
}

// Base64 of a photo file, empty (with the line of the system) when it cannot
// be opened.
static QString photoBase64(const QString &boardFile) {
    QFile f(boardPath(boardFile));
    if (!f.open(QIODevice::ReadOnly)) {
        GUI_LOG("Thumb File Open Error : %s", qPrintable(boardFile));
        return QString();
    }
    return QString::fromLatin1(f.readAll().toBase64());
}

void MainWindow::onAuthFail(uint16_t, uint16_t length, const uint8_t *data) {
    checkingForUnsentData();
    if (guiMenu[MENU_REST] == 1) {
        copyBounded(lastAuth, REC_INFO_SIZE, reinterpret_cast<const char *>(data), length);
        QString photo = photoBase64("/home/failface.jpg");
        if (!photo.isEmpty()) {
            FR21_Parameter rec;
            rec.field[0] = "1";
            rec.field[1] = "0";
            rec.field[2] = QString::number(guiMenu[MENU_DEVICE_MODE]);
            rec.field[3] = "0";
            QDateTime now = boardNow();
            rec.field[4] = now.toString("yy/MM/dd") + " " + now.toString("HH:mm:ss");
            rec.field[9] = "0";
            rec.field[11] = photo;
            rec.rowNumber = -1;
            RestClass::SendCommand(3, QVariant::fromValue(rec));
        }
    }
    if (rxP1 == 2) {
        DialogForm *popup = new DialogForm(this, 10000);
        popup->setDisableBackground(true);
        popup->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm));
        Pm::setText(popup->infoText, getScript("Dialog_UnregisteredUser"));
        popup->show();
        popup->raise();
    }
    if (auto *live = activeAs<LiveView>("liveWindow"))
        live->setLiveShowTimerReset();
}

void MainWindow::onCardUnknown(uint16_t, uint16_t, const uint8_t *) { checkingForUnsentData(); }

void MainWindow::onFaceCheck(uint16_t, uint16_t, const uint8_t *) {
    if (!activeWindow)
        return;
    if (rxP2 == 1)
        setState1N1(1);
    if (auto *s = activeAs<InputSub>("inputSubWindow"))
        s->getResult(rxP1);
    else
        SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 0);
}

void MainWindow::onSetupFlag(uint16_t, uint16_t, const uint8_t *) {
    if (getWindow("stayWindow"))
        systemLockStatus = rxP1 == 1 ? 2 : 0;
}

void MainWindow::onMemoryFlag(uint16_t, uint16_t, const uint8_t *) {
    if (getWindow("stayWindow"))
        memoryLockStatus = rxP1 == 1 ? 1 : 0;
}

void MainWindow::onCameraOn(uint16_t, uint16_t, const uint8_t *) {
    if (activeIs("stayWindow") || activeIs("liveWindow") || activeIs("inputSubWindow")) {
        QThread::msleep(100);
        changeWindow("liveWindow");
    } else if (activeIs("user_searchWindow")) {
        QThread::msleep(300);
        changeWindow("userSearch_faceWindow");
    } else if (rxP1 == 1) {
        changeWindow("userEnroll_FaceWindow");
    }
}

void MainWindow::onFaceUnknown(uint16_t, uint16_t length, const uint8_t *data) {
    if (guiMenu[MENU_REST] != 1)
        return;
    copyBounded(lastAuth, REC_INFO_SIZE, reinterpret_cast<const char *>(data), length);
    QString name = QString::fromLatin1(payloadText(data, length, INFO_PHOTO, INFO_PHOTO_LEN));
    // The photo name comes from the peer: it names a file of the folder, no
    // other path.
    if (name.isEmpty() || name.contains('/') || name == "." || name == "..") {
        GUI_LOG("unknown-face photo name refused: %s", qPrintable(name));
        return;
    }
    QString photo = photoBase64("/mnt/data/temp/" + name);
    if (photo.isEmpty())
        return;
    FR51_Parameter rec;
    rec.field[0] = photo;
    RestClass::SendCommand(13, QVariant::fromValue(rec));
}

void MainWindow::onUserCount(uint16_t, uint16_t length, const uint8_t *data) {
    QByteArray b = padded(data, length, 2);
    if (auto *s = activeAs<UserEnroll_Qualification>("userEnroll_qualWindow"))
        s->autoId(length, b.data());
    if (auto *s = activeAs<LiveView>("liveWindow"))
        s->autoId(length, b.data());
}

void MainWindow::onNewUserCount(uint16_t, uint16_t length, const uint8_t *data) {
    int32_t n = payloadWord(data, length);
    GUI_LOG("newuser_count = %d ", n);
    if (n > 0)
        SendCommand(MQ_GUI_NET_GET_NEW_USER, 0, 0);
}

void MainWindow::onNewLogCount(uint16_t, uint16_t length, const uint8_t *data) {
    int32_t n = payloadWord(data, length);
    GUI_LOG(" newlog_count = %d ", n);
    if (n > 0)
        SendCommand(MQ_GUI_NET_GET_NEW_LOG, 0, 0);
    else
        GUI_LOG(" No log count ");
}

void MainWindow::onNewUser(uint16_t, uint16_t length, const uint8_t *data) {
    QByteArray b = padded(data, length, REC_INFO_SIZE);
    sendUserEnrollData(b.constData(), length);
}

void MainWindow::onNewLog(uint16_t, uint16_t length, const uint8_t *data) {
    GUI_LOG("MQ_MGUI_GET_NEW_LOG");
    QByteArray b = padded(data, length, REC_LOGDATA_SIZE);
    sendUserInoutData(b.constData(), length);
}

void MainWindow::onLogEvent(uint16_t, uint16_t, const uint8_t *) { checkingForUnsentData(); }

void MainWindow::onNetUserDeleteAll(uint16_t, uint16_t length, const uint8_t *data) {
    const char *key = nullptr;
    if (rxP1 != 0) {
        key = "ListItem_FailedDeleted";
    } else {
        static const char *keys[] = {"ListItem_AllRegularUsersDeleted", "ListItem_AllAdminUsersDeleted",
                                     "ListItem_AllAccessUsersDeleted", "ListItem_AllUsersDeleted",
                                     "ListItem_AllFaceUsersDeleted"};
        int32_t kind = payloadWord(data, length);
        if (kind >= 0 && kind < 5)
            key = keys[kind];
        else
            GUI_LOG("deletion class %d has no text", kind);
    }
    if (key)
        showPopupFormText(key, 3);
}

void MainWindow::onModeError(uint16_t, uint16_t length, const uint8_t *data) {
    systemErrorBits = (uint32_t)payloadWord(data, length);
    selfCheckTimer->start(1);
}

void MainWindow::onModeError2(uint16_t, uint16_t, const uint8_t *) {
    notice6002P1 = rxP1;
    notice6002P2 = rxP2;
}

void MainWindow::onFactory(uint16_t code, uint16_t length, const uint8_t *data) {
    uint8_t p1 = rxP1, p2 = rxP2;
    switch (code) {
    case 4009:
        if (auto *s = registeredAs<f_soundTest>("f_soundTestWindow"); s && p1 == 3)
            s->showPlayedNumber(p2);
        break;
    case 4013:
        // The LED setting again (colour side), never the relay's.
        if (auto *s = registeredAs<f_ledTest>("f_ledTestWindow"); s && p1 == 2)
            SendCommand(MQ_GUI_FACTORY_STATE_LED, 3, (uint8_t)s->colorSide());
        break;
    case 4015:
        if (auto *s = registeredAs<f_ioTest>("f_ioTestWindow"); s && p1 == 2)
            SendCommand(MQ_GUI_FACTORY_IO_RELAY, 3, (uint8_t)s->relaySide());
        break;
    case 4017:
        if (auto *s = registeredAs<f_ioTest>("f_ioTestWindow"); s && p1 == 3)
            s->showExitButton(p2);
        break;
    case 4019:
        if (auto *s = registeredAs<f_ioTest>("f_ioTestWindow"); s && p1 == 3)
            s->showTamper(p2);
        break;
    case 4021:
        if (auto *s = registeredAs<f_ioTest>("f_ioTestWindow"); s && p1 == 3)
            s->showTof(p2, QString::fromLatin1(payloadText(data, length, 0, length)));
        break;
    case 4023:
        if (auto *s = registeredAs<f_lightTest>("f_lightTestWindow"); s && p1 == 3)
            s->showLevel(p2);
        break;
    case 4025:
    case 4027:
        if (auto *s = registeredAs<f_ioTest>("f_ioTestWindow"); s && p1 == 3)
            s->showRs422(p2);
        break;
    case 4028:
        (void)getWindow("f_camTestWindow");
        break;
    case 4032:
        (void)getWindow("f_verTestWindow");
        break;
    case 4034:
        if (auto *s = registeredAs<f_rtcTest>("f_rtcTestWindow"); s && p1 == 3)
            s->showTime(boardNow());
        break;
    case 4036:
        if (auto *s = registeredAs<f_macRegTest>("f_macRegTestWindow"); s && p1 == 3) {
            if (length < 6) {
                GUI_LOG("MAC of %u bytes", length);
                break;
            }
            s->showMac(data);
        }
        break;
    case 4038:
    case 4040:
    case 4042:
        if (auto *s = registeredAs<f_memoryTest>("f_memoryTestWindow"); s && p1 == 3) {
            QString text = p2 != 0 ? "Success" : "Fail";
            if (code == 4038)
                s->setEmmcLabel(text);
            else if (code == 4040)
                s->setSDCardLabel(text);
            else
                s->setUSBLabel(text);
        }
        break;
    default:
        break;
    }
}

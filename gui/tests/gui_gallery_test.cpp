// The gallery: every registered screen in both languages, and every widget of
// the kit in a typical state, saved as PNG files for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <map>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <QVBoxLayout>

#include "combobox.h"
#include "dialogform.h"
#include "usbuploadfileselecter.h"
#include "userinfoupload.h"
#include <QComboBox>
#include "depth3_button.h"
#include "guitest.h"
#include "mainbutton.h"
#include "menubutton.h"
#include "menubuttondepth2.h"
#include "menubuttondepth3.h"
#include "menubuttondepth3a.h"
#include "plusminusbutton.h"
#include "pmapi.h"
#include "scrollmenuform.h"
#include "testsupport.h"
#include "textedit.h"
#include "togglebutton.h"
#include "topdepth_2depth.h"
#include "topdepth_3depth.h"
#include "touchhexkeyform.h"
#include "touchkeyform.h"

using gt::FakeMain;

namespace {

class GalleryBase {
  protected:
    void start() {
        gt::app();
        tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
        peerUp = peer.listen();
        mw = new MainWindow;
        mw->windows();
        mw->show();
        gt::waitUntil([&] { return mw->isLinkUp(); }, 8000);
        // A configured terminal as term_main's first snapshot leaves it.
        uint8_t menu[GuiRec::REC_MENU_SIZE] = {0};
        menu[GuiRec::MENU_CONFIGURED] = 1;
        menu[110] = 2;  // a face photo mode the face settings offer (their choices start at 2)
        mw->SetGuiMenu(menu);
        mw->changeLanguage(0);
    }
    tt::Board board;
    FakeMain peer;
    bool peerUp = false;
    MainWindow *mw = nullptr;
};

// The screens in a few shards, so the gallery runs in parallel and takes in
// every screen that is registered, also those added later.
const int kShards = 6;

class GuiGallery : public GalleryBase, public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { start(); }
    void TearDown() override { delete mw; }
};

TEST_P(GuiGallery, EveryScreenInBothLanguages) {
    ASSERT_TRUE(peerUp);
    QStringList titles;
    for (WindowForm *w : mw->windows())
        titles << w->getTitle();
    ASSERT_FALSE(titles.isEmpty());
    // Screens a person meets only as another hands them over: shown so.
    const std::map<QString, std::function<void()>> handedOver = {
        {"usbUploadFileSelector",
         [&] {
             // The USB menu names the import and the stick holds exports.
             for (const char *d : {"/mnt/usb/KTR01/envi240305_090500", "/mnt/usb/KTR01/envi240412_181000"})
                 QDir().mkpath(QString::fromStdString(board.path(d)));
             qobject_cast<UsbUploadFileSelecter *>(mw->getWindow("usbUploadFileSelector"))->setCaller("envi_upload");
         }},
        {"recognizeWindow",
         [&] {
             // term_main's grant of a face seen on the live view: the
             // user's id and name.
             mw->changeWindow("liveWindow");
             QByteArray auth(140, '\0');
             auth[0] = 1;
             auth.replace(26, 4, "1001");
             auth.replace(122, 12, "Hong Gildong");
             peer.send(gt::frame(3010, 0, 2, auth));
             ASSERT_TRUE(peer.sync(mw));
             ASSERT_EQ(mw->getActivateWindowForm()->getTitle(), "recognizeWindow");
         }},
    };
    for (int i = GetParam(); i < titles.size(); i += kShards) {
        SCOPED_TRACE(qPrintable(titles[i]));
        auto prepare = handedOver.find(titles[i]);
        QStringList shots = gt::gallery(mw, titles[i], prepare == handedOver.end() ? nullptr : prepare->second);
        ASSERT_EQ(shots.size(), 2);
        for (const QString &path : shots) {
            QImage image(path);
            EXPECT_EQ(image.size(), QSize(480, 800)) << qPrintable(path);
        }
        EXPECT_TRUE(shots[1].endsWith("/en/" + titles[i] + ".png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, GuiGallery, ::testing::Range(0, kShards));

// Screens in the states a person fills them to: the assertions of the gallery
// hold there too.
class GuiGalleryFilled : public GalleryBase, public ::testing::Test {
  protected:
    void SetUp() override { start(); }
    void TearDown() override { delete mw; }
};

TEST_F(GuiGalleryFilled, TheLongestAdministratorPasswordShowsEveryDot) {
    ASSERT_TRUE(peerUp);
    QLineEdit *field = nullptr;
    QStringList shots = gt::gallery(mw, "InputAdminPassword", [&] {
        field = mw->getWindow("InputAdminPassword")->findChild<QLineEdit *>("uid");
        ASSERT_NE(field, nullptr);
        field->setText("1234567890");
    }, "InputAdminPassword_10digits");
    ASSERT_EQ(shots.size(), 2);
    EXPECT_EQ(field->displayText().size(), 10);
}

// Every choice of every list of every screen, as the box shows it chosen.
TEST_F(GuiGalleryFilled, EveryChoiceOfEveryListFitsItsBox) {
    ASSERT_TRUE(peerUp);
    QStringList titles;
    for (WindowForm *w : mw->windows())
        titles << w->getTitle();
    int boxes = 0;
    for (int language : {0, 1}) {
        mw->changeLanguage(language);
        for (const QString &title : titles) {
            if (title == "bootWindow" || title == "upgradingWindow")
                continue;  // screens that leave by themselves or lock the switch
            mw->changeWindow(title == "stayWindow" ? "ktrMenuWindow" : "stayWindow");
            mw->changeWindow(title);
            gt::pump(20);
            for (QComboBox *box : mw->getWindow(title)->findChildren<QComboBox *>()) {
                if (!box->isVisible())
                    continue;  // in a row the screen does not offer
                int chosen = box->currentIndex();
                QSignalBlocker quiet(box);
                boxes++;
                for (int i = 0; i < box->count(); i++) {
                    box->setCurrentIndex(i);
                    QStyleOptionComboBox opt;
                    opt.initFrom(box);
                    opt.currentText = box->currentText();
                    QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                               QStyle::SC_ComboBoxEditField, box);
                    EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(box->currentText()), field.width())
                        << qPrintable(title) << "/" << qPrintable(box->objectName()) << ": "
                        << qPrintable(box->currentText());
                }
                box->setCurrentIndex(chosen);
            }
        }
    }
    EXPECT_GT(boxes, 10);
    mw->changeLanguage(0);
}

// A screen met again shows its keypad again: its field, hidden with the
// screen, gives the focus back.
TEST_F(GuiGalleryFilled, TheKeypadComesBackOnEveryVisit) {
    ASSERT_TRUE(peerUp);
    for (int visit = 0; visit < 3; visit++) {
        SCOPED_TRACE(visit);
        mw->changeWindow("stayWindow");
        gt::readyForShot(mw);
        EXPECT_FALSE(mw->getTouchKey()->isVisible());
        mw->changeWindow("InputAdminPassword");
        EXPECT_TRUE(gt::waitUntil([&] { return mw->getTouchKey()->isVisible(); }, 2000));
    }
}

// Each kind of fault the gallery's check names, planted once on a screen
// that is clean without it.
TEST_F(GuiGalleryFilled, TheCheckNamesEachKindOfPlantedFault) {
    ASSERT_TRUE(peerUp);
    WindowForm *screen = mw->getWindow("setupMenuWindow");
    ASSERT_NE(screen, nullptr);
    QWidget *bar = screen->findChild<QWidget *>("bar");
    ASSERT_NE(bar, nullptr);
    QLabel *title = bar->findChild<QLabel *>("label");
    if (!title)
        title = bar->findChild<QLabel *>("title");
    ASSERT_NE(title, nullptr);
    const QString english = gt::uiTextFiles().value(1).value("Dialog_ButtonCancel");
    ASSERT_FALSE(english.isEmpty());
    struct Plant {
        const char *kind;
        std::function<std::function<void()>()> plant;  // plants, returns the undo
        const char *named;
    };
    auto retitle = [&](const QString &text) {
        return [&, text]() -> std::function<void()> {
            QString was = title->text();
            title->setText(text);
            return [&, was] { title->setText(was); };
        };
    };
    auto popup = [&](const QString &text, bool flush) {
        return [&, text, flush]() -> std::function<void()> {
            auto *d = new DialogForm(mw, 0);
            d->setInfoText(text);
            if (flush)
                d->findChild<QWidget *>("infoWidget")->layout()->setContentsMargins(0, 30, 0, 30);
            d->show();
            return [d] { delete d; };
        };
    };
    // A line as wide as the popup (a long number does not wrap).
    const QString longLine = QString("0123456789").repeated(4);
    std::vector<Plant> plants = {
        {"a title bar without its text", retitle(""), "a title bar without its text"},
        {"an open popup without a text", popup("", false), "an open popup without a text"},
        {"a message on the popup's frame", popup(longLine, true), "touches its popup's frame"},
        {"a text under another widget",
         [&]() -> std::function<void()> {
             auto *cover = new QLabel(bar);
             cover->setStyleSheet("background : #303030;");
             cover->setGeometry(QRect(title->mapTo(bar, QPoint(0, 0)), QSize(40, title->height())));
             cover->show();
             return [cover] { delete cover; };
         },
         "lies under"},
        {"a text of the other language", retitle(english), "is a text of another language"},
        {"a designer's placeholder", retitle("TextLabel"), "placeholder \"TextLabel\""},
        {"an unfilled placeholder", retitle("%1 users"), "placeholder \"%1 users\""},
    };
    mw->changeWindow("stayWindow");
    mw->changeWindow("setupMenuWindow");
    gt::readyForShot(mw);
    ASSERT_EQ(gt::screenFaults(mw), QStringList());
    for (const Plant &p : plants) {
        SCOPED_TRACE(p.kind);
        std::function<void()> undo = p.plant();
        gt::readyForShot(mw);
        QStringList faults = gt::screenFaults(mw);
        EXPECT_EQ(faults.filter(p.named).size(), 1) << qPrintable(faults.join("\n"));
        undo();
        gt::readyForShot(mw);
        EXPECT_EQ(gt::screenFaults(mw), QStringList());
    }
}

// What a PC's X window shows of a popup (its window is drawn opaque there):
// the screen under it, dimmed, not a black page.
TEST_F(GuiGalleryFilled, APopupInAPcWindowShowsTheScreenDimmedUnderIt) {
    ASSERT_TRUE(peerUp);
    mw->changeWindow("ktrMenuWindow");
    gt::pump(50);
    QImage screen = mw->grab().toImage();
    DialogForm *popup = new DialogForm(mw, 0);
    popup->setInfoText(mw->getScript("Dialog_ButtonConfirm").script);
    popup->setButtonType(DialogForm::ButtonConfirm);
    popup->coverWith(mw);
    popup->show();
    gt::pump(50);
    QImage shot = popup->grab().toImage();
    shot.save(QString(GUI_SHOT_DIR) + "/popup_in_a_pc_window.png");
    // A row title's white, dimmed, at the same place under the frame's top.
    QPoint title(40, 230);
    ASSERT_GT(qGray(screen.pixel(title)), 200);
    int under = qGray(shot.pixel(5, 5)), row = 0;
    for (int x = 25; x < 200; x++)
        row = qMax(row, qGray(shot.pixel(x, 232)));
    EXPECT_LT(under, 40);
    EXPECT_GT(row, 80);
    EXPECT_LT(row, 200);
    delete popup;
}

// The shared popup ("Saved" and its kin) looks as every popup of the kit:
// the screen shows through around its panel, dimmed, not hidden; on a PC's
// X window it paints the dimmed screen itself.
TEST_F(GuiGalleryFilled, TheSharedPopupDimsTheScreenAsEveryPopupDoes) {
    ASSERT_TRUE(peerUp);
    mw->changeWindow("ktrMenuWindow");
    gt::readyForShot(mw);
    QImage screen = mw->grab().toImage();
    QPoint title(40, 230);  // a row title's white, above the panel
    ASSERT_GT(qGray(screen.pixel(title)), 200);
    DialogForm *shared = mw->getPopupForm();
    DialogForm *own = new DialogForm(mw, 0);
    for (DialogForm *popup : {shared, own}) {
        Pm::setText(popup->infoText, mw->getScript("Dialog_SaveComplate"));
        popup->show();
        gt::readyForShot(mw);
        QImage shot(gt::screenshot(mw, popup == shared ? "popup_shared_over_menu" : "popup_own_over_menu"));
        int seen = qGray(shot.pixel(title));
        EXPECT_GT(seen, 80) << (popup == shared ? "shared" : "own");
        EXPECT_LT(seen, 200) << (popup == shared ? "shared" : "own");
        // In a PC window the same look, painted from a picture of the screen.
        popup->coverWith(mw);
        QImage pc = popup->grab().toImage();
        EXPECT_GT(qGray(pc.pixel(title)), 80);
        EXPECT_LT(qGray(pc.pixel(title)), 200);
        popup->hide();
    }
    delete own;
}

// The upload screen's own messages: each fits its popup.
TEST_F(GuiGalleryFilled, TheUploadScreensMessagesFitTheirPopup) {
    ASSERT_TRUE(peerUp);
    auto *upload = qobject_cast<UserInfoUpload *>(mw->getWindow("userInfo_uploadWindow"));
    ASSERT_NE(upload, nullptr);
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(gt::gallery(mw, "userInfo_uploadWindow", [&] { upload->ShowPopup(kind); },
                              QString("userInfo_uploadWindow_popup%1").arg(kind))
                      .size(),
                  2);
        upload->PopupTimeout();
    }
}

// Every message a popup can carry, in both languages, fits the popup's frame.
TEST_F(GuiGalleryFilled, EveryPopupMessageFitsItsFrame) {
    ASSERT_TRUE(peerUp);
    int messages = 0;
    for (int language : {0, 1}) {
        mw->changeLanguage(language);
        QFile file(QString::fromStdString(board.path(language ? "/ktr1/script/en.json" : "/ktr1/script/ko.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject scripts = QJsonDocument::fromJson(file.readAll()).object().value("Scripts").toObject();
        for (const QString &key : scripts.keys()) {
            if (!key.startsWith("ListItem_") && !key.startsWith("Dialog_"))
                continue;
            DialogForm *popup = new DialogForm(mw, 0);
            QString text = mw->getScript(key).script;
            text.replace(QRegularExpression("%[0-9]"), "100");
            popup->setInfoText(text);
            popup->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm | DialogForm::ButtonCancel));
            popup->show();
            QCoreApplication::processEvents();
            messages++;
            for (const QString &fault : gt::screenFaults(mw))
                if (fault.contains("infoText"))
                    ADD_FAILURE() << qPrintable(key) << ": " << qPrintable(fault);
            // The message keeps clear of the frame's border.
            QWidget *frame = popup->findChild<QWidget *>("dialogForm");
            QRect inFrame(popup->infoText->mapTo(frame, QPoint(0, 0)), popup->infoText->size());
            QTextDocument doc;
            doc.setDefaultFont(popup->infoText->font());
            doc.setDocumentMargin(0);
            doc.setHtml(popup->infoText->text());
            doc.setTextWidth(inFrame.width());
            int textTop = inFrame.top() + (inFrame.height() - (int)doc.size().height()) / 2;
            EXPECT_GE(textTop, 12) << qPrintable(key) << " (" << language << "): " << qPrintable(doc.toPlainText());
            if (key == "ListItem_UserDataImportedUSB" || textTop < 12)
                gt::screenshot(mw, QString(language ? "en/" : "") + "popup_" + key);
            delete popup;
        }
    }
    EXPECT_GT(messages, 100);
    mw->changeLanguage(0);
}

class GuiGalleryWidgets : public GalleryBase, public ::testing::Test {
  protected:
    void SetUp() override {
        start();
        host = new QWidget(mw);
        host->setObjectName("host");
        host->setGeometry(0, 0, 480, 800);
        host->setStyleSheet("#host{background : #000000;} .QLabel{color : #ffffff;}");
        host->setAttribute(Qt::WA_StyledBackground, true);
        host->show();
        host->raise();
    }
    void TearDown() override { delete mw; }
    // Saves what w shows over the host's dark ground as widget_<name>.png.
    void save(QWidget *w, const char *name) {
        w->show();
        gt::pump(60);
        QString path = QString(GUI_SHOT_DIR) + "/widget_" + name + ".png";
        QDir().mkpath(GUI_SHOT_DIR);
        QWidget *ground = host->isAncestorOf(w) ? host : w->window();
        QRect r(w->mapTo(ground, QPoint(0, 0)), w->size());
        EXPECT_TRUE(ground->grab(r).save(path, "PNG")) << name;
        EXPECT_FALSE(QImage(path).isNull()) << name;
        // Out of the way of the next one, which takes the same place.
        if (ground == host)
            w->hide();
    }
    QFont font(int px) {
        QFont f("Noto Sans CJK KR");
        f.setPixelSize(px);
        return f;
    }
    QString text(const char *key) { return mw->getScript(key).script; }
    QWidget *host = nullptr;
};

TEST_F(GuiGalleryWidgets, EveryWidgetClass) {
    WidgetButton *area = new WidgetButton(host);
    area->setGeometry(0, 0, 240, 120);
    QLabel *areaText = new QLabel(text("Dialog_ButtonConfirm"), area);
    areaText->setGeometry(0, 0, 240, 120);
    areaText->setAlignment(Qt::AlignCenter);
    areaText->setFont(font(26));
    areaText->setStyleSheet("border : 2px solid #5b7b8b; border-radius : 15px; color : #ffffff;");
    save(area, "WidgetButton");

    MenuButton *menu = new MenuButton(host);
    menu->title->setFont(font(26));
    ToggleButton *toggle = new ToggleButton;
    toggle->setLeftText("OFF");
    toggle->setRightText("ON");
    toggle->setPressedButton(1);
    menu->addCustomWidget(toggle);
    save(menu, "MenuButton");

    MainButton *main = new MainButton(host);
    main->setTitle(text("Dialog_ButtonConfirm"));
    main->setTitleFont(font(26));
    main->setNormalStyleSheet("#body{border : 2px solid #5b7b8b; border-radius : 15px;} .QLabel{color : #ffffff;}");
    main->setNormalIcon("/ktr1/image/plus_icon.png");
    save(main, "MainButton");

    MenuButtonDepth2 *row2 = new MenuButtonDepth2(host);
    row2->setTitle(text("Dialog_ButtonConfirm"));
    row2->setTitleFont(font(26));
    row2->setTitleStyleSheet("color : #ffffff;");
    row2->setVisibleArrowIcon(true);
    row2->setHeight(108);
    save(row2, "MenuButtonDepth2");

    MenuButtonDepth3 *row3 = new MenuButtonDepth3(host);
    row3->setTitle(text("Dialog_ButtonCancel"));
    row3->setTitleFont(font(26));
    row3->setTitleStyleSheet("color : #ffffff;");
    ToggleButton *toggle3 = new ToggleButton;
    toggle3->setLeftText("OFF");
    toggle3->setRightText("ON");
    row3->addCustomWidget(toggle3);
    save(row3, "MenuButtonDepth3");

    MenuButtonDepth3a *row3a = new MenuButtonDepth3a(host);
    row3a->title->setFont(font(26));
    row3a->title->setText("1001  Kim");
    save(row3a, "MenuButtonDepth3a");

    save(new Depth3_Button(host), "Depth3_Button");

    TopMenu *top = new TopMenu(host);
    top->setLeftButtonVisible(true);
    top->setLeftButtonImage("/ktr1/image/left_arrow.png");
    top->showTime();
    save(top, "TopMenu");

    TopDepth_2depth *two = new TopDepth_2depth(host);
    two->setTitle(text("Dialog_ButtonConfirm"));
    two->setTitleFont(font(28));
    two->setBtnTitle(text("Dialog_ButtonCancel"));
    two->setBtnTitleFont(font(24));
    two->setBtnVisible(true);
    save(two, "TopDepth_2depth");

    TopDepth_3depth *three = new TopDepth_3depth(host);
    three->setTitle(text("Dialog_ButtonConfirm"));
    three->setTitleFont(font(28));
    three->setIcon_1Title(text("Dialog_ButtonCancel"));
    three->setIcon_2Title(text("Dialog_ButtonConfirm"));
    three->setIcon_1Font(font(24));
    three->setIcon_2Font(font(24));
    save(three, "TopDepth_3depth");


    TextEdit *field = new TextEdit(host);
    field->setGeometry(0, 0, 440, 60);
    field->setText("192.168.0.10");
    save(field, "TextEdit");

    ComboBox *box = new ComboBox(host);
    box->setGeometry(0, 0, 212, 60);
    box->addItems({"1", "2", "3"});
    save(box, "ComboBox");

    TouchHexKeyForm *hex = new TouchHexKeyForm(host);
    save(hex, "TouchHexKeyForm");

    ScrollMenuForm *scroll = new ScrollMenuForm(host);
    scroll->setGeometry(0, 0, 480, 600);
    QVBoxLayout *rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < 7; i++) {
        MenuButtonDepth2 *r = new MenuButtonDepth2;
        r->setTitle(QString("%1 %2").arg(text("Dialog_ButtonConfirm")).arg(i + 1));
        r->setTitleFont(font(26));
        r->setTitleStyleSheet("color : #ffffff;");
        r->setVisibleArrowIcon(true);
        r->setHeight(108);
        rows->addWidget(r);
    }
    scroll->setMenuLayout(rows);
    save(scroll, "ScrollMenuForm");

    PlusMinusButton *stepper = new PlusMinusButton(host);
    stepper->setScriptForm(mw->getScript("Arg_PlusMinusDecoPercent"));
    stepper->setVal(50);
    save(stepper, "PlusMinusButton");

    mw->showTouchKey();
    save(mw->getTouchKey(), "TouchKeyForm");
    mw->getTouchKey()->setKeyType(TouchKeyForm::KEY_LETTERS);
    save(mw->getTouchKey(), "TouchKeyForm_letters");
}

} // namespace

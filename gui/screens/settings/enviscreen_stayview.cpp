#include "enviscreen_stayview.h"

#include <QVBoxLayout>

#include "boardpath.h"
#include "imagepreview.h"
#include "labelbutton.h"
#include "menubuttondepth2.h"
#include "pmapi.h"
#include "shell.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

EnviScreen_StayView::EnviScreen_StayView(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    top = new TopMenu(this);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    topDepth = new TopDepth_3depth(this);
    topDepth->setObjectName("top_depth");
    topDepth->setGeometry(0, 102, 480, 73);
    body = new QWidget(this);
    body->setObjectName("body");
    body->setGeometry(0, 175, 480, 625);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(50);
    selectRow = new MenuButtonDepth2(body);
    selectRow->setObjectName("Button_SelectImage");
    selectRow->setHeight(116);
    selectRow->setMinimumHeight(116);
    selectRow->setTitleStyleSheet("color : #ffffff;");
    selectRow->setVisibleArrowIcon(true);
    column->addWidget(selectRow);
    QWidget *area = new QWidget(body);
    area->setObjectName("previewArea");
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    preview = new ImagePreview(area);
    areaLayout->addWidget(preview);
    column->addWidget(area);
    setTopLayout();
    connect(selectRow, SIGNAL(selected()), this, SLOT(selectImage()));
}

void EnviScreen_StayView::setTopLayout() {
    top->setLeftButtonVisible(true);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    topDepth->setDividedVisible(false);
    topDepth->setIcon_1Visible(false);
    topDepth->setIcon_2Visible(false);
}

void EnviScreen_StayView::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    Pm::setText(selectRow->menuTitle, mw->getScript("Button_SelectImage"));
    const QString buttons = "/usr/img/ktr/resources/icons/buttons/";
    preview->prevButton->normalImage = boardPath(buttons + "btn-img-pre-n.png");
    preview->prevButton->disableImage = boardPath(buttons + "btn-img-pre-d.png");
    preview->nextButton->normalImage = boardPath(buttons + "btn-img-next-n.png");
    preview->nextButton->disableImage = boardPath(buttons + "btn-img-next-d.png");
    Pm::setText(preview->caption, mw->getScript("Info_CurrentlyAppliedScreen"));
    preview->setImagePath(Shell::UI_BACKGROUND_IMAGE_PATH);
    // With nothing applied the frame between the buttons says so rather than
    // standing empty; the stock images are only candidates, not applied.
    // The caption heads the images shown; with none it would contradict the frame.
    preview->caption->setVisible(preview->imageCount() > 0);
    if (preview->imageCount() == 0) {
        preview->image->setWordWrap(true);
        preview->image->setStyleSheet("color : #b4c3d6;");
        Pm::setText(preview->image, mw->getScript("Info_NoStandbyImage"));
        preview->image->setAlignment(Qt::AlignCenter);
    }
    top->setLeftButtonImage("/ktr1/image/left_arrow.png");
    top->setRightButtonImage("/usr/img/ktr/resources/icons/top_menus/btn-gnb-home@3x.png");
    Pm::setText(topDepth->label, mw->getScript("TopDepthTitle_GeneralImage"));
}

void EnviScreen_StayView::prevButtonTouch() { Shell::get()->changeWindow("enviScreenWindow"); }

void EnviScreen_StayView::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }

void EnviScreen_StayView::selectImage() { Shell::get()->changeWindow("enviscreen_imageselect"); }

#include "mealcountform.h"

#include <QSpacerItem>
#include <QVBoxLayout>

#include "shell.h"

static QLabel *mealLabel(QWidget *parent, const char *name, QVBoxLayout *into) {
    QLabel *l = new QLabel(parent);
    l->setObjectName(name);
    into->addWidget(l);
    return l;
}

MealCountForm::MealCountForm(QWidget *parent, int timeout) : QDialog(parent), timeoutMs(timeout) {
    setObjectName("MealCountForm");
    resize(480, 800);
    setWindowTitle("Form");
    setAttribute(Qt::WA_TranslucentBackground);
    background = new QLabel(this);
    background->setObjectName("background");
    background->setGeometry(0, 0, 480, 800);
    background->setStyleSheet("background : argb(0, 0, 0, 130);");
    QWidget *widget = new QWidget(this);
    widget->setObjectName("widget");
    widget->setGeometry(30, 0, 418, 825);
    auto *outer = new QVBoxLayout(widget);
    outer->setObjectName("verticalLayout_2");
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addItem(new QSpacerItem(20, 264, QSizePolicy::Minimum, QSizePolicy::Expanding));
    QWidget *card = new QWidget(widget);
    card->setObjectName("mealcountForm");
    card->setMinimumSize(400, 250);
    card->setStyleSheet("background : #dfe4e9;");
    card->setAttribute(Qt::WA_StyledBackground, true);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setObjectName("verticalLayout");
    cardLayout->setSpacing(0);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *info = new QWidget(card);
    info->setObjectName("infoWidget");
    info->setMinimumHeight(215);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->setObjectName("verticalLayout_11");
    infoLayout->setSpacing(0);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *info2 = new QWidget(info);
    info2->setObjectName("info2Widget");
    auto *info2Layout = new QHBoxLayout(info2);
    info2Layout->setObjectName("horizontalLayout_2");
    info2Layout->setSpacing(0);
    info2Layout->setContentsMargins(0, 0, 0, 0);
    QWidget *meals = new QWidget(info2);
    meals->setObjectName("mealWidget");
    auto *mealsLayout = new QVBoxLayout(meals);
    mealsLayout->setObjectName("verticalLayout_3");
    mealsLayout->setSpacing(0);
    QWidget *counts = new QWidget(info2);
    counts->setObjectName("countWidget");
    auto *countsLayout = new QVBoxLayout(counts);
    countsLayout->setObjectName("verticalLayout_4");
    countsLayout->setSpacing(0);
    countsLayout->setContentsMargins(0, 10, 20, 20);
    breakfast = mealLabel(meals, "breakfast", mealsLayout);
    lunch = mealLabel(meals, "lunch", mealsLayout);
    dinner = mealLabel(meals, "dinner", mealsLayout);
    supper = mealLabel(meals, "supper", mealsLayout);
    breakfast_count = mealLabel(counts, "breakfast_count", countsLayout);
    lunch_count = mealLabel(counts, "lunch_count", countsLayout);
    dinner_count = mealLabel(counts, "dinner_count", countsLayout);
    supper_count = mealLabel(counts, "supper_count", countsLayout);
    info2Layout->addWidget(meals);
    info2Layout->addWidget(counts);
    infoLayout->addWidget(info2);
    cardLayout->addWidget(info);
    QWidget *buttons = new QWidget(card);
    buttons->setObjectName("buttonWdget");
    buttons->setFixedHeight(66);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setObjectName("horizontalLayout");
    buttonRow->setSpacing(0);
    buttonLayout = new QHBoxLayout();
    buttonLayout->setObjectName("buttonLayout");
    buttonRow->addLayout(buttonLayout);
    cardLayout->addWidget(buttons);
    outer->addWidget(card);
    outer->addItem(new QSpacerItem(20, 264, QSizePolicy::Minimum, QSizePolicy::Expanding));

    QFont f = font();
    f.setWeight(63);
    f.setPixelSize(28);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    setmealTextFont(f);
    for (QLabel *l : {breakfast, lunch, dinner, supper, breakfast_count, lunch_count, dinner_count, supper_count})
        l->setWordWrap(true);
    okButton = new LabelButton(this);
    okButton->setObjectName("okButton");
    okButton->setAlignment(Qt::AlignCenter);
    okButton->setStyleSheet("background : #4174c2; color : #ffffff;");
    okButton->setText("확인");
    okButton->setFont(f);
    buttonLayout->addWidget(okButton);
    okButton->hide();
    timer.setSingleShot(true);
    connect(&timer, SIGNAL(timeout()), this, SLOT(timeOut()));
    connect(okButton, SIGNAL(selected()), this, SLOT(okTouch()));
}

void MealCountForm::setmealTextFont(QFont f) {
    for (QLabel *l : {breakfast, lunch, dinner, supper, breakfast_count, lunch_count, dinner_count, supper_count})
        l->setFont(f);
}

void MealCountForm::setDisableBackground(bool on) {
    if (on)
        background->hide();
}

void MealCountForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (timeoutMs != 0)
        timer.start(timeoutMs);
    if (closeOnWindowChange)
        if (Shell *mw = Shell::get())
            connect(mw->shellWidget(), SIGNAL(signal_changeWindow(QString)), this, SLOT(timeOut()), Qt::UniqueConnection);
    raise();
}

void MealCountForm::hideEvent(QHideEvent *event) {
    timer.stop();
    QDialog::hideEvent(event);
}

void MealCountForm::okTouch() {
    timer.stop();
    QTimer::singleShot(hideDelayMs, this, SLOT(hide()));
}

void MealCountForm::timeOut() { okTouch(); }

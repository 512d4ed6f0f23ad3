#include "mainbutton.h"

#include <QPixmap>
#include <QSpacerItem>

#include "boardpath.h"

static QHBoxLayout *bareRow(QWidget *w, const char *name, int spacing) {
    QHBoxLayout *l = new QHBoxLayout(w);
    l->setObjectName(name);
    l->setSpacing(spacing);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

void Ui_MainButton::setupUi(QWidget *w) {
    w->setObjectName("MainButton");
    w->resize(420, 80);
    w->setStyleSheet("");
    horizontalLayout_5 = bareRow(w, "horizontalLayout_5", 0);
    body = new QWidget(w);
    body->setObjectName("body");
    horizontalLayout = bareRow(body, "horizontalLayout", 0);
    center = new QWidget(body);
    center->setObjectName("center");
    horizontalLayout_6 = bareRow(center, "horizontalLayout_6", 10);
    horizontalLayout_6->addItem(new QSpacerItem(169, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    iconLayout = new QWidget(center);
    iconLayout->setObjectName("iconLayout");
    horizontalLayout_2 = bareRow(iconLayout, "horizontalLayout_2", 0);
    iconFrame = new QWidget(iconLayout);
    iconFrame->setObjectName("iconFrame");
    iconFrame->setFixedSize(40, 40);
    horizontalLayout_4 = bareRow(iconFrame, "horizontalLayout_4", 0);
    icon = new QLabel(iconFrame);
    icon->setObjectName("icon");
    icon->setScaledContents(true);
    horizontalLayout_4->addWidget(icon);
    horizontalLayout_2->addWidget(iconFrame);
    horizontalLayout_6->addWidget(iconLayout);
    titleLayout = new QWidget(center);
    titleLayout->setObjectName("titleLayout");
    horizontalLayout_3 = bareRow(titleLayout, "horizontalLayout_3", 0);
    title = new QLabel(titleLayout);
    title->setObjectName("title");
    title->setAlignment(Qt::AlignCenter);
    horizontalLayout_3->addWidget(title);
    horizontalLayout_6->addWidget(titleLayout);
    horizontalLayout_6->addItem(new QSpacerItem(169, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout->addWidget(center);
    horizontalLayout_5->addWidget(body);
}

MainButton::MainButton(QWidget *parent) : WidgetButton(parent), ui(new Ui_MainButton) {
    ui->setupUi(this);
    iconLayout = ui->iconLayout;
    icon = ui->icon;
    titleLayout = ui->titleLayout;
    title = ui->title;
    icon->setTextInteractionFlags(Qt::NoTextInteraction);
    title->setTextInteractionFlags(Qt::NoTextInteraction);
}

MainButton::~MainButton() { delete ui; }

void MainButton::setTitle(QString text) { title->setText(text); }
void MainButton::setTitleFont(QFont font) { title->setFont(font); }
void MainButton::setNormalStyleSheet(QString sheet) { normalStyleSheet = sheet; }
void MainButton::setPressStyleSheet(QString sheet) { pressStyleSheet = sheet; }
void MainButton::setDisableStyleSheet(QString sheet) { disableStyleSheet = sheet; }
void MainButton::setNormalIcon(QString path) { normalIcon = path; }
void MainButton::setPressIcon(QString path) { pressIcon = path; }
void MainButton::setDisableIcon(QString path) { disableIcon = path; }
void MainButton::setDisabled(bool d) { disabled = d; }
void MainButton::setVisibleIcon(bool on) { iconLayout->setVisible(on); }
void MainButton::removeIconLayout() { iconLayout->hide(); }
void MainButton::setVisibleTitle(bool on) { titleLayout->setVisible(on); }
void MainButton::removeTitleLayout() { titleLayout->hide(); }

void MainButton::setIconSize(int w, int h) {
    icon->setMaximumWidth(w);
    icon->setMaximumHeight(h);
}

// An empty path clears the picture.
void MainButton::setIconFile(const QString &path) {
    icon->setPixmap(path.isEmpty() ? QPixmap() : QPixmap(boardPath(path)));
}

void MainButton::refresh() {
    setIconFile(disabled ? disableIcon : normalIcon);
    setStyleSheet(disabled ? disableStyleSheet : normalStyleSheet);
}

void MainButton::setSS(ss style) {
    QString text = style.text ? QString::fromUtf8(style.text) : QString();
    title->setText(QString("<html><head/><body style=' line-height:%1%;'>%2</body></html>")
                       .arg(style.lineHeight)
                       .arg(text));
    QFont f;
    if (style.pixelSize > 0)
        f.setPixelSize(style.pixelSize);
    title->setFont(f);
    refresh();
}

void MainButton::showEvent(QShowEvent *event) {
    refresh();
    WidgetButton::showEvent(event);
}

void MainButton::mousePressEvent(QMouseEvent *) {
    if (!pressIcon.isEmpty())
        setIconFile(pressIcon);
    if (!pressStyleSheet.isEmpty())
        setStyleSheet(pressStyleSheet);
}

void MainButton::mouseReleaseEvent(QMouseEvent *) {
    if (!normalIcon.isEmpty())
        setIconFile(normalIcon);
    if (!normalStyleSheet.isEmpty())
        setStyleSheet(normalStyleSheet);
    emit press();
}

#include "plusminusbutton.h"

#include <QPixmap>
#include <QRegularExpression>

#include "boardpath.h"
#include "pmapi.h"

static LabelButton *stepButton(QWidget *parent, const char *name, const char *text) {
    LabelButton *b = new LabelButton(parent);
    b->setObjectName(name);
    b->setFixedSize(37, 37);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setScaledContents(true);
    b->setAlignment(Qt::AlignCenter);
    b->setText(text);
    b->setStyleSheet("border : 2px solid #55647f; border-radius: 25px;");
    return b;
}

void Ui_PlusMinusButton::setupUi(QWidget *w) {
    w->setObjectName("PlusMinusButton");
    w->setWindowTitle("Form");
    w->resize(267, 80);
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    w->setStyleSheet("");
    horizontalLayout = new QHBoxLayout(w);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    minusIcon = stepButton(w, "minusIcon", "-");
    horizontalLayout->addWidget(minusIcon);
    label = new QLabel(w);
    label->setObjectName("label");
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label->setAlignment(Qt::AlignCenter);
    label->setText("TextLabel");
    horizontalLayout->addWidget(label);
    plusIcon = stepButton(w, "plusIcon", "+");
    horizontalLayout->addWidget(plusIcon);
}

PlusMinusButton::PlusMinusButton(QWidget *parent) : QWidget(parent), ui(new Ui_PlusMinusButton) {
    ui->setupUi(this);
    for (LabelButton *b : {ui->plusIcon, ui->minusIcon})
        b->setStyleSheet("border : 0px; color: #ffffff; background : #000000;");
    ui->plusIcon->setPixmap(QPixmap(boardPath(plusIconPath)));
    ui->minusIcon->setPixmap(QPixmap(boardPath(minusIconPath)));
    connect(ui->minusIcon, SIGNAL(selected()), this, SLOT(pressMinus()));
    connect(ui->plusIcon, SIGNAL(selected()), this, SLOT(pressPlus()));
    setVal(100);
}

PlusMinusButton::~PlusMinusButton() { delete ui; }

void PlusMinusButton::setScriptForm(ScriptHandler::Script entry) {
    Pm::setText(ui->label, entry);
    valueFormat = QString("<html><head/><body style=' line-height:%1%;'>%2</body></html>")
                      .arg(QString::number(entry.height, 'g', 6))
                      .arg(entry.script);
}

// A template without a placeholder is shown as it is.
void PlusMinusButton::setVal(int v) {
    value = v;
    static const QRegularExpression placeholder("%[0-9]");
    ui->label->setText(valueFormat.contains(placeholder) ? valueFormat.arg(v) : valueFormat);
    if (v != lastValue) {
        lastValue = v;
        emit changeVal(v);
    }
}

void PlusMinusButton::setValDeco(QString deco) {
    valDeco = deco;
    setVal(getVal());
}

void PlusMinusButton::setLabelStyleSheet(QString sheet) { ui->label->setStyleSheet(sheet); }
void PlusMinusButton::setLabelFont(QFont font) { ui->label->setFont(font); }

// Each key bounds only its own side: a stored value above the maximum steps
// down by one unit (30 of a 1-20 range gives 29), one below the minimum steps
// up by one.
void PlusMinusButton::pressMinus() { setVal(qMax(minVal, value - unitSize)); }

void PlusMinusButton::pressPlus() { setVal(qMin(maxVal, value + unitSize)); }

// The value stepper: minus, the value through a UI-text template, plus.
#pragma once
#include <QHBoxLayout>
#include <QLabel>

#include "labelbutton.h"
#include "scripthandler.h"

class Ui_PlusMinusButton {
  public:
    QHBoxLayout *horizontalLayout;
    LabelButton *minusIcon;
    QLabel *label;
    LabelButton *plusIcon;
    void setupUi(QWidget *w);
};

class PlusMinusButton : public QWidget {
    Q_OBJECT
  public:
    explicit PlusMinusButton(QWidget *parent = nullptr);
    ~PlusMinusButton() override;

    void setScriptForm(ScriptHandler::Script entry);
    void setVal(int v);
    int getVal() const { return value; }
    void setMinVal(int v) { minVal = v; }
    void setMaxVal(int v) { maxVal = v; }
    void setUnitSize(int v) { unitSize = v; }
    void setPlaySound(bool) {}
    void setValDeco(QString deco);
    void setLabelStyleSheet(QString sheet);
    void setLabelFont(QFont font);
    void setMinusIcon(QString path) { minusIconPath = path; }
    void setMinusPressIcon(QString path) { minusPressIconPath = path; }
    void setMinusDisableIcon(QString path) { minusDisableIconPath = path; }
    void setPlusIcon(QString path) { plusIconPath = path; }
    void setPlusPressIcon(QString path) { plusPressIconPath = path; }
    void setPlusDisableIcon(QString path) { plusDisableIconPath = path; }

  signals:
    void changeVal(int);

  public slots:
    void pressMinus();
    void pressPlus();

  private:
    Ui_PlusMinusButton *ui;
    int value = 100;
    int lastValue = 100;
    int minVal = 0;
    int maxVal = 100;
    int unitSize = 10;
    QString valDeco;
    QString minusIconPath = "/ktr1/image/minus_icon.png";
    QString minusPressIconPath, minusDisableIconPath;
    QString plusIconPath = "/ktr1/image/plus_icon.png";
    QString plusPressIconPath, plusDisableIconPath;
    QString valueFormat;
};

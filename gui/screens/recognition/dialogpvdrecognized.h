// Popup of a face-server answer: a picture beside a text, up to two buttons;
// closes itself after a time, on a button, or on a screen change.
#pragma once
#include <QDialog>
#include <QFlags>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "labelbutton.h"

class Ui_DialogPvdRecognized {
  public:
    QLabel *background;
    QWidget *widget;
    QVBoxLayout *verticalLayout;
    QWidget *dialogForm;
    QVBoxLayout *verticalLayout_2;
    QWidget *infoWidget;
    QHBoxLayout *horizontalLayout;
    QLabel *pic;
    QLabel *infoText;
    QWidget *buttonWidget;
    QHBoxLayout *horizontalLayout_2;
    QHBoxLayout *buttonLayout;
    void setupUi(QDialog *dialog);
};

class DialogPvdRecognized : public QDialog {
    Q_OBJECT
  public:
    enum ButtonType { NoButton = 0x1, Ok = 0x10, Cancel = 0x100 };
    Q_DECLARE_FLAGS(ButtonTypes, ButtonType)

    DialogPvdRecognized(QWidget *parent, int autoCloseMs);
    ~DialogPvdRecognized() override;

    void setButtonType(ButtonTypes flags);
    void setButtonType();
    void setHideOnly(bool on);
    bool getHideOnly();
    void checkWindowChange(bool on);
    void setTimer(int seconds);
    void setInfoText(QString text);
    void setInfoTextFont(QFont font);
    void setDisableBackground(bool on);

    LabelButton *cancelButton;
    LabelButton *confirmButton;
    Ui_DialogPvdRecognized *ui;

  signals:
    void showPopup();
    void closePopup();
    void touchOk();

  public slots:
    void timeOut();
    void okTouch();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void finishLater(bool accepted);
    QTimer *timer;
    int autoCloseMs = 0;
    bool closeOnWindowChange = false;
    bool hideOnly = false;
    int closeDelayMs = 350;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DialogPvdRecognized::ButtonTypes)

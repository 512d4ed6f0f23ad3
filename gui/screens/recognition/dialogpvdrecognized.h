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

#include "dialogform.h"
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

// The general popup's buttons, timer and close logic on a form of its own.
class DialogPvdRecognized : public DialogForm {
    Q_OBJECT
  public:
    // The face popup's names of the general popup's buttons.
    static constexpr ButtonTypeFlag NoButton = ButtonNone;
    static constexpr ButtonTypeFlag Ok = ButtonConfirm;
    static constexpr ButtonTypeFlag Cancel = ButtonCancel;
    using ButtonTypes = ButtonType;

    DialogPvdRecognized(QWidget *parent, int autoCloseMs);
    ~DialogPvdRecognized() override;

    // Takes effect from the next show; the general popup's restarts a shown timer.
    void setTimer(int seconds);

    Ui_DialogPvdRecognized *ui;
};

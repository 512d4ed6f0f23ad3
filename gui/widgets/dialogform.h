// The general popup: a framed panel with a message and up to two buttons that
// closes itself after a time, on a button, or on a screen change.
#pragma once
#include <QDialog>
#include <QFlags>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "labelbutton.h"

class Ui_DialogForm {
  public:
    QLabel *background;
    QWidget *widget;
    QVBoxLayout *verticalLayout;
    QWidget *dialogForm;
    QVBoxLayout *verticalLayout_2;
    QWidget *infoWidget;
    QVBoxLayout *verticalLayout_3;
    QLabel *infoText;
    QWidget *buttonWidget;
    QHBoxLayout *horizontalLayout_2;
    QHBoxLayout *buttonLayout;
    void setupUi(QDialog *dialog);
};

class DialogForm : public QDialog {
    Q_OBJECT
  public:
    enum ButtonTypeFlag { ButtonNone = 0x1, ButtonConfirm = 0x10, ButtonCancel = 0x100 };
    Q_DECLARE_FLAGS(ButtonType, ButtonTypeFlag)

    DialogForm(QWidget *parent, int autoCloseMs);
    ~DialogForm() override;

    void setButtonType(ButtonType flags);
    void setButtonType();
    void setInfoText(QString text);
    void setInfoTextFont(QFont font);
    void setHideOnly(bool on);
    bool getHideOnly();
    void setDisableBackground(bool on);
    void checkWindowChange(bool on);
    void setTimer(int seconds);
    // In a PC's X window a translucent window is drawn opaque black: the
    // popup then paints a dimmed picture of what it covers under itself
    // (elsewhere it paints the dimming over what shows through).
    static bool opaqueWindows();
    void coverWith(QWidget *screen);

    LabelButton *cancelButton;
    LabelButton *confirmButton;
    QLabel *infoText;

  signals:
    void showPopup();
    void closePopup();
    void touchOk();

  public slots:
    void timeOut();
    void okTouch();

  protected:
    // For a popup with a form of its own: the derived class makes the buttons
    // through this constructor, builds its widgets, then hands setUpForm the
    // ones the shared buttons, timer and close logic drive.
    explicit DialogForm(QWidget *parent);
    void setUpForm(QLabel *background, QLabel *info, QWidget *buttons, QHBoxLayout *buttonRow, int autoCloseMs);
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    int autoCloseMs = 0;
    // On an opaque window system the popup lays a dimmed picture of the screen under itself.
    bool coverOnShow = true;

  private:
    Ui_DialogForm *ui = nullptr;
    QLabel *background = nullptr;
    QWidget *buttonWidget = nullptr;
    QTimer *timer = nullptr;
    QPixmap cover;
    bool closeOnWindowChange = false;
    bool hideOnly = false;
    int closeDelayMs = 350;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DialogForm::ButtonType)

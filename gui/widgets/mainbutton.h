// A centred icon-and-title button with normal, pressed and disabled looks.
// Its own disabled flag changes only the look: taps still report.
#pragma once
#include <QHBoxLayout>
#include <QLabel>

#include "pmapi.h"
#include "widgetbutton.h"

class Ui_MainButton {
  public:
    QHBoxLayout *horizontalLayout_5;
    QWidget *body;
    QHBoxLayout *horizontalLayout;
    QWidget *center;
    QHBoxLayout *horizontalLayout_6;
    QWidget *iconLayout;
    QHBoxLayout *horizontalLayout_2;
    QWidget *iconFrame;
    QHBoxLayout *horizontalLayout_4;
    QLabel *icon;
    QWidget *titleLayout;
    QHBoxLayout *horizontalLayout_3;
    QLabel *title;
    void setupUi(QWidget *w);
};

class MainButton : public WidgetButton {
    Q_OBJECT
  public:
    explicit MainButton(QWidget *parent = nullptr);
    ~MainButton() override;

    void setTitle(QString text);
    void setTitleFont(QFont font);
    void setNormalStyleSheet(QString sheet);
    void setPressStyleSheet(QString sheet);
    void setDisableStyleSheet(QString sheet);
    void setNormalIcon(QString path);
    void setPressIcon(QString path);
    void setDisableIcon(QString path);
    void setDisabled(bool d);
    void setVisibleIcon(bool on);
    void removeIconLayout();
    void setVisibleTitle(bool on);
    void removeTitleLayout();
    void setIconSize(int w, int h);
    void setReSize(int, int) {}
    void setBackgroundStyle(QString) {}
    void setBackgroundIcon(QString) {}
    void refresh();
    void setSS(ss style);

    QWidget *iconLayout;
    QLabel *icon;
    QWidget *titleLayout;
    QLabel *title;

  signals:
    void press();

  protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    void setIconFile(const QString &path);

    Ui_MainButton *ui;
    bool disabled = false;
    QString normalStyleSheet, pressStyleSheet, disableStyleSheet;
    QString normalIcon, pressIcon, disableIcon;
};

// A check-box state holder (not a widget); nothing builds one yet.
#pragma once
#include <QString>

class QWidget;
class QMouseEvent;

class CheckBox {
  public:
    explicit CheckBox(QWidget *parent = nullptr);
    void setNormalIcon(QString icon) { normalIcon = icon; }
    void setPressIcon(QString icon) { pressIcon = icon; }
    void setDisableIcon(QString icon) { disableIcon = icon; }
    void setValue(bool v) { value = v; }
    bool getValue() { return value; }
    void setDisabled(bool d) { disabled = d; }
    void mouseReleaseEvent(QMouseEvent *) {}
    void press() {}

  private:
    QString normalIcon, pressIcon, disableIcon;
    bool value = false;
    bool disabled = false;
};

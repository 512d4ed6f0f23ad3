// Base class of every screen: a full-size widget named by its title.
#pragma once
#include <QString>
#include <QVariant>
#include <QWidget>

class WindowForm : public QWidget {
    Q_OBJECT
  public:
    WindowForm(QWidget *parent, QString title);
    QString getTitle();

    virtual void windowInEvent();
    virtual void windowOutEvent();
    virtual void setParam(QVariant value);

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    QVariant param;
    QString title;
};

// Confirmation panel of an attendance state: icon, title, date and time.
#pragma once
#include <QLabel>
#include <QWidget>

class InOutOkForm : public QWidget {
    Q_OBJECT
  public:
    explicit InOutOkForm(QWidget *parent = nullptr);

    QLabel *inoutIcon;
    QLabel *inoutTitle;
    QLabel *inoutDate;
    QLabel *inoutTime;
};

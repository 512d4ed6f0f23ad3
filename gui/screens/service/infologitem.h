// One row of the event-log list: date, user id, what happened, photo mark;
// a row with a photo reports a touch with the photo's path.
#pragma once
#include <QLabel>
#include <QString>
#include <QWidget>

class WidgetButton;

class InfoLogItem : public QWidget {
    Q_OBJECT
  public:
    explicit InfoLogItem(QWidget *parent = nullptr);
    void setThumbPath(QString path) { thumbPath = path; }
    QString getThumbPath() const { return thumbPath; }

    QLabel *date, *id, *key, *thumbnail;
    WidgetButton *widget;

  signals:
    void touch(QString path);

  public slots:
    void touchThumbButton();

  private:
    QString thumbPath;
};

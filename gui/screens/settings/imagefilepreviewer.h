// A selectable standby-image thumbnail: the picture and, while selected, a
// tag with its place in the selection.
#pragma once
#include <QLabel>
#include <QString>

#include "widgetbutton.h"

class ImageFilePreViewer : public WidgetButton {
    Q_OBJECT
  public:
    explicit ImageFilePreViewer(QWidget *parent = nullptr);
    void setImage(QString path);
    QString getImage() const { return imagePath; }
    void setTagNumber(int n);
    int getTagNumber() const { return tagNumber; }
    void setDisabled(bool on) { disabledFlag = on; }
    bool getDisabled() const { return disabledFlag; }

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void load();

    const QString imageNormal = "border : 0px;";
    const QString imageSelected = "border : 2px solid #5fabff;";
    const QString tagNormal;
    const QString tagSelected = "color : #2c3446; background : #5fabff;";
    QLabel *image;
    QLabel *tag;
    int tagNumber = 0;
    bool disabledFlag = false;
    QString imagePath;  // a board path
};

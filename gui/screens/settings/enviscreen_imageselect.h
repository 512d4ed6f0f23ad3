// The screen "enviscreen_imageselect": up to five standby images picked from
// the stock backgrounds and the USB image folder, saved into the
// background-image folder.
#pragma once
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QString>

#include "windowform.h"

class ImageFilePreViewer;
class QGridLayout;
class ScrollMenuForm;
class TopDepth_3depth;
class TopMenu;

class EnviScreen_ImageSelect : public WindowForm {
    Q_OBJECT
  public:
    EnviScreen_ImageSelect(QWidget *parent, QString title);
    void setTopLayout();

  signals:
    void shown();

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    void showAfter();
    void selected();
    void saveTouch();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // Board paths of the candidates (the host folders are read through boardPath).
    QList<QFileInfo> listFolder(const QString &boardDir);
    bool replaceBackgrounds();

    TopMenu *top;
    TopDepth_3depth *topDepth;
    ScrollMenuForm *list;
    QGridLayout *grid;
    QList<ImageFilePreViewer *> selection;
    QList<QPointer<ImageFilePreViewer>> thumbs;
    QStringList candidates;  // board paths, stock backgrounds first
    int count = 0, nextColumn = 1, row = 0, nextIndex = 0;
    const int maxSelect = 5;
};

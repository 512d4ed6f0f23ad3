// The screen "info_logListWindow": the events the search found, newest
// first, in pages of 30 appended as the list is scrolled; a row with a photo
// shows its thumbnail.
#pragma once
#include <stdint.h>
#include <QList>
#include <QString>
#include <QTimer>

#include "guirecords.h"
#include "servicekit.h"
#include "windowform.h"

class DialogForm;
class LabelButton;
class WidgetButton;

class Info_logList : public WindowForm {
    Q_OBJECT
  public:
    struct LogItem {
        QString date, uid, result;
        bool photo = false;
        QString path;  // below /mnt/data/thumb/
    };

    Info_logList(QWidget *parent, QString title);
    void setTotal(unsigned int total);
    // The page reply 2975: p2 rows of 68 bytes after a u32 page index.
    void ShowUserLogList(unsigned char p1, unsigned char p2, int length, char *data);
    void ShowPopup(int code, int);
    void setItemList(const QList<LogItem> &items);
    void clearScreenItems();
    bool isWaiting() const { return waiting; }

    static constexpr int kPageRows = 30;
    static constexpr int kWaitLimitMs = 180000;

  public slots:
    void nextPage();
    void jumpFirst();
    void jumpLast();
    void prevButtonTouch();
    void saveButtonTouch();
    void homeButtonTouch();
    void showThumbNail(QString path);
    void hideThumbNail();
    void showWait();
    void closeWait();
    void waitExpired();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void request(uint32_t offset, uint8_t rows);
    static LogItem decode(const uint8_t *row);

    Svc::MenuFrame ui;
    LabelButton *jumpTop, *jumpBottom;
    WidgetButton *showThumbLayer;
    QWidget *pictureFrame;
    QLabel *pictureView;
    uint8_t query[GuiRec::REC_USERLOG_SIZE] = {0};
    uint32_t total = 0, page = 0, lastPage = 0, lastRows = 0;
    bool waiting = false;
    DialogForm *waitPopup = nullptr;
    QTimer *waitLimit;  // no answer: the popup ends, the list is usable again
    QTimer *waitClose;  // the popup stays a second over a new page
    static bool m_flag;  // a page reply is being turned into rows
};

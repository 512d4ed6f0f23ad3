// The scrolling container of long screens: a frameless scroll area without
// bars, dragged with the finger, that reports reaching the end of its list.
#pragma once
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

class Ui_ScrollMenuForm {
  public:
    QHBoxLayout *horizontalLayout;
    QScrollArea *scrollArea;
    QWidget *menuButtonList;
    QWidget *background;
    void setupUi(QWidget *w);
};

class ScrollMenuForm : public QWidget {
    Q_OBJECT
  public:
    explicit ScrollMenuForm(QWidget *parent = nullptr);
    ~ScrollMenuForm() override;

    void setMenuLayout(QLayout *layout);
    QScrollBar *verticalScrollBar();
    QScrollBar *horizontalScrollBar();
    QScrollArea *scrollArea();
    void setVerticalPos(int pos);
    void setVerticalScrollBarPolicy(Qt::ScrollBarPolicy policy);
    void setUpdateNextPage() {}
    void setBackgroundStyleSheet(QString) {}

  signals:
    void callNextPage();

  public slots:
    void test(int) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private:
    Ui_ScrollMenuForm *ui;
    QWidget *menuButtonList;
    // The list height whose end was last reported; each form has its own and
    // a show clears it, so a new list of the same height is reported again.
    int prevMax = 0;
};

// The input field of every screen: a styled line edit with a look of its own
// for "disabled" (it stays editable) and option characters for the keypad.
// An enabled field that is touched or focused hands over to the keypad.
#pragma once
#include <QLineEdit>
#include <QPointer>

class ScrollMenuForm;

class TextEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TextEdit(QWidget *parent = nullptr);

    // Only the look: the field stays enabled for Qt and editable.
    void setDisabled(bool on);
    bool getDisabled() const { return disabled; }
    void setOptKey(QString chars) { optKey = chars; }
    QString getOptKey() const { return optKey; }

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    void fitDots();
    void openKeypad();
    void closeKeypad();

    // Transparent ground: Qt's style sheets know rgba(), not argb().
    QString normalSheet = "QLineEdit{color : #ffffff; background : rgba(0,0,0,0); border : 0px; "
                          "border-bottom : 2px solid #8b98ab;}";
    QString disabledSheet = "QLineEdit{color : #808591; background : rgba(0,0,0,0); border : 0px; "
                            "border-bottom : 2px solid #8b98ab;}";
    QString optKey;
    bool disabled = false;
    // The font the screen gave; a password field may draw smaller so that
    // the dots of its longest password are all whole.
    QFont screenFont;
    bool fitting = false;
    // This field showed the keypad (another field's hiding leaves it alone).
    bool ownsKeypad = false;
    // The scroll form shrunk for the keypad and its heights before.
    QPointer<ScrollMenuForm> shrunk;
    int savedMin = 0;
    int savedMax = QWIDGETSIZE_MAX;
    int savedHeight = 0;
};

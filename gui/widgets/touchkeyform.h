// The shared on-screen keypad, 480 x 322: a digit layout and a phone-style
// letter layout in which a letter key is tapped again to step its letters.
// It writes into the focused TextEdit only.
#pragma once
#include <QGridLayout>
#include <QHBoxLayout>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

class LabelButton;
class TextEdit;

class TouchKeyForm : public QWidget {
    Q_OBJECT
  public:
    enum KEY_TYPE { KEY_DIGITS = 0, KEY_LETTERS = 1 };

    explicit TouchKeyForm(QWidget *parent = nullptr);
    void showInit();
    void setKeyType(KEY_TYPE type);
    KEY_TYPE getKeyType() const { return keyType; }
    void setOptButtonText(QString) {}
    LabelButton *key(int index) const { return keys.value(index); }

  public slots:
    void keyPressAction(int index);
    void keyPressAction(QString key);
    void inputCompletAction();

  private:
    static TextEdit *target();

    QString keyText[2][12];
    QList<LabelButton *> keys;
    QHBoxLayout *horizontalLayout;
    QGridLayout *centerLayout;
    KEY_TYPE keyType = KEY_DIGITS;
    int lastKey = -1;
    int tapIndex = 0;
    QTimer *tapTimer;
    int tapTimeoutMs = 2500;
};

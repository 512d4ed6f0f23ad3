// The two sound-choice lists (authentication failure, alarm): one row per
// numbered sound, the current one marked "O", a sample played on every mark,
// the sound section saved with 1954.
#pragma once
#include <QList>
#include <QString>

#include "envisound_section.h"

class QLabel;
class MenuButtonDepth3;

class EnviSoundChoice : public EnviSoundSection {
    Q_OBJECT
  public:
    struct Kind {
        int offset;                // snapshot byte of the choice
        int firstValue;            // stored value of row 0
        uint8_t testKind;          // p1 of the sound-test command
        const char *titleKey;
        QList<const char *> rowKeys;
        bool shadowedBar;          // else a background of its own under the bars
    };
    EnviSoundChoice(QWidget *parent, QString title, const Kind &kind);

  public slots:
    void changeSelectButton(int i);
    void prevButtonTouch() override;
    void homeButtonTouch() override;
    void saveButtonTouch() override;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void leave(const char *title);

    Kind kind;
    QList<MenuButtonDepth3 *> rows;
};

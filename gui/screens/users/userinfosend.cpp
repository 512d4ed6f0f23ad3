#include "userinfosend.h"

#include <QVBoxLayout>

#include "shell.h"
#include "topdepth_3depth.h"

UserInfoSend::UserInfoSend(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    bars.setup(this, false);
    QFont tf("Noto Sans CJK KR");
    tf.setPixelSize(25);
    tf.setWeight(63);
    tf.setLetterSpacing(QFont::AbsoluteSpacing, -1.3);
    bars.depth->setTitleFont(tf);
    bars.depth->setTitle("얼굴 인증 설정");
    userScreenList(this, new QVBoxLayout);
}

void UserInfoSend::prevButtonTouch() { Shell::get()->changeWindow("userMenuWindow"); }
void UserInfoSend::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }

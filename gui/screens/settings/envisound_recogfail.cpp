#include "envisound_recogfail.h"

EnviSound_RecogFail::EnviSound_RecogFail(QWidget *parent, QString title)
    : EnviSoundChoice(parent, title,
                      {135, 0, 2, "Button_AuthFailure", {"ListItem_DoNotUse", "Button_No1", "Button_No2", "Button_No3"}, true}) {
}

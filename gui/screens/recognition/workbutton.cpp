#include "workbutton.h"

WorkButton::WorkButton(QWidget *parent) : QWidget(parent) {
    if (objectName().isEmpty())
        setObjectName("WorkButton");
    resize(240, 320);
    setWindowTitle("Form");
}

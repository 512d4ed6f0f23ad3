#include "checkbox.h"

CheckBox::CheckBox(QWidget *) {}

#include "textfield.h"

TextField::TextField(QWidget *parent) : QTextEdit(parent) {}

#include "shell.h"

#include "mainwindow.h"

const QString Shell::UI_BACKGROUND_IMAGE_PATH = "/usr/img/ktr/resources/backgrounds";
const QString Shell::UI_DEFAULT_BACKGROUND_IMAGE_PATH = "/usr/img/ktr/resources/defaultBackgrounds";
const QString Shell::UI_LOGO_IMAGE_PATH = "/mnt/data/Images/logo";
const QString Shell::UI_MANAGER_BACKGROUND_IMAGE_PATH = "/usr/img/ktr/resources/mngBackgrounds";
const QString Shell::UI_MANAGER_NOTICE_IMAGE_PATH = "/usr/img/ktr/resources/notice";
const QString Shell::UI_USB_IMAGE_PATH = "/mnt/data/Images/usb/";

Shell *Shell::get() { return MainWindow::getMainWindow(); }

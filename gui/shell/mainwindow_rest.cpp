// The REST bridge and the reports to the management server. Only the entry
// points are here so far; each logs what it was handed.
#include "guilog.h"
#include "mainwindow.h"

void MainWindow::parsingRestCommand(int code, QVariant) { GUI_LOG("rest request %d not handled yet", code); }

void MainWindow::initRestCall() { GUI_LOG("management-server reports not built yet"); }

void MainWindow::sendUserEnrollData(const char *, int length) { GUI_LOG("user report of %d bytes not sent", length); }

void MainWindow::sendUserInoutData(const char *, int length) { GUI_LOG("log report of %d bytes not sent", length); }

void MainWindow::completedRestCommand(QVariant) {}
void MainWindow::userRestChkrResult() {}
void MainWindow::fwFileDownloadStart(QString) {}
void MainWindow::fileDownloadComplete() {}
void MainWindow::sendCommand_ReceiveNetUserDelete(QVariant) {}
void MainWindow::sendCommand_ReceiveNetUserGet(QVariant) {}
void MainWindow::sendCommand_ReceiveNetUserEnroll(QVariant) {}
void MainWindow::sendCommand_ReceiveNetUserUpdate(QVariant) {}
void MainWindow::sendCommand_UserEnrollPicture(QVariant) {}
void MainWindow::sendCommand_DoorOpen(QVariant) {}
void MainWindow::sendCommand_RunKioskEnrollMode(QVariant) {}
void MainWindow::sendCommand_SetTime(QVariant) {}
void MainWindow::sendCommand_ReceiveNetDeviceSetting(QVariant) {}
void MainWindow::sendCommand_ReceiveNetSystemSetting(QVariant) {}

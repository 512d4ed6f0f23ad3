// A full-screen question that the device will restart: cancel rejects,
// confirm accepts; it restarts nothing itself.
#pragma once
#include <QDialog>

class RebootDialog : public QDialog {
    Q_OBJECT
  public:
    explicit RebootDialog(QWidget *parent = nullptr);
};

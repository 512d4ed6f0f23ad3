// Thread class of the face-server family; its run has nothing to do yet.
#pragma once
#include <QThread>

class PvdClient : public QThread {
    Q_OBJECT
  public:
    explicit PvdClient(QObject *parent = nullptr) : QThread(parent) {}

  protected:
    void run() override {}
};

// The platform object of start-up: the Qt platform variables and a sleep.
#pragma once
#include <QObject>

class CAPI : public QObject {
    Q_OBJECT
  public:
    CAPI();
    ~CAPI() override;
    int sleep(int ms);
    int setEnv();
};

// Parameter records that travel in a QVariant between MainWindow and the
// network services.
#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>

struct ProcIDX {
    int code = 0;
    int extra = 0;
    int resultCode = 0;   // the reply's "resultCode"; 1000 success
    QString resultMessage;
    int networkError = 0; // 0 none
    QString errorText;
    QVariant parameter;
};

struct FR21_Parameter {
    QString field[13];
    int rowNumber = -1;
};

struct Parameter_UserData {
    QString field[13];
    int userNumber = 0;
};

struct FR36_Parameter {
    QString field[2];
};

struct FR51_Parameter {
    QString field[3];
};

Q_DECLARE_METATYPE(ProcIDX)
Q_DECLARE_METATYPE(FR21_Parameter)
Q_DECLARE_METATYPE(Parameter_UserData)
Q_DECLARE_METATYPE(FR36_Parameter)
Q_DECLARE_METATYPE(FR51_Parameter)

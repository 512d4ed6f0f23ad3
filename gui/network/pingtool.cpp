#include "pingtool.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include "boardpath.h"
#include "guilog.h"

namespace PingTool {

QString dottedIPv4(const QString &typed) {
    const QStringList parts = typed.split('.');
    if (parts.size() != 4)
        return QString();
    QStringList out;
    for (const QString &p : parts) {
        if (p.isEmpty() || p.size() > 3)
            return QString();
        for (QChar c : p)
            if (c < '0' || c > '9')
                return QString();
        int v = p.toInt();
        if (v > 255)
            return QString();
        out << QString::number(v);
    }
    return out.join('.');
}

bool pingOnce(const QString &typed, int waitMs) {
    QString address = dottedIPv4(typed);
    if (address.isEmpty()) {
        GUI_LOG("ping: not a dotted IPv4 address: \"%s\"", qPrintable(typed.left(32)));
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // On a host the board's stand-in comes first.
    if (boardHostMode())
        env.insert("PATH", boardPath("/bin") + ":" + env.value("PATH"));
    QString tool = QStandardPaths::findExecutable("ping", env.value("PATH").split(':', Qt::SkipEmptyParts));
    if (tool.isEmpty()) {
        GUI_LOG("ping: no ping tool on PATH");
        return false;
    }
    QProcess ping;
    ping.setProcessEnvironment(env);
    // By argument list: no shell reads the address.
    ping.start(tool, {"-c", "1", address}, QIODevice::ReadWrite);
    if (!ping.waitForFinished(waitMs)) {
        if (ping.state() == QProcess::NotRunning) {
            GUI_LOG("ping: %s did not start: %s", qPrintable(tool), qPrintable(ping.errorString()));
            return false;
        }
        ping.kill(); // this ping only
        ping.waitForFinished(1000);
        return false;
    }
    while (ping.canReadLine())
        if (ping.readLine().contains("time="))
            return true;
    return false;
}

} // namespace PingTool

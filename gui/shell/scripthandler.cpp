#include "scripthandler.h"

#include <QFile>
#include <QJsonDocument>

#include "boardpath.h"
#include "guilog.h"

// A missing, empty or broken file gives an empty object; the text ends at
// its first NUL byte.
static QJsonObject readJsonFile(const QString &boardFile) {
    QFile f(boardPath(boardFile));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        GUI_LOG("ui text file missing: %s", qPrintable(boardFile));
        return QJsonObject();
    }
    QByteArray bytes = f.readAll();
    f.close();
    int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    QJsonParseError err;
    QJsonDocument doc = QJsonDocument::fromJson(QString::fromUtf8(bytes).toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        GUI_LOG("ui text file not valid JSON: %s (%s)", qPrintable(boardFile), qPrintable(err.errorString()));
        return QJsonObject();
    }
    return doc.object();
}

ScriptHandler::ScriptHandler(QObject *parent, QString indexPath) : QObject(parent) {
    initScriptFile(indexPath);
}

int ScriptHandler::initScriptFile(QString path) {
    QJsonValue v = readJsonFile(path).value("list");
    list = v.isArray() ? v.toArray() : QJsonArray();
    return 0;
}

int ScriptHandler::setScript(QString title) {
    for (const QJsonValue &e : list) {
        QJsonObject o = e.toObject();
        if (o.value("title").toString() != title)
            continue;
        loaded = readJsonFile(o.value("path").toString());
        language = loaded.value("Language").toString();
        fontFamily = loaded.value("FontFamily").toString();
        return 0;
    }
    return -1;
}

ScriptHandler::Script ScriptHandler::getScript(QString key) {
    Script s;
    QJsonObject e = loaded.value("Scripts").toObject().value(key).toObject();
    s.type = e.value("Type").toString();
    s.script = e.value("Script").toString();
    s.size = (float)e.value("Size").toDouble(0);
    s.height = (float)e.value("Height").toDouble(0);
    s.letter = (float)e.value("Letter").toDouble(0);
    s.fontFamily = fontFamily;
    return s;
}

QJsonValue ScriptHandler::readScript(QString key) {
    return loaded.value("Scripts").toObject().value(key);
}

QStringList ScriptHandler::getLanguageList() {
    QStringList titles;
    for (const QJsonValue &e : list)
        titles << e.toObject().value("title").toString();
    return titles;
}

QString ScriptHandler::getFontFamily() { return fontFamily; }
QString ScriptHandler::getSelectedLanguage() { return language; }
int ScriptHandler::getSelectedLanguageIndex() { return selectedIndex; }

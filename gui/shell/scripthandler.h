// UI texts: the index of languages and the one loaded language file.
#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

class ScriptHandler : public QObject {
    Q_OBJECT
  public:
    struct Script {
        QString type;
        float size = 0;
        float height = 0;
        float letter = 0;
        QString script;
        QString fontFamily;
    };

    ScriptHandler(QObject *parent, QString indexPath);

    int initScriptFile(QString path);
    int setScript(QString title);
    Script getScript(QString key);
    QJsonValue readScript(QString key);
    QStringList getLanguageList();
    QString getFontFamily();
    QString getSelectedLanguage();
    int getSelectedLanguageIndex();

  private:
    QJsonObject loaded;
    int selectedIndex = -1;
    QString language;
    QString fontFamily;
    QJsonArray list;
};

// Firmware downloads into /mnt/data/input. The HTTP side is not built yet:
// appended URLs are only queued.
#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class DownloadManager : public QObject {
    Q_OBJECT
  public:
    explicit DownloadManager(QObject *parent = nullptr);
    void append(QUrl url);
    QString getFilePath();
    QString getBasePath();

  signals:
    void emitFilePath(QString path);
    void finished();

  private:
    QList<QUrl> queue;
    int total = 0;
    QString filePath;
};

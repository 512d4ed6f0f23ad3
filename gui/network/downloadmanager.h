// Firmware downloads: HTTP GETs one after the other into /mnt/data/input/.
// Redirects are not followed, no proxy is used, and a download that brings no
// data for the stall time (setting TERM_GUI_DOWNLOAD_STALL_MS, 30 s) fails.
// While term_main installs firmware from the folder (its ".lock" held
// exclusively) downloads are dropped.
#pragma once
#include <QFile>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

class DownloadManager : public QObject {
    Q_OBJECT
  public:
    explicit DownloadManager(QObject *parent = nullptr);
    ~DownloadManager() override;
    // Callable from any thread: the URL is queued in the GUI thread.
    void append(QUrl url);
    QString getFilePath();
    QString getFileName();
    QString getBasePath();
    // The file a URL is saved as: the last part of its path ("download" when
    // there is none), with ".N" added when that name is taken.
    QString saveFileName(const QUrl &url);
    bool isHttpRedirect();
    void reportRedirect();
    // The files downloaded in full since the last call, oldest first.
    QStringList takeCompleted();
    // Nothing queued or downloading.
    bool idle() const { return downloadQueue.isEmpty() && !currentDownload; }
    // term_main installs firmware (it holds the folder's lock exclusively).
    bool installing();

  signals:
    void emitFilePath(QString path);
    void finished();
    void finished(QString path);

  public slots:
    void startNextDownload();
    void downloadProgress(qint64 received, qint64 total);
    void downloadFinished();
    void downloadReadyRead();

  private:
    void stalled();
    bool lockFolder();
    void unlockFolder();

    QNetworkAccessManager manager;
    QList<QUrl> downloadQueue;
    QNetworkReply *currentDownload = nullptr;
    QFile output;
    QString filePath;
    QString fileName;
    QString basePath = "/mnt/data/input/";
    QStringList completed;
    QTimer stallTimer;
    bool writeFailed = false;
    int folderLock = -1;  // the download folder's lock, held shared while the queue runs
};

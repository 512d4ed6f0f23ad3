#include "downloadmanager.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

#include "boardpath.h"

DownloadManager::DownloadManager(QObject *parent) : QObject(parent) {
    manager.setProxy(QNetworkProxy::NoProxy);
    const char *ms = getenv("TERM_GUI_DOWNLOAD_STALL_MS");
    int stall = ms && *ms ? atoi(ms) : 30000;
    stallTimer.setSingleShot(true);
    stallTimer.setInterval(stall > 0 ? stall : 30000);
    connect(&stallTimer, &QTimer::timeout, this, &DownloadManager::stalled);
}

DownloadManager::~DownloadManager() { unlockFolder(); }

// Shared while the queue runs; term_main holds it exclusively while it installs.
bool DownloadManager::lockFolder() {
    if (folderLock >= 0)
        return true;
    QByteArray path = (boardPath(basePath) + ".lock").toLocal8Bit();
    folderLock = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (folderLock >= 0 && flock(folderLock, LOCK_SH | LOCK_NB) == 0)
        return true;
    unlockFolder();
    return false;
}

void DownloadManager::unlockFolder() {
    if (folderLock >= 0)
        close(folderLock);
    folderLock = -1;
}

bool DownloadManager::installing() {
    if (folderLock >= 0)
        return false; // held shared by the downloads themselves
    QByteArray path = (boardPath(basePath) + ".lock").toLocal8Bit();
    int fd = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false; // never locked
    bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

void DownloadManager::append(QUrl url) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, url] { append(url); }, Qt::QueuedConnection);
        return;
    }
    if (downloadQueue.isEmpty() && !currentDownload)
        QTimer::singleShot(0, this, &DownloadManager::startNextDownload);
    downloadQueue.append(url);
}

QString DownloadManager::getFilePath() { return filePath; }
QString DownloadManager::getFileName() { return fileName; }
QString DownloadManager::getBasePath() { return basePath; }

QStringList DownloadManager::takeCompleted() {
    QStringList c = completed;
    completed.clear();
    return c;
}

QString DownloadManager::saveFileName(const QUrl &url) {
    QString name = QFileInfo(url.path(QUrl::FullyDecoded)).fileName();
    if (name.isEmpty() || name == "." || name == "..")
        name = "download";
    QString dir = boardPath(basePath);
    QString path = dir + name;
    if (QFileInfo::exists(path)) {
        int n = 0;
        while (QFileInfo::exists(path + "." + QString::number(n)))
            n++;
        path += "." + QString::number(n);
    }
    return path;
}

void DownloadManager::startNextDownload() {
    for (;;) {
        if (downloadQueue.isEmpty()) {
            unlockFolder();
            emit finished();
            return;
        }
        QUrl url = downloadQueue.takeFirst();
        QDir().mkpath(boardPath(basePath));
        if (!lockFolder()) {
            fprintf(stderr, "Download '%s' dropped: a firmware installation runs\n", url.toEncoded().constData());
            continue;
        }
        fileName = saveFileName(url);
        output.setFileName(fileName);
        filePath = QFileInfo(fileName).absoluteFilePath();
        emit emitFilePath(filePath);
        if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fprintf(stderr, "Problem opening save file '%s' for download '%s': %s\n", qPrintable(fileName),
                    url.toEncoded().constData(), qPrintable(output.errorString()));
            continue;
        }
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        writeFailed = false;
        currentDownload = manager.get(request);
        connect(currentDownload, &QNetworkReply::downloadProgress, this, &DownloadManager::downloadProgress);
        connect(currentDownload, &QNetworkReply::finished, this, &DownloadManager::downloadFinished);
        connect(currentDownload, &QNetworkReply::readyRead, this, &DownloadManager::downloadReadyRead);
        stallTimer.start();
        printf("Downloading %s...\n", url.toEncoded().constData());
        fflush(stdout);
        return;
    }
}

void DownloadManager::downloadProgress(qint64, qint64) { stallTimer.start(); }

void DownloadManager::downloadReadyRead() {
    if (!currentDownload)
        return;
    QByteArray data = currentDownload->readAll();
    stallTimer.start();
    if (!writeFailed && output.write(data) != data.size()) {
        writeFailed = true; // a full disk fails the download
        currentDownload->abort();
    }
}

void DownloadManager::stalled() {
    if (currentDownload) {
        fprintf(stderr, "Download stalled: no data for %d ms\n", stallTimer.interval());
        currentDownload->abort();
    }
}

bool DownloadManager::isHttpRedirect() {
    if (!currentDownload)
        return false;
    int code = currentDownload->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return code == 301 || code == 302 || code == 303 || code == 305 || code == 307 || code == 308;
}

void DownloadManager::reportRedirect() {
    int code = currentDownload->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QUrl requestUrl = currentDownload->request().url();
    fprintf(stderr, "Request: %s was redirected with code: %d\n", qPrintable(requestUrl.toDisplayString()), code);
    QVariant target = currentDownload->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (!target.isValid())
        return;
    QUrl redirectUrl = target.toUrl();
    if (redirectUrl.isRelative())
        redirectUrl = requestUrl.resolved(redirectUrl);
    fprintf(stderr, "Redirected to: %s\n", qPrintable(redirectUrl.toDisplayString()));
}

void DownloadManager::downloadFinished() {
    stallTimer.stop();
    if (currentDownload && currentDownload->bytesAvailable() > 0)
        downloadReadyRead();
    output.flush();
    bool writeOk = !writeFailed && output.error() == QFileDevice::NoError;
    output.close();
    int status = currentDownload->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (currentDownload->error() || !writeOk) {
        fprintf(stderr, "Failed: %s\n",
                writeOk ? qPrintable(currentDownload->errorString()) : "the file cannot be written");
        output.remove();
    } else if (isHttpRedirect()) {
        reportRedirect();
        output.remove();
    } else if (status != 200) {
        // Only a whole answer is a download; 204 or 206 is none.
        fprintf(stderr, "Failed: HTTP status %d\n", status);
        output.remove();
    } else {
        printf("Succeeded.\n");
        fflush(stdout);
        completed << filePath;
    }
    currentDownload->deleteLater();
    currentDownload = nullptr;
    startNextDownload();
}

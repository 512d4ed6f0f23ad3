#include "downloadmanager.h"

#include "guilog.h"

DownloadManager::DownloadManager(QObject *parent) : QObject(parent) {}

void DownloadManager::append(QUrl url) {
    queue.append(url);
    total++;
    GUI_LOG("download queued: %d", total);
}

QString DownloadManager::getFilePath() { return filePath; }

QString DownloadManager::getBasePath() { return "/mnt/data/input/"; }

// The firmware downloads stay out of the download folder while term_main
// installs from it (its lock held exclusively).
#include <gtest/gtest.h>
#include <sys/file.h>

#include <fcntl.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include "downloadmanager.h"
#include "guitest.h"
#include "testsupport.h"

namespace {

TEST(DownloadLock, DownloadsDroppedWhileAnInstallationHoldsTheFolder) {
    gt::app();
    tt::Board board;
    QTcpServer server;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = server.nextPendingConnection())
            QObject::connect(s, &QTcpSocket::readyRead, [s] {
                s->readAll();
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nBUNDLE");
                s->flush();
            });
    });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QUrl url("http://127.0.0.1:" + QString::number(server.serverPort()) + "/fw/ktr01.tar.bz2");
    std::string input = board.path("/mnt/data/input");
    ASSERT_EQ(system(("mkdir -p " + input).c_str()), 0);
    int fd = open((input + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    DownloadManager dm;
    QSignalSpy done(&dm, SIGNAL(finished()));
    dm.append(url);
    ASSERT_TRUE(gt::waitUntil([&] { return done.count() == 1; }, 8000));
    EXPECT_FALSE(tt::fileExists(input + "/ktr01.tar.bz2"));
    EXPECT_TRUE(dm.takeCompleted().isEmpty());
    // The installation over: the next download comes in, and leaves the lock free.
    close(fd);
    dm.append(url);
    ASSERT_TRUE(gt::waitUntil([&] { return done.count() == 2; }, 8000));
    EXPECT_EQ(tt::readFile(input + "/ktr01.tar.bz2"), "BUNDLE");
    fd = open((input + "/.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    close(fd);
}

} // namespace

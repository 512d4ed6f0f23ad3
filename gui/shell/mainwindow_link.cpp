// The client side of the GUI link: connect, hello, retry, writers, reader.
#include <QHostAddress>
#include <QMutexLocker>

#include "guilog.h"
#include "mainwindow.h"
#include "term/codes.h"
#include "term/tcptable.h"

#include <unistd.h>

static const int kLinkPort = 15150;
static const int kReconnectMs = 5000;
static const int kFrameMax = 2100;
static const int kHeader = 8;

// True when the whole frame went to a connection that is still up.
bool MainWindow::writeFrame(const uint8_t *bytes, int n) {
    QMutexLocker lock(&sendMutex);
    bool ok = socket->write(reinterpret_cast<const char *>(bytes), n) == n;
    return ok && socket->state() == QAbstractSocket::ConnectedState;
}

bool MainWindow::SendCommand(uint16_t cmd, uint8_t p1, uint8_t p2, uint16_t len, const char *data) {
    uint8_t buf[kFrameMax];
    memset(buf, 0, sizeof buf);
    if (socket->state() != QAbstractSocket::ConnectedState)
        return false;
    if (len > kFrameMax - kHeader) {
        GUI_LOG("frame %u refused: payload %u too long", cmd, len);
        return false;
    }
    if (len > 0 && !data) {
        GUI_LOG("frame %u refused: no payload", cmd);
        return false;
    }
    buf[0] = 0xC5;
    buf[1] = 0x02;
    buf[2] = cmd & 0xFF;
    buf[3] = cmd >> 8;
    buf[4] = p1;
    buf[5] = p2;
    buf[6] = len & 0xFF;
    buf[7] = len >> 8;
    if (len > 0)
        memcpy(buf + kHeader, data, len);
    return writeFrame(buf, kHeader + len);
}

bool MainWindow::SendCommand(uint16_t cmd, uint8_t p1, uint8_t p2) {
    if (!linkUp)
        return false;
    uint8_t buf[kHeader] = {0xC5, 0x02, (uint8_t)(cmd & 0xFF), (uint8_t)(cmd >> 8), p1, p2, 0, 0};
    return writeFrame(buf, kHeader);
}

void MainWindow::SendCloseMessage(int value) { SendCommand(MQ_GUI_MENU_CLOSE, value & 0xFF, 0, 0, nullptr); }

void MainWindow::checkingForUnsentData() {
    SendCommand(MQ_GUI_NET_NEW_LOG_COUNT, 0, 0);
    SendCommand(MQ_GUI_NET_NEW_USER_COUNT, 0, 0);
}

// The socket at the other end must belong to our own user: a program of
// another user that took the link port first gets nothing of the screen.
// The kernel's table names the server side of this connection, whose owner
// is that of the listening socket it was accepted from.
static bool serverIsSameUser(const QTcpSocket *s) {
    bool ok1 = false, ok2 = false;
    quint32 local = s->localAddress().toIPv4Address(&ok1), peer = s->peerAddress().toIPv4Address(&ok2);
    if (!ok1 || !ok2)
        return false;
    term::TcpEntry e;
    if (!term::tcpTableFind(htonl(peer), s->peerPort(), htonl(local), s->localPort(), &e))
        return false;
    return e.state == term::kTcpEstablished && e.uid == (unsigned long)geteuid();
}

void MainWindow::socketConnected() {
    reconnectTimer->stop();
    if (linkUp)
        return;
    if (!serverIsSameUser(socket)) {
        GUI_LOG("gui link port %d belongs to another user: closed, retry in %d ms", kLinkPort, kReconnectMs);
        socket->abort();
        reconnectTimer->start(kReconnectMs);
        return;
    }
    linkUp = true;
    // Each connection starts a fresh stream: a frame cut by the last
    // disconnection must not swallow the first bytes of this one.
    resetReceiveState();
    GUI_LOG("gui link up");
    static const uint8_t hello[kHeader] = {0xC5, 0x02, 0x6D, 0x07, 0, 0, 0, 0};
    writeFrame(hello, kHeader);
}

void MainWindow::socketDisconnected() {
    if (linkUp)
        GUI_LOG("gui link down");
    linkUp = false;
    reconnectTimer->start(kReconnectMs);
}

void MainWindow::ReconnectHost() {
    if (linkUp) {
        reconnectTimer->stop();
        return;
    }
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
    socket->connectToHost(QHostAddress(QHostAddress::LocalHost), kLinkPort, QIODevice::ReadWrite);
}

void MainWindow::resetReceiveState() {
    rxState = 0;
    rxCommand = 0;
    rxHeadP1 = 0;
    rxHeadP2 = 0;
    rxLength = 0;
    rxIndex = 0;
    rxSkipping = false;
    // Bytes of a read that a closed connection left behind are not the new
    // connection's.
    rxBufferLen = 0;
    rxBufferPos = 0;
}

// The payload buffer of collection slot i: slot 0 is the reader's own.
static inline uint8_t *slotBuffer(uint8_t *first, uint8_t (*nested)[2100], int i) {
    return i == 0 ? first : nested[i - 1];
}

// Hands the collected frame to the dispatcher. Its p1 and p2 stay in
// rxP1/rxP2 for the whole of its handling, also when frames read meanwhile
// are handled inside it.
void MainWindow::dispatchFrame() {
    uint8_t outerP1 = rxP1, outerP2 = rxP2;
    int slot = rxSlot;
    rxP1 = rxHeadP1;
    rxP2 = rxHeadP2;
    rxSlotBusy[slot] = true;
    rxDepth++;
    DataParsing(rxCommand, rxLength,
                rxLength ? reinterpret_cast<char *>(slotBuffer(rxPayload, rxNestedPayload, slot)) : nullptr);
    rxDepth--;
    rxSlotBusy[slot] = false;
    rxP1 = outerP1;
    rxP2 = outerP2;
}

// Byte-state reader. A frame that announces more payload than the buffer
// holds is read past and dropped, never written beyond the buffer.
void MainWindow::receiveByte(uint8_t b) {
    switch (rxState) {
    case 0:
        if (b == 0xC5)
            rxState = 1;
        break;
    case 1:
        // A second 0xC5 may be the start of the real frame.
        rxState = (b == 0x02) ? 2 : (b == 0xC5) ? 1 : 0;
        break;
    case 2:
        rxCommand = b;
        rxState = 3;
        break;
    case 3:
        rxCommand += b * 256;
        rxState = 4;
        break;
    case 4:
        rxHeadP1 = b;
        rxState = 5;
        break;
    case 5:
        rxHeadP2 = b;
        rxState = 6;
        break;
    case 6:
        rxLength = b;
        rxState = 7;
        break;
    case 7:
        rxLength += b * 256;
        rxIndex = 0;
        rxSkipping = rxLength > sizeof rxPayload;
        if (rxSkipping)
            GUI_LOG("frame %u announces %u payload bytes: skipped", rxCommand, rxLength);
        // The payload goes where no handler still running reads.
        rxSlot = 0;
        while (rxSlot < kRxNest && rxSlotBusy[rxSlot])
            rxSlot++;
        if (rxSlot == kRxNest) {
            GUI_LOG("frame %u dropped: %d handlers still running", rxCommand, kRxNest);
            rxSlot = 0;
            rxSkipping = true;
        }
        if (rxLength == 0) {
            rxState = 0;
            if (!rxSkipping)
                dispatchFrame();
            rxSkipping = false;
        } else {
            rxState = 8;
        }
        break;
    case 8:
        if (!rxSkipping)
            slotBuffer(rxPayload, rxNestedPayload, rxSlot)[rxIndex] = b;
        rxIndex++;
        if (rxIndex >= rxLength) {
            rxState = 0;
            if (!rxSkipping)
                dispatchFrame();
            rxSkipping = false;
        }
        break;
    default:
        rxState = 0;
        break;
    }
}

// The bytes of a read are consumed through members, so a handler that runs
// an event loop (a modal popup) and the reading done inside it continue the
// one stream in order.
void MainWindow::processReceivePacket() {
    for (;;) {
        while (rxBufferPos < rxBufferLen)
            receiveByte(rxBuffer[rxBufferPos++]);
        if (socket->bytesAvailable() <= 0)
            break;
        qint64 n = socket->read(reinterpret_cast<char *>(rxBuffer), sizeof rxBuffer);
        if (n <= 0)
            break;
        rxBufferLen = (int)n;
        rxBufferPos = 0;
    }
}

// Qt never emits readyRead while its slot runs; the per-channel signal still
// comes, and is what keeps frames flowing while a handler waits in an event
// loop of its own. Outside a handler readyRead does the reading.
void MainWindow::processNestedReceive(int) {
    if (rxDepth > 0)
        processReceivePacket();
}

void MainWindow::sendTestPacket(uint16_t cmd, uint16_t len, char *data) { DataParsing(cmd, len, data); }

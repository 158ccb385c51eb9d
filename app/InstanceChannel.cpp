/*
 * Hands a design file name from a second start to the running copy over a local socket. The
 * listening side buffers each connection up to its first newline, checks the line with
 * PathFromMessage, answers Accepted or Refused, disconnects, and only then passes the path to
 * FileReceived. Send connects, writes the absolute path and a newline, and counts only an exact
 * Accepted reply as success.
 */
#include "app/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

// Send compares the whole reply with Accepted, so anything else, including a cut-off reply, counts
// as refusal.
const QByteArray Accepted = QByteArrayLiteral("ok\n");
const QByteArray Refused = QByteArrayLiteral("refused\n");

}  // namespace

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {
    // Only the same user may connect: the socket's file is made for its owner alone.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &InstanceChannel::Accept);
}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::Folder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // An empty runtime location would put the socket at the file-system root, so the temporary
    // folder is used instead.
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir;
}

QString InstanceChannel::DefaultName() {
    return Folder() + QStringLiteral("/quennard-orbelline.socket");
}

bool InstanceChannel::Listen(const QString& name) {
    if (server_.listen(name)) return true;
    // Only an address in use is retried: the leftover socket file is removed and listen is tried
    // once more.
    if (server_.serverError() != QAbstractSocket::AddressInUseError) return false;
    QLocalServer::removeServer(name);
    return server_.listen(name);
}

QString InstanceChannel::PathFromMessage(const QByteArray& line) {
    if (line.isEmpty() || line.size() > MaxPathBytes) return QString();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = utf8.decode(line);
    if (utf8.hasError()) return QString();
    // Any control character, such as a tab or a stray newline, refuses the whole message.
    for (QChar c : path)
        if (c.category() == QChar::Other_Control) return QString();
    if (!QDir::isAbsolutePath(path)) return QString();
    return path;
}

void InstanceChannel::Accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A client that never finishes its line must not keep the connection forever.
        QTimer::singleShot(ConnectionTimeoutMs, socket, [socket] { socket->abort(); });
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
            if (socket->state() != QLocalSocket::ConnectedState) return;  // answered
            buffer->append(socket->readAll());
            // Only the first line counts; bytes after its newline are never read.
            const qsizetype end = buffer->indexOf('\n');
            if (end < 0) {
                // Longer than any path: not a message of ours.
                if (buffer->size() > MaxPathBytes) {
                    socket->write(Refused);
                    socket->disconnectFromServer();
                }
                return;
            }
            const QString path = PathFromMessage(buffer->left(end));
            socket->write(path.isEmpty() ? Refused : Accepted);
            socket->disconnectFromServer();
            if (!path.isEmpty() && FileReceived) FileReceived(path);
        });
    }
}

bool InstanceChannel::Send(const QString& fileName, const QString& name, int timeoutMs) {
    const QByteArray path = QFileInfo(fileName).absoluteFilePath().toUtf8();
    if (path.size() > MaxPathBytes) return false;
    QDeadlineTimer deadline(timeoutMs);
    // The running copy takes its lock a moment before it listens: a start at the same
    // time may find nobody yet, for a short while.
    QDeadlineTimer listening(std::min(timeoutMs, ListenGraceMs));
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(int(deadline.remainingTime()))) break;
        // Only a missing or refusing server is retried, every 50 ms, for at most ListenGraceMs or
        // the whole timeout if that is shorter: with the defaults, 1000 ms.
        if (listening.hasExpired() || (socket.error() != QLocalSocket::ServerNotFoundError &&
                                       socket.error() != QLocalSocket::ConnectionRefusedError))
            return false;
        QThread::msleep(50);
    }
    socket.write(path + '\n');
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return false;
    QByteArray answer;
    for (;;) {
        answer += socket.readAll();
        // The longest answer is 8 bytes, so a longer reply cannot be Accepted and reading stops.
        if (answer.contains('\n') || answer.size() > Refused.size()) break;
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) {
            answer += socket.readAll();
            break;
        }
    }
    return answer == Accepted;
}

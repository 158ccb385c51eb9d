#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

// The way a second start hands a design file to the copy that already runs: a local socket
// in the user's own runtime folder, open to that user only. A message is one absolute path
// in UTF-8 ended by a newline; the answer is "ok" or "refused". The running copy treats
// what it receives as a file name to open and nothing else.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // The longest path a message may carry, in bytes (the system's own limit).
    static constexpr int MaxPathBytes = 4096;
    // How long a connection may take to deliver its one line.
    static constexpr int ConnectionTimeoutMs = 5000;
    // How long a second start looks for a copy that holds the lock but does not listen yet.
    static constexpr int ListenGraceMs = 1000;

    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The user's own folder for the channel and the single-copy lock.
    static QString Folder();
    // Next to the single-copy lock, so one per user.
    static QString DefaultName();

    // The running copy: listens, replacing a socket that a copy which crashed left
    // behind (the caller holds the lock, so no live copy owns it). False when it cannot.
    bool Listen(const QString& name = DefaultName());
    QString ErrorString() const { return server_.errorString(); }

    // Called with each path received, absolute and checked.
    std::function<void(const QString&)> FileReceived;

    // The second start: hands `fileName` over (made absolute first). True when the running
    // copy took it; false when there is nobody listening, it refused or did not answer.
    static bool Send(const QString& fileName, const QString& name = DefaultName(),
                     int timeoutMs = ConnectionTimeoutMs);

    // The path a message carries, or an empty string when it is not one: valid UTF-8,
    // absolute, no control characters, not too long. (Public for tests.)
    static QString PathFromMessage(const QByteArray& line);

private:
    void Accept();

    QLocalServer server_;
};

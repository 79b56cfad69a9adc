#pragma once
// Sends one print job to a printer over raw TCP and waits until it is out,
// for callers without an event loop (the command-line tool). A
// QCoreApplication must exist.

#include <QByteArray>
#include <QString>

namespace karvel {

struct SendOutcome {
  bool ok = false;
  QString message;           // one line; says what failed, or what was sent
  qint64 bytesWritten = 0;   // bytes the operating system accepted, never more
};

// Connects to host:port, writes every byte of `job`, waits until the socket
// has nothing left to write, disconnects cleanly. A failed connection or a
// connection lost before the last byte gives ok = false. `stallTimeoutMs`
// bounds how long a printer may refuse to take more data.
SendOutcome sendJob(const QByteArray& job, const QString& host, quint16 port, int connectTimeoutMs = 3000,
                    int stallTimeoutMs = 30000);

}  // namespace karvel

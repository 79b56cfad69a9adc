#pragma once
// The printer socket's error codes and the texts shown for them.

#include <QAbstractSocket>
#include <QString>

namespace karvel {

// The code for a socket error. `wasConnected` tells a connection that broke
// (102, "connection lost") from one that never came up (22) where the
// socket reports both alike.
int socketErrorCode(QAbstractSocket::SocketError error, bool wasConnected);

// The operator's text for an error code; "Unknown Error" for codes
// without one. Some texts end in a blank on purpose.
QString socketErrorText(int lastErrorCode);

}  // namespace karvel

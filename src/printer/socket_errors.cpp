/*
 * Maps the socket's error enum to the window's numeric error codes, and those codes to the
 * operator's texts. socketErrorCode's result is what socketErrorText is given. Proxy errors share
 * the codes of their direct counterparts.
 */
#include "printer/socket_errors.h"

namespace karvel {
namespace {

// No case of socketErrorText matches it, so it shows the default text.
constexpr int unknownCode = -1;

}  // namespace

int socketErrorCode(QAbstractSocket::SocketError error, bool wasConnected) {
  using E = QAbstractSocket;
  switch (error) {
    case E::ConnectionRefusedError:
    case E::ProxyConnectionRefusedError:
    case E::SocketTimeoutError:
    case E::ProxyConnectionTimeoutError:
      // A refused or timed-out attempt both mean the printer was never reached.
      return 22;
    case E::NetworkError:
      // Example: a network failure after connecting gives 102, before connecting 22.
      return wasConnected ? 102 : 22;
    case E::RemoteHostClosedError:
    case E::ProxyConnectionClosedError:
      return 102;
    case E::HostNotFoundError:
    case E::ProxyNotFoundError:
      return 103;
    case E::SocketAccessError:
      return 100;
    case E::AddressInUseError:
      return 105;
    case E::UnsupportedSocketOperationError:
    case E::OperationError:
      return 106;
    case E::SocketResourceError:
      return 108;
    default:
      // Any error not listed above ends here.
      return unknownCode;
  }
}

QString socketErrorText(int lastErrorCode) {
  switch (lastErrorCode) {
    // The code held while no error is outstanding.
    case 0:
      return QStringLiteral("No error occurred.");
    case 22:
      return QStringLiteral("Socket Connection Failure");
    case 100:
      return QStringLiteral("There was an error opening and initializing the drivers.");
    case 101:
    case 104:
      return QStringLiteral("This error code is no longer used.");
    case 102:
      return QStringLiteral("The connection was lost. Probably from the remote side. Try picking the printer again.");
    case 103:
      return QStringLiteral("Unable to resolve the IP address that was specified. ");
    case 105:
      return QStringLiteral("The IP address is currently in use. ");
    case 106:
      return QStringLiteral("This is an invalid socket state error");
    case 107:
      return QStringLiteral("This error means that the port specified is invalid. ");
    case 108:
      return QStringLiteral("This error indicates that your application has run out of memory.");
    default:
      return QStringLiteral("Unknown Error");
  }
}

}  // namespace karvel

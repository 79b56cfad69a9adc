#pragma once
// The printer's replies as the operator sees them.

#include <QByteArray>
#include <QString>

namespace karvel {

// The decimal value of each byte of a reply, separated by blanks:
// "\x06\x00\xff" gives "6 0 255". Empty for an empty reply.
QString Establish_Status(const QByteArray& reply);

}  // namespace karvel

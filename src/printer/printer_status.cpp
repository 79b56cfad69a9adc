/*
 * Builds the status text in one pass over the reply.
 */
#include "printer/printer_status.h"

namespace karvel {

QString Establish_Status(const QByteArray& reply) {
  QString status;
  status.reserve(reply.size() * 4);
  for (qsizetype i = 0; i < reply.size(); ++i) {
    if (i > 0) status += QLatin1Char(' ');
    // Casting to unsigned char keeps bytes above 127 positive.
    status += QString::number(static_cast<unsigned char>(reply[i]));
  }
  return status;
}

}  // namespace karvel

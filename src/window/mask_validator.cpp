#include "window/mask_validator.h"

#include <utility>

namespace karvel {

MaskValidator::MaskValidator(QString mask, QObject* parent) : QValidator(parent), mask_(std::move(mask)) {}

bool MaskValidator::matches(const QString& text) const {
  if (text.size() > mask_.size()) return false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar want = mask_.at(i);
    QChar got = text.at(i);
    if (want == u'#' ? !(got >= u'0' && got <= u'9') : got != want) return false;
  }
  return true;
}

QValidator::State MaskValidator::validate(QString& text, int& /*pos*/) const {
  return matches(text) ? Acceptable : Invalid;
}

}  // namespace karvel

/*
 * Checks text against a mask in which '#' takes one digit and every other character must be
 * itself; a text that fits the start of the mask is Acceptable, so "12" passes "##:##".
 */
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

void MaskValidator::allow(const QString& text) {
  allowed_ = text;
  lastSize_ = text.size();
}

QValidator::State MaskValidator::validate(QString& text, int& /*pos*/) const {
  State state = Invalid;
  if (matches(text)) {
    state = Acceptable;
  } else if (text == allowed_ || text.size() < lastSize_) {
    state = Intermediate;  // a shown value, or one being shortened: never refused
  }
  // Only texts that pass move the size mark, so each deletion is measured against the one before.
  if (state != Invalid) lastSize_ = text.size();
  return state;
}

}  // namespace karvel

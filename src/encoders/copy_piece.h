#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace karvel {

// A piece of one copy's print text: text of its own, or a graphic's bytes
// read in place from the form the copy was encoded from.
class CopyPiece {
 public:
  static CopyPiece own(std::string text) { return CopyPiece(std::move(text), {}, false); }
  static CopyPiece borrowed(std::string_view bytes) { return CopyPiece({}, bytes, true); }

  std::string_view bytes() const { return borrowed_ ? view_ : std::string_view(text_); }

 private:
  CopyPiece(std::string text, std::string_view view, bool borrowed)
      : text_(std::move(text)), view_(view), borrowed_(borrowed) {}

  std::string text_;
  std::string_view view_;
  bool borrowed_ = false;
};

}  // namespace karvel

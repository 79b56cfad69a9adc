#pragma once
// A slot's graphic command: the header the import writes, then the file's
// bytes, as one run. The form owns them as a string, except for a large file
// that the command line mapped where it lies: those bytes belong to the
// mapping, which every copy of the form shares and the last one releases.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace karvel {

class GraphicBytes {
 public:
  GraphicBytes() = default;
  explicit GraphicBytes(std::string owned) : owned_(std::move(owned)) {}
  // Bytes that `holder` keeps alive and that no one changes while it does.
  GraphicBytes(std::shared_ptr<const void> holder, std::span<char> bytes)
      : holder_(std::move(holder)), borrowed_(bytes) {}

  GraphicBytes& operator=(std::string owned) { return *this = GraphicBytes(std::move(owned)); }

  std::string_view view() const {
    return holder_ ? std::string_view(borrowed_.data(), borrowed_.size()) : std::string_view(owned_);
  }
  operator std::string_view() const { return view(); }
  std::size_t size() const { return view().size(); }
  bool empty() const { return view().empty(); }
  void clear() { *this = GraphicBytes(); }

  // The first `n` bytes (at most size()), writable, for a header put into
  // room left before the file's bytes. Only before the bytes are shared: a
  // mapping leaves just that room writable.
  std::span<char> head(std::size_t n) {
    std::span<char> all = holder_ ? borrowed_ : std::span<char>(owned_.data(), owned_.size());
    return all.first(n < all.size() ? n : all.size());
  }

  friend bool operator==(const GraphicBytes& a, const GraphicBytes& b) { return a.view() == b.view(); }
  friend bool operator==(const GraphicBytes& a, std::string_view b) { return a.view() == b; }

 private:
  std::string owned_;
  std::shared_ptr<const void> holder_;
  std::span<char> borrowed_;
};

}  // namespace karvel

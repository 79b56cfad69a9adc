#pragma once
// A slot's graphic command: the header the import writes, then the file's
// bytes, as one run the form owns: a string, or for a large file the buffer
// it was read into, so that its bytes are neither zero-filled before the
// read nor moved to make room for the header.
//
// Whoever read the bytes may tie something to them (the command line ties
// the open file they came from, to send them from there): the tie lives as
// long as these very bytes, so it moves with them and a copy, whose bytes
// lie elsewhere, goes without it.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace karvel {

// Bytes read into storage of their own, with room before them: the reader
// fills [begin, begin + size) once, and a header can be written into the
// room without moving them.
struct ReadBuffer {
  std::unique_ptr<char[]> storage;
  std::size_t begin = 0;  // the room before the bytes
  std::size_t size = 0;

  std::string_view view() const { return {storage.get() + begin, size}; }
};

class GraphicBytes {
 public:
  GraphicBytes() = default;
  explicit GraphicBytes(std::string owned) : owned_(std::move(owned)) {}
  explicit GraphicBytes(ReadBuffer read) : read_(std::move(read)) {}
  // A copy owns its bytes as a string, whatever held the original's.
  GraphicBytes(const GraphicBytes& other) : owned_(other.view()) {}
  GraphicBytes(GraphicBytes&&) noexcept = default;
  GraphicBytes& operator=(const GraphicBytes& other) {
    if (this != &other) *this = GraphicBytes(other);
    return *this;
  }
  GraphicBytes& operator=(GraphicBytes&& other) noexcept {
    if (this == &other) return *this;
    tie_.reset();  // ends before the bytes it was made for
    owned_ = std::move(other.owned_);
    read_ = std::move(other.read_);
    tie_ = std::move(other.tie_);
    return *this;
  }
  GraphicBytes& operator=(std::string owned) { return *this = GraphicBytes(std::move(owned)); }

  std::string_view view() const { return read_.storage ? read_.view() : std::string_view(owned_); }
  operator std::string_view() const { return view(); }
  std::size_t size() const { return view().size(); }
  bool empty() const { return size() == 0; }
  void clear() { *this = GraphicBytes(); }

  // Keeps `tie` alive as long as these bytes.
  void tie(std::shared_ptr<const void> tie) { tie_ = std::move(tie); }

  friend bool operator==(const GraphicBytes& a, const GraphicBytes& b) { return a.view() == b.view(); }
  friend bool operator==(const GraphicBytes& a, std::string_view b) { return a.view() == b; }

 private:
  std::string owned_;
  ReadBuffer read_;  // holds the bytes instead of `owned_` when it has storage
  // Declared after the bytes, so it ends before they do.
  std::shared_ptr<const void> tie_;
};

}  // namespace karvel

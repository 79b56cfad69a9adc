#pragma once
// The XML parts of a zipped office document, read as a stream: libzip
// inflates an entry as the parser asks for bytes, libxml2's reader walks
// its nodes one at a time, so no part is ever held whole. Hostile bytes
// give a fault, never a crash: no DTD is loaded, no entity reaches out of
// the document, and libxml2's own limits on depth and expansion hold.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "error/result.h"

struct zip;
struct zip_file;
struct _xmlTextReader;

namespace karvel::sources {

class ZipArchive {
 public:
  // The archive in the file at `path`, or in `bytes` (which must outlive it).
  static Result<std::unique_ptr<ZipArchive>> open_file(const std::string& path);
  static Result<std::unique_ptr<ZipArchive>> open_bytes(std::string_view bytes);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool has(const std::string& name) const;
  ::zip* handle() const { return archive_; }

 private:
  explicit ZipArchive(::zip* archive) : archive_(archive) {}
  ::zip* archive_;
};

// The kinds of node the sheet readers look at (libxml2's own numbers).
enum class XmlNode { element = 1, text = 3, cdata = 4, whitespace = 14, significant_whitespace = 13, end_element = 15 };

class XmlEntry {
 public:
  // The entry `name` of `archive`, which must outlive it.
  static Result<std::unique_ptr<XmlEntry>> open(ZipArchive& archive, const std::string& name);
  ~XmlEntry();
  XmlEntry(const XmlEntry&) = delete;
  XmlEntry& operator=(const XmlEntry&) = delete;

  // Moves to the next node: true there, false at the end of the part, or
  // the fault (bytes that are not well-formed XML, a damaged entry).
  Result<bool> read();
  // Moves past the current element's subtree, to the node after it.
  Result<bool> skip();

  int type() const;
  int depth() const;
  bool empty_element() const;
  // The element's name without its prefix, and whether its namespace is `uri`.
  std::string_view local_name() const;
  bool in(std::string_view uri) const;
  bool is(std::string_view uri, std::string_view local) const { return in(uri) && local_name() == local; }
  // An attribute of the current element by namespace and local name
  // (an empty namespace: an attribute without a prefix).
  std::optional<std::string> attribute(const char* local, const char* uri = nullptr) const;
  // The text of a text node.
  std::string_view value() const;

  const std::string& name() const { return name_; }

 private:
  XmlEntry() = default;
  Error fault() const;

  std::string name_;
  ::zip_file* file_ = nullptr;
  _xmlTextReader* reader_ = nullptr;
  std::string first_error_;  // libxml2's first message for this part
  bool read_failed_ = false;

  static int read_bytes(void* self, char* buffer, int size);
  static void on_error(void* self, void* error);
};

}  // namespace karvel::sources

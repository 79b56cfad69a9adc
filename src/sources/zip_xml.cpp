/*
 * Wraps a libzip archive and, per entry, a libxml2 text reader that pulls its bytes through
 * read_bytes from the open zip entry. An XmlEntry records a failed read of the entry and libxml2's
 * first error message. read() and skip() turn either into one fault naming the part. Each accessor
 * reports on the node that read() or skip() last stopped on.
 */
#include "sources/zip_xml.h"

#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <zip.h>

namespace karvel::sources {
namespace {

Error zip_fault(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string message = zip_error_strerror(&error);
  zip_error_fini(&error);
  return Error{ErrorKind::malformed, "is not a readable zip archive: " + message};
}

}  // namespace

Result<std::unique_ptr<ZipArchive>> ZipArchive::open_file(const std::string& path) {
  int code = 0;
  ::zip* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    // Failures to open or read the file itself are told apart from an archive that libzip cannot
    // parse.
    if (code == ZIP_ER_OPEN || code == ZIP_ER_NOENT || code == ZIP_ER_READ) {
      return Error{ErrorKind::cannot_open, "cannot be read"};
    }
    return zip_fault(code);
  }
  return std::unique_ptr<ZipArchive>(new ZipArchive(archive));
}

Result<std::unique_ptr<ZipArchive>> ZipArchive::open_bytes(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // With freep 0 the source never frees the bytes, so they must outlive the archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    return Error{ErrorKind::malformed, "is not a readable zip archive"};
  }
  ::zip* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive) {
    const int code = zip_error_code_zip(&error);
    // When opening fails the source is still the caller's to free; on success the archive owns it.
    zip_source_free(source);
    zip_error_fini(&error);
    return zip_fault(code);
  }
  zip_error_fini(&error);
  return std::unique_ptr<ZipArchive>(new ZipArchive(archive));
}

// zip_discard closes without writing anything back, as the archive is read-only.
ZipArchive::~ZipArchive() { zip_discard(archive_); }

bool ZipArchive::has(const std::string& name) const { return zip_name_locate(archive_, name.c_str(), 0) >= 0; }

Result<std::unique_ptr<XmlEntry>> XmlEntry::open(ZipArchive& archive, const std::string& name) {
  std::unique_ptr<XmlEntry> entry(new XmlEntry());
  entry->name_ = name;
  entry->file_ = zip_fopen(archive.handle(), name.c_str(), 0);
  if (!entry->file_) {
    return Error{ErrorKind::malformed, "has no part " + name + " (" + zip_strerror(archive.handle()) + ")"};
  }
  // No network, no DTD, no entity substituted from outside the part.
  entry->reader_ = xmlReaderForIO(&XmlEntry::read_bytes, nullptr, entry.get(), name.c_str(), nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
  if (!entry->reader_) return Error{ErrorKind::malformed, "part " + name + " cannot be read"};
  xmlTextReaderSetStructuredErrorHandler(
      entry->reader_, [](void* self, xmlErrorPtr error) { XmlEntry::on_error(self, error); }, entry.get());
  return entry;
}

XmlEntry::~XmlEntry() {
  // The reader is freed before the zip file it reads from is closed.
  if (reader_) xmlFreeTextReader(reader_);
  if (file_) zip_fclose(file_);
}

int XmlEntry::read_bytes(void* self, char* buffer, int size) {
  auto& entry = *static_cast<XmlEntry*>(self);
  const zip_int64_t got = zip_fread(entry.file_, buffer, static_cast<zip_uint64_t>(size));
  // A failed inflate is flagged as well as reported to the parser, so read() can name the damaged
  // entry even when the parser's own result does not show it.
  if (got < 0) {
    entry.read_failed_ = true;
    return -1;
  }
  return static_cast<int>(got);
}

void XmlEntry::on_error(void* self, void* error) {
  auto& entry = *static_cast<XmlEntry*>(self);
  const auto* e = static_cast<xmlErrorPtr>(error);
  if (!entry.first_error_.empty() || !e || !e->message) return;
  std::string message = e->message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  entry.first_error_ = "line " + std::to_string(e->line) + ": " + message;
}

Error XmlEntry::fault() const {
  // A damaged entry is reported ahead of any parse message it may have caused.
  if (read_failed_) return Error{ErrorKind::malformed, "part " + name_ + " is damaged in the archive"};
  return Error{ErrorKind::malformed,
               "part " + name_ + " is not well-formed XML" + (first_error_.empty() ? "" : ": " + first_error_)};
}

Result<bool> XmlEntry::read() {
  const int step = xmlTextReaderRead(reader_);
  // libxml2 gives 1 for a node, 0 at the end and -1 on error.
  if (step < 0 || read_failed_) return fault();
  return step == 1;
}

Result<bool> XmlEntry::skip() {
  const int step = xmlTextReaderNext(reader_);
  if (step < 0 || read_failed_) return fault();
  return step == 1;
}

int XmlEntry::type() const { return xmlTextReaderNodeType(reader_); }
int XmlEntry::depth() const { return xmlTextReaderDepth(reader_); }
bool XmlEntry::empty_element() const { return xmlTextReaderIsEmptyElement(reader_) == 1; }

std::string_view XmlEntry::local_name() const {
  const xmlChar* name = xmlTextReaderConstLocalName(reader_);
  return name ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

bool XmlEntry::in(std::string_view uri) const {
  const xmlChar* ns = xmlTextReaderConstNamespaceUri(reader_);
  // A node with no namespace matches only an empty uri.
  return ns ? std::string_view(reinterpret_cast<const char*>(ns)) == uri : uri.empty();
}

std::optional<std::string> XmlEntry::attribute(const char* local, const char* uri) const {
  xmlChar* value = uri ? xmlTextReaderGetAttributeNs(reader_, reinterpret_cast<const xmlChar*>(local),
                                                     reinterpret_cast<const xmlChar*>(uri))
                       : xmlTextReaderGetAttribute(reader_, reinterpret_cast<const xmlChar*>(local));
  // libxml2 returns an allocated string that must be freed with xmlFree, so its text is copied out
  // first.
  if (!value) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

std::string_view XmlEntry::value() const {
  // The view points into the reader's own memory and holds only until the reader moves on.
  const xmlChar* text = xmlTextReaderConstValue(reader_);
  return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

}  // namespace karvel::sources

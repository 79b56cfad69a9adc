/*
 * Writes rasterised tickets as a PDF, streaming each page's objects to the file as add_page is
 * called. Every page is three consecutive objects: the page dictionary, a content stream that
 * places the image, and a deflated 1-bit image of the dots. Objects 1 and 2, the catalogue and the
 * page tree, are reserved when the file opens and written by finish after all pages. The
 * cross-reference table is then built from the byte offsets recorded in object_starts_. A write
 * failure closes and deletes the file, and the destructor deletes a file that was never finished.
 */
#include "raster/pdf_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "raster/png_file.h"

namespace karvel::raster {
namespace {

constexpr double points_per_inch = 72;

// Objects 1 and 2 are the catalogue and the page tree, written last.
constexpr std::size_t catalogue_object = 1, page_tree_object = 2;

// Fixed notation with six decimals, never exponent form, which PDF numbers do not allow.
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%f", v);
  return text;
}

// An indirect reference to generation 0, the generation every object here is written with.
std::string ref(std::size_t object) { return std::to_string(object) + " 0 R"; }

// The dots as 1-bit rows, deflated: in a 1-bit DeviceGray image a set bit
// is white, as in the PNG.
std::optional<std::string> deflated_dots(const PageRaster& raster) {
  // Rows are padded to whole bytes: 203 dots take 26 bytes, the last 5 bits unused.
  const std::size_t row = (static_cast<std::size_t>(raster.width) + 7) / 8;
  std::string packed(row * static_cast<std::size_t>(raster.height), '\0');
  for (int y = 0; y < raster.height; ++y) {
    pack_row(raster.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width),
             static_cast<std::size_t>(raster.width),
             reinterpret_cast<std::uint8_t*>(packed.data()) + static_cast<std::size_t>(y) * row);
  }
  // compressBound is the worst case, so the buffer is always large enough; it is cut to the real
  // size afterwards.
  uLongf size = compressBound(static_cast<uLong>(packed.size()));
  std::string out(size, '\0');
  // Tickets are mostly white: fast compression does nearly as well as the best.
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                static_cast<uLong>(packed.size()), 1) != Z_OK) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

}  // namespace

PdfFile::PdfFile(std::string path, double length_inches, double width_inches, int dots_per_inch)
    : path_(std::move(path)),
      page_width_points_(length_inches * points_per_inch),
      page_height_points_(width_inches * points_per_inch),
      dots_per_inch_(dots_per_inch) {
  // An open failure is only recorded; add_page and finish report it as cannot_open because opened_
  // stays false.
  file_ = std::fopen(path_.c_str(), "wb");
  if (file_ == nullptr) {
    failed_ = true;
    error_ = errno;
    return;
  }
  opened_ = true;
  // Slots for objects 1 and 2 are reserved so the first page becomes object 3; finish fills in
  // their offsets.
  object_starts_.assign(2, 0);
  // The binary comment marks the file as binary to tools that look.
  write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

PdfFile::~PdfFile() {
  // file_ is null only after finish or failure, so this removes a file left partial.
  if (file_ != nullptr) {
    std::fclose(file_);
    std::remove(path_.c_str());
  }
}

void PdfFile::write(const void* bytes, std::size_t size) {
  // After the first failure every write is skipped, so callers check failed_ once at the end.
  if (failed_) return;
  if (std::fwrite(bytes, 1, size, file_) != size) {
    failed_ = true;
    error_ = errno;
  }
  written_ += size;
}

void PdfFile::write(const std::string& text) { write(text.data(), text.size()); }

std::size_t PdfFile::begin_object() {
  // The object number is its slot plus one: with the two reserved slots, the first call returns 3.
  object_starts_.push_back(written_);
  const std::size_t n = object_starts_.size();
  write(std::to_string(n) + " 0 obj\n");
  return n;
}

// Closes and removes the partial file only once; the kind says whether the file was ever opened.
Error PdfFile::failure() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
    std::remove(path_.c_str());
  }
  return Error{opened_ ? ErrorKind::write_failed : ErrorKind::cannot_open,
               "cannot write PDF '" + path_ + "'" + (error_ != 0 ? std::string(": ") + std::strerror(error_) : "")};
}

Result<void> PdfFile::add_page(const PageRaster& raster) {
  if (failed_ || file_ == nullptr) return failure();
  // Refused without setting failed_, so later pages can still be added.
  if (raster.width <= 0 || raster.height <= 0) return Error{ErrorKind::bad_value, "empty ticket, no page written"};
  const std::optional<std::string> dots = deflated_dots(raster);
  if (!dots) return failure();

  // The image covers the dots' own size from the top-left corner: a ticket
  // whose size is not a whole number of dots leaves a sliver of paper.
  const double image_width = raster.width * points_per_inch / dots_per_inch_;
  // In points: 406 dots at 203 dots per inch are 2 inches, 144 points.
  const double image_height = raster.height * points_per_inch / dots_per_inch_;
  // The numbers are known in advance because the next three begin_object calls give them in order,
  // e.g. 3, 4 and 5 for the first page.
  const std::size_t page = object_starts_.size() + 1, contents = page + 1, image = page + 2;

  begin_object();
  write("<< /Type /Page\n/Parent " + ref(page_tree_object) + "\n/MediaBox [0 0 " + number(page_width_points_) +
        " " + number(page_height_points_) + "]\n/Resources << /XObject << /Im0 " + ref(image) +
        " >> >>\n/Contents " + ref(contents) + "\n>>\nendobj\n");
  // The cm matrix scales the unit image square to the image's size and lifts it so its top meets
  // the page's top, PDF's origin being bottom left: a 140-point image on a 144-point page sits 4
  // points up.
  const std::string draw = "q " + number(image_width) + " 0 0 " + number(image_height) + " 0 " +
                           number(page_height_points_ - image_height) + " cm /Im0 Do Q\n";
  begin_object();
  write("<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "endstream\nendobj\n");
  begin_object();
  write("<< /Type /XObject /Subtype /Image /Width " + std::to_string(raster.width) + " /Height " +
        std::to_string(raster.height) + " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /FlateDecode /Length " +
        std::to_string(dots->size()) + " >>\nstream\n");
  write(dots->data(), dots->size());
  write("\nendstream\nendobj\n");
  pages_.push_back(page);
  if (failed_) return failure();
  return {};
}

Result<void> PdfFile::finish() {
  if (failed_ || file_ == nullptr) return failure();
  if (pages_.empty()) return Error{ErrorKind::bad_value, "the job prints no ticket: nothing written"};
  // Written after the pages because the page tree lists every page object number collected in
  // pages_.
  object_starts_[catalogue_object - 1] = written_;
  write(std::to_string(catalogue_object) + " 0 obj\n<< /Type /Catalog /Pages " + ref(page_tree_object) +
        " >>\nendobj\n");
  object_starts_[page_tree_object - 1] = written_;
  write(std::to_string(page_tree_object) + " 0 obj\n<< /Type /Pages /Count " + std::to_string(pages_.size()) +
        " /Kids [");
  for (std::size_t p : pages_) write(ref(p) + " ");
  write("] >>\nendobj\n");
  const std::size_t xref = written_;
  // The count includes object 0, the head of the free list, written as the first entry.
  write("xref\n0 " + std::to_string(object_starts_.size() + 1) + "\n0000000000 65535 f \n");
  for (std::size_t start : object_starts_) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", start);
    // Each entry is exactly 20 bytes (ten digits, space, five digits, space, n, space, newline),
    // so the terminating null is not written.
    write(entry, 20);
  }
  write("trailer\n<< /Size " + std::to_string(object_starts_.size() + 1) + " /Root " + ref(catalogue_object) +
        " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  // Flushing first brings buffered write errors out while failure() can still remove the file.
  if (failed_ || std::fflush(file_) != 0) {
    error_ = errno;
    return failure();
  }
  std::FILE* done = file_;
  // Cleared before closing so neither the destructor nor failure() closes the stream a second
  // time.
  file_ = nullptr;
  if (std::fclose(done) != 0) {
    error_ = errno;
    std::remove(path_.c_str());
    return Error{ErrorKind::write_failed, "cannot write PDF '" + path_ + "': " + std::strerror(error_)};
  }
  return {};
}

}  // namespace karvel::raster

#pragma once
// Rasterised tickets written as a PDF, one page each at the ticket's true
// size, every page holding its ticket's dots as one 1-bit image. Pages go
// to the file as they come, so a job of any length is written in the
// memory of one ticket.

#include <cstdio>
#include <string>
#include <vector>

#include "error/result.h"
#include "raster/page_raster.h"

namespace karvel::raster {

class PdfFile {
 public:
  // Page size in inches: the ticket's length across, its width down.
  PdfFile(std::string path, double length_inches, double width_inches, int dots_per_inch);
  ~PdfFile();  // a file not finished is removed
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  // A failure removes the file: one that could not be made (cannot_open),
  // a failed write (write_failed); an empty ticket, or a file finished
  // with no page, is refused (bad_value).
  Result<void> add_page(const PageRaster& raster);
  Result<void> finish();

 private:
  std::size_t begin_object();
  void write(const std::string& text);
  void write(const void* bytes, std::size_t size);
  Error failure();

  std::string path_;
  double page_width_points_, page_height_points_;
  int dots_per_inch_;
  std::FILE* file_ = nullptr;
  bool opened_ = false;
  bool failed_ = false;
  int error_ = 0;
  std::size_t written_ = 0;               // bytes so far, for the cross-reference table
  std::vector<std::size_t> object_starts_;  // object n at [n - 1]
  std::vector<std::size_t> pages_;        // object numbers of the pages
};

}  // namespace karvel::raster

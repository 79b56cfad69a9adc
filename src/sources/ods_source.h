#pragma once
// The rows of one table of an OpenDocument spreadsheet (.ods), read as its
// content part streams by: the first table, or the one named. Values come
// as the sheet shows them (sources/cell_text.h): text as written (its
// paragraphs joined by line breaks, its spaces and tabs kept), numbers in
// their shortest form, dates as ISO 8601, a formula's cached value, empty
// cells as "". Repeated rows and cells count as many; only one row is held.

#include <memory>
#include <string>

#include "error/result.h"
#include "merge/record_source.h"
#include "sources/zip_xml.h"

namespace karvel::sources {

Result<std::unique_ptr<RecordSource>> open_ods(std::unique_ptr<ZipArchive> archive, const std::string& sheet);

}  // namespace karvel::sources

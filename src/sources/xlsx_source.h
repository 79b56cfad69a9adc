#pragma once
// The rows of one sheet of an Office Open XML workbook (.xlsx), read as
// the sheet's part streams by: the first sheet, or the one named. Values
// come as the sheet shows them (sources/cell_text.h): shared and inline
// strings as written, numbers in their shortest form, cells with a date
// format as ISO 8601 dates, a formula's cached value, empty cells as "".
// Shared strings go to a StringTable; only one row is held.

#include <memory>
#include <string>

#include "error/result.h"
#include "merge/record_source.h"
#include "sources/zip_xml.h"

namespace karvel::sources {

// The sheet `sheet` (empty: the first) of the workbook in `archive`, or
// the fault in its workbook, relationships, styles or shared strings.
Result<std::unique_ptr<RecordSource>> open_xlsx(std::unique_ptr<ZipArchive> archive, const std::string& sheet);

}  // namespace karvel::sources

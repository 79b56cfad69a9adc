#pragma once
// Printer code brought back into the designer: a job's ticket mapped to the
// form's slots, the tickets after it read as copies with serial numbers, and
// every part that cannot be represented listed with its byte offset.

#include <string_view>

#include "files/form_snapshot.h"
#include "import/import_result.h"

namespace karvel::import {

// Never fails: any bytes give a form, with what could not be represented
// listed. `tickets_in_job` says whether the ticket asked for exists; when
// it does not, the result holds no slots.
ImportResult import_job(std::string_view job, const ImportOptions& options = {});

// `current` with the imported slots, graphics, ticket settings and copies
// in place of its own; the printer address and the encoding stay.
FormSnapshot imported_snapshot(const ImportResult& result, const FormSnapshot& current);

}  // namespace karvel::import

#pragma once
// What a job's record says about the form it was built from.

#include <vector>

#include "pass/advance_increments.h"
#include "joblog/job_record.h"

namespace karvel::joblog {

// The first and last number of every slot the job's increments moved:
// the job starts at the field's text and ends at the text the field moves
// on to ("500", inc "5", three copies: 500 to 510).
std::vector<SerialRange> serial_ranges(const IncrementAdvance& advance);

}  // namespace karvel::joblog

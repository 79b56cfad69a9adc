#pragma once
// Which resource a request path names. Jobs are reached by number only: a
// path names no file, so nothing a client sends can lead outside the job
// folder. Runs are reached by name, looked up in the run ledger, never
// made into a path.

#include <string_view>

namespace karvel::http {

enum class Resource {
  page,         // "/"
  page_style,   // "/page.css"
  page_script,  // "/page.js"
  jobs,         // "/jobs"
  job,          // "/jobs/N"
  job_bytes,    // "/jobs/N.prn"
  job_ticket,   // "/jobs/N/tickets/K.png"
  render,       // "/render"
  check,        // "/check"
  print,        // "/print"
  runs,         // "/runs"
  run,          // "/runs/NAME"
  unknown,
};

struct Route {
  Resource resource = Resource::unknown;
  unsigned job = 0;     // from 1
  unsigned ticket = 0;  // from 1
  // A numbered run's name as the path has it, not yet checked: the
  // ledger's reader checks it as the command line does.
  std::string_view run;
};

Route route_of(std::string_view path);

// "1" to "999999999", no sign, no leading zero; 0 for anything else.
unsigned positive_number(std::string_view text);

}  // namespace karvel::http

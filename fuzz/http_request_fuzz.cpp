// The HTTP interface's own reading of a request: libmicrohttpd hands over
// the method, the decoded path, the query arguments, the headers and the
// body in pieces; the interface parses job numbers and ticket numbers from
// the path, dpi, size, copy, limit, growth, wait and set from the query,
// and the bearer token from Authorization. Any request, run through the
// real router and body readers against a job folder of this target's own
// (no network), must come to an answer:
//   - the router either answers at once or names a reader for the body;
//   - the status is 200 to 599; an error is a JSON object with a string
//     `code` and `message`, every other JSON answer parses, and 204 has
//     no body;
//   - a file answered is a job's own regular file in the folder, or a
//     nameless scratch file made for this answer, never what a link
//     planted in the folder points to;
//   - printing is reached only with the whole bearer token, with the
//     printer or queue the query names and a wait and growth in range;
//   - a job taken by POST /jobs is stored byte for byte and told of once;
//   - no answer names another origin than the one allowed.
//
// Input, one request:
//   METHOD PATH
//   ?NAME=VALUE        a query argument ("?NAME" alone: one without a value)
//   Header-Name: value
//   ...
//   (an empty line)
//   body bytes
// A body is given with its Content-Length, as the library requires, unless
// a Transfer-Encoding header is among the headers. A Content-Length line in
// the input is kept as written (padded with zeros, past 64 bits, no number,
// beside a Transfer-Encoding) and read as the server reads it: the body is
// what follows up to the length, and a body shorter than its length ends
// as a connection that closes early.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "check/ticket_check.h"
#include "cli/field_assignment.h"
#include "files/settings_file.h"
#include "form/startup_defaults.h"
#include "fuzz_check.h"
#include "http/http_api.h"
#include "http/route.h"
#include "serve/job_server.h"

namespace {

namespace fs = std::filesystem;
using namespace karvel;
using http::Request;
using http::Response;

constexpr std::string_view token = "fuzz-bearer-token-0123456789";
constexpr std::string_view allowed_origin = "http://127.0.0.1:8080";
// Caps small enough for an input to pass them, so 413 is reached with the
// body it declares.
constexpr std::uint64_t largest_job = 2048;
constexpr std::uint64_t largest_settings = 512;
// Each ticket of a job is drawn, and of POST /jobs written as a PNG: more
// than a few find nothing new in the interface and only slow the target
// (the renderer has fuzz targets of its own).
constexpr std::size_t most_tickets = 6;

// ---- the request from the input ----------------------------------------

std::string lower_case(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

struct FuzzRequest {
  Request request;
  std::string body;
  bool cut_short = false;  // the length declared is more than the body
};

FuzzRequest request_of(std::string_view input) {
  FuzzRequest made;
  Request& r = made.request;
  r.peer = "127.0.0.1:40000";
  const std::size_t line_end = std::min(input.find('\n'), input.size());
  const std::string_view first = input.substr(0, line_end);
  const std::size_t space = first.find(' ');
  r.method = std::string(first.substr(0, space));
  r.path = space == std::string_view::npos ? "/" : std::string(first.substr(space + 1));
  input.remove_prefix(std::min(line_end + 1, input.size()));
  std::optional<std::string> declared;  // the Content-Length as written
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    if (line.empty()) {
      made.body = std::string(input);
      break;
    }
    if (line.front() == '?') {
      const std::string_view argument = line.substr(1);
      const std::size_t equals = argument.find('=');
      if (equals == std::string_view::npos) r.query.emplace_back(std::string(argument), std::nullopt);
      else r.query.emplace_back(std::string(argument.substr(0, equals)), std::string(argument.substr(equals + 1)));
      continue;
    }
    const std::size_t colon = line.find(':');
    std::string name = lower_case(line.substr(0, colon));
    std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    // The library knows the length it read the body by; that is the one
    // the interface sees.
    if (name == "content-length") {
      declared = std::string(value);
      continue;
    }
    r.headers.emplace_back(std::move(name), std::string(value));
  }
  if (declared) {
    r.headers.emplace_back("content-length", *declared);
    r.content_length = http::content_length_of(*declared);
    // The library reads no more than the length declared.
    if (r.content_length && *r.content_length < made.body.size()) made.body.resize(*r.content_length);
    made.cut_short = r.content_length && *r.content_length > made.body.size();
  } else if (!r.header("transfer-encoding") && !made.body.empty()) {
    r.content_length = made.body.size();
    r.headers.emplace_back("content-length", std::to_string(made.body.size()));
  }
  return made;
}

std::size_t tickets_in(std::string_view body) {
  std::size_t count = 0;
  for (std::size_t at = body.find("<p>"); at != std::string_view::npos; at = body.find("<p>", at + 1)) ++count;
  return count;
}

std::optional<std::string> argument_of(const Request& request, std::string_view name) {
  for (const auto& [key, value] : request.query) {
    if (key == name) return value.value_or("");
  }
  return std::nullopt;
}

// ---- the job folder ----------------------------------------------------

struct Scratch {
  fs::path root;
  fs::path jobs;     // the server's job folder
  fs::path outside;  // a file beside it that links in the folder point to
  std::set<std::string> seeded;  // the folder's names before any request
  std::uintmax_t log_size = 0;   // of jobs.log before any request
};

serve::ServeOptions folder_options(const Scratch& scratch) {
  serve::ServeOptions options;
  options.directory = scratch.jobs.string();
  options.raw_port = false;
  return options;
}

// A job received and logged as the raw port does it.
unsigned received(serve::JobServer& server, std::string_view bytes) {
  std::unique_ptr<serve::ReceivedJob> job = server.start_job();
  job->take(bytes);
  const serve::JobSummary summary = job->finish();
  return server.log_job(*job, summary, "127.0.0.1:40001", false, {}, [](const serve::JobRecord&) {}).number;
}

void plant_link(const Scratch& scratch, const std::string& name) {
  fs::remove(scratch.jobs / name);
  fs::create_symlink(scratch.outside, scratch.jobs / name);
}

// Finished jobs, one with a finding, links planted under the names of a
// job's bytes, ticket and findings, a FIFO under a ticket's, and a job
// still arriving.
const Scratch& scratch() {
  static Scratch made = [] {
    Scratch s;
    std::string pattern = (fs::temp_directory_path() / "karvel-fuzz-http-XXXXXX").string();
    s.root = ::mkdtemp(pattern.data());
    s.jobs = s.root / "jobs";
    s.outside = s.root / "outside.prn";
    fs::create_directory(s.jobs);
    std::ofstream(s.outside) << "<RC10,10><F2>OUTSIDE<p>";
    {
      serve::JobServer server(folder_options(s), -1);
      FUZZ_CHECK(server.open());
      FUZZ_CHECK(received(server, "<RC10,10><F2>ONE<p>") == 1);
      FUZZ_CHECK(received(server, "<RC10,10><F2>TWO<p><RC20,10><F99>TWO<p>") == 2);
      FUZZ_CHECK(received(server, "<RC10,10><F2>THREE<p>") == 3);
      plant_link(s, "job-2-2.png");
      plant_link(s, "job-2-findings.txt");
      plant_link(s, "job-3.prn");
      fs::remove(s.jobs / "job-3-1.png");
      FUZZ_CHECK(::mkfifo((s.jobs / "job-3-1.png").c_str(), 0600) == 0);
      std::ofstream(s.jobs / "job-4.prn") << "<RC10,10>STILL ARRIVING";
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(s.jobs)) {
      s.seeded.insert(entry.path().filename().string());
    }
    s.log_size = fs::file_size(s.jobs / "jobs.log");
    return s;
  }();
  // Registered once the folder is made, so it runs before the folder's
  // names are destroyed.
  static const bool removed_at_exit = std::atexit([] {
    std::error_code ignored;
    fs::remove_all(made.root, ignored);
  }) == 0;
  (void)removed_at_exit;
  return made;
}

// Back to the folder as seeded: each input starts from the same jobs.
void reset(const Scratch& s) {
  for (const fs::directory_entry& entry : fs::directory_iterator(s.jobs)) {
    if (!s.seeded.contains(entry.path().filename().string())) fs::remove(entry.path());
  }
  fs::resize_file(s.jobs / "jobs.log", s.log_size);
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- the services the command line lends --------------------------------

// What the services saw, for the checks after the answer.
struct Seen {
  const Request* request = nullptr;
  int prints = 0;
  std::vector<serve::JobRecord> jobs;
};

void check_growth(double growth) {
  FUZZ_CHECK(std::isfinite(growth));
  FUZZ_CHECK(std::fabs(growth) <= 8);
}

// The form a settings file and `--set` assignments make, as `karvel check
// --layout FILE --set ...` builds it; a bad assignment is its Error.
Result<Form> form_of(std::string_view settings, const std::vector<std::string>& sets) {
  Form form;
  apply_startup_defaults(form);
  if (!settings.empty()) restore_settings(form, settings);
  for (const std::string& set : sets) {
    Result<cli::FieldAssignment> assignment = cli::parse_assignment(set);
    if (!assignment) return assignment.error();
    cli::apply(form, *assignment);
  }
  return form;
}

void check_print_request(const Seen& seen, std::string_view job) {
  FUZZ_CHECK(seen.request != nullptr);
  // Reached only with the whole token, after "Bearer ".
  FUZZ_CHECK(seen.request->header("authorization") == "Bearer " + std::string(token));
  FUZZ_CHECK(!job.empty());
}

http::PrintOutcome outcome_for(std::string_view job) {
  http::PrintOutcome outcome;
  switch (static_cast<unsigned char>(job.front()) % 3) {
    case 0:
      outcome.message = "the printer took all " + std::to_string(job.size()) + " bytes";
      outcome.record = R"({"id":1,"state":"sent"})";
      break;
    case 1:
      outcome.status = 502;
      outcome.code = "print_failed";
      outcome.message = "the printer reset the connection";
      outcome.record = R"({"id":1,"state":"failed"})";
      outcome.log_failure = "jobs.log: no room";
      break;
    default:
      outcome.status = 403;
      outcome.code = "printer_not_allowed";
      outcome.message = "not in --allow-print";
  }
  return outcome;
}

http::ApiServices services(Seen& seen) {
  http::ApiServices s;
  s.findings_json = [](const std::vector<check::TicketFinding>& findings) {
    nlohmann::json list = nlohmann::json::array();
    for (const check::TicketFinding& f : findings) {
      list.push_back({{"slot", f.slot}, {"severity", check::severity_name(f.severity())}, {"message", f.message}});
    }
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  };
  s.check_form = [](std::string_view settings,
                     const std::vector<std::string>& sets) -> Result<std::vector<check::TicketFinding>> {
    Result<Form> form = form_of(settings, sets);
    if (!form) return form.error();
    return check::check_ticket(*form);
  };
  s.grade_job = [](std::string_view job, const render::TicketGeometry& geometry, double growth) {
    check_growth(growth);
    FUZZ_CHECK(!job.empty());
    FUZZ_CHECK(geometry.page_width() >= 1 && geometry.page_height() >= 1);
    return std::string("[]\n");
  };
  s.grade_form = [](std::string_view settings, const std::vector<std::string>& sets,
                     double growth) -> Result<std::string> {
    check_growth(growth);
    if (Result<Form> form = form_of(settings, sets); !form) return form.error();
    return std::string("[]\n");
  };
  s.print = [&seen](std::string_view job, const std::string& target) {
    check_print_request(seen, job);
    FUZZ_CHECK(argument_of(*seen.request, "printer") == target);
    ++seen.prints;
    return outcome_for(job);
  };
  s.print_to_queue = [&seen](std::string_view job, const std::string& queue, std::optional<double> wait) {
    check_print_request(seen, job);
    FUZZ_CHECK(argument_of(*seen.request, "queue") == queue);
    FUZZ_CHECK(!wait || (std::isfinite(*wait) && *wait >= 0 && *wait <= 600));
    ++seen.prints;
    http::PrintOutcome outcome = outcome_for(job);
    if (outcome.status == 200) {
      outcome.status = 202;
      outcome.code = "still_queued";
      outcome.spooler_job = queue + "-1";
    }
    return outcome;
  };
  s.on_job = [&seen](const serve::JobRecord& record) { seen.jobs.push_back(record); };
  return s;
}

// ---- the checks on an answer -------------------------------------------

std::optional<std::string> header_of(const Response& response, std::string_view name) {
  for (const auto& [key, value] : response.headers) {
    if (lower_case(key) == name) return value;
  }
  return std::nullopt;
}

// A file answered: a nameless scratch file made for a POST, or a regular
// file of the folder named for the job the path asks for.
void check_file(const Scratch& s, const Request& request, const Response& response) {
  struct stat answered {};
  FUZZ_CHECK(::fstat(response.file.get(), &answered) == 0);
  FUZZ_CHECK(S_ISREG(answered.st_mode));
  FUZZ_CHECK(static_cast<std::uint64_t>(answered.st_size) == response.file_size);
  if (answered.st_nlink == 0) {
    FUZZ_CHECK(request.method == "POST");
    return;
  }
  const http::Route route = http::route_of(request.path);
  FUZZ_CHECK(route.job != 0);
  const std::string job = "job-" + std::to_string(route.job);
  bool found = false;
  for (const fs::directory_entry& entry : fs::directory_iterator(s.jobs)) {
    struct stat status {};
    if (::lstat(entry.path().c_str(), &status) != 0 || status.st_ino != answered.st_ino) continue;
    const std::string name = entry.path().filename().string();
    FUZZ_CHECK(name == job + ".prn" || name.rfind(job + "-", 0) == 0);
    found = true;
  }
  FUZZ_CHECK(found);
}

void check_answer(const Scratch& s, const FuzzRequest& made, const Response& response, const Seen& seen) {
  const Request& request = made.request;
  FUZZ_CHECK(response.status >= 200 && response.status <= 599);
  if (response.status == 204) {
    FUZZ_CHECK(response.body.empty() && !response.file.valid());
  } else if (response.content_type == "application/json") {
    const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    FUZZ_CHECK(!body.is_discarded());
    if (response.status >= 400) {
      FUZZ_CHECK(body.is_object());
      FUZZ_CHECK(body.contains("code") && body["code"].is_string() && !body["code"].get<std::string>().empty());
      FUZZ_CHECK(body.contains("message") && body["message"].is_string());
    }
  } else {
    FUZZ_CHECK(response.status < 400);
  }
  if (response.file.valid()) check_file(s, request, response);
  // A body within the caps is never refused as too large, and one past them
  // never taken, however its length is written.
  if (response.status == 413) FUZZ_CHECK(request.content_length && *request.content_length > largest_settings);
  if (request.content_length && *request.content_length > largest_job) FUZZ_CHECK(response.status >= 400);
  // A length beside another framing is refused before anything else.
  if (request.header("content-length") && request.header("transfer-encoding")) {
    FUZZ_CHECK(response.status == 400);
  }
  if (response.status == 201) {
    FUZZ_CHECK(request.method == "POST" && request.path == "/jobs");
    FUZZ_CHECK(seen.jobs.size() == 1);
    const serve::JobRecord& job = seen.jobs.front();
    FUZZ_CHECK(job.bytes == made.body.size() && !job.cut_off);
    FUZZ_CHECK(contents(s.jobs / ("job-" + std::to_string(job.number) + ".prn")) == made.body);
    FUZZ_CHECK(header_of(response, "location") == "/jobs/" + std::to_string(job.number));
  } else {
    FUZZ_CHECK(seen.jobs.empty());
  }
  FUZZ_CHECK(seen.prints <= 1);
  FUZZ_CHECK(header_of(response, "content-security-policy").has_value());
  const std::optional<std::string> across = header_of(response, "access-control-allow-origin");
  FUZZ_CHECK(!across || (*across == allowed_origin && request.header("origin") == allowed_origin));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzRequest made = request_of(std::string_view(reinterpret_cast<const char*>(data), size));
  if (tickets_in(made.body) > most_tickets) return -1;
  const Scratch& s = scratch();

  Seen seen;
  seen.request = &made.request;
  {
    serve::JobServer jobs(folder_options(s), -1);
    FUZZ_CHECK(jobs.open());
    http::ApiOptions options;
    options.largest_job = largest_job;
    options.largest_settings = largest_settings;
    options.allow_origin = std::string(allowed_origin);
    options.listen_host = "127.0.0.1";
    options.printing = true;
    options.token = std::string(token);
    http::HttpApi api(jobs, options, services(seen));

    // As the server does: the framing first, then the router.
    http::Routed routed;
    if (std::optional<Response> fault = http::framing_fault(made.request)) routed.answer = std::move(*fault);
    else routed = api.route(made.request);
    FUZZ_CHECK(routed.answer.has_value() != (routed.body != nullptr));
    Response response;
    if (routed.answer) {
      response = std::move(*routed.answer);
    } else {
      // A body is taken only within the route's cap, as declared and as sent.
      FUZZ_CHECK(made.request.content_length.value_or(0) <= routed.largest_body);
      FUZZ_CHECK(made.body.size() <= routed.largest_body);
      // In pieces of changing size, as a connection hands them over.
      std::string_view rest = made.body;
      for (std::size_t piece = 1; !rest.empty(); piece = piece % 61 + 7) {
        routed.body->take(rest.substr(0, piece));
        rest.remove_prefix(std::min(piece, rest.size()));
      }
      if (made.cut_short) {
        // The connection ended before the body: no answer, the sink
        // dropped, and a job it made logged as cut off.
        routed.body.reset();
        for (const serve::JobRecord& job : seen.jobs) FUZZ_CHECK(job.cut_off);
      } else {
        response = routed.body->finish();
        routed.body.reset();
      }
    }
    if (!made.cut_short || routed.answer) {
      api.decorate(made.request, response);
      check_answer(s, made, response, seen);
    }
  }
  reset(s);
  return 0;
}

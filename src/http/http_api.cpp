/*
 * Turns each request into either an answer or a body sink. route checks the Host, the declared
 * body size, CORS preflight and the method, then passes GET and HEAD to get and POST to post, and
 * both dispatch on route_of's resource. Each endpoint that takes a body first checks its query
 * arguments and declared length, then returns a sink (RenderBody, SpooledBody or JobBody) that
 * does the work once the body has arrived, with largest_body as its byte cap. Reads of jobs and
 * tickets go through the job server's folder; runs, checks, grades and printing go through the
 * injected services. decorate adds the same protective headers to any response it is given.
 */
#include "http/http_api.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <variant>

#include "check/ticket_check.h"
#include "grade/page_grades.h"
#include "http/job_body.h"
#include "http/job_listing.h"
#include "http/page.h"
#include "http/render_body.h"
#include "http/request_origin.h"
#include "http/route.h"
#include "http/spooled_body.h"
#include "render/printer_model.h"
#include "render/ticket_size.h"

namespace karvel::http {
namespace {

// Jobs listed when no limit= is given; limit= may ask for 1 up to largest_listing.
constexpr std::size_t default_listing = 100;
constexpr std::size_t largest_listing = 1000;
// Taken from serve::findings_kept instead of a number of its own, so the two counts change
// together.
constexpr std::size_t findings_shown = serve::findings_kept;
constexpr int largest_queue_wait = 600;  // seconds: a request is not held longer

// Two-space indent with a final newline; bytes that are not UTF-8 are replaced rather than making
// nlohmann throw, because messages may quote job bytes.
std::string dumped(const nlohmann::json& value) {
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

Response text_response(std::string_view body, const char* content_type) {
  Response r;
  r.content_type = content_type;
  r.body = body;
  return r;
}

// No sink, so the router answers at once and reads no body for this request.
Routed answer(Response response) { return {std::move(response), nullptr}; }

Routed error(int status, std::string_view code, std::string_view message) {
  return answer(error_response(status, code, message));
}

// A 405 says which methods the resource takes.
Routed not_allowed(std::string_view message, const char* allow) {
  // error always sets answer, so the dereference holds.
  Routed refused = error(405, "method_not_allowed", message);
  refused.answer->headers.emplace_back("Allow", allow);
  return refused;
}

// A body read into `sink`, never more of it than `cap` bytes.
Routed take_body(std::unique_ptr<BodySink> sink, std::uint64_t cap) {
  // The answer is left empty, which tells the router to read the body into the sink; largest_body
  // then caps what it stores, whatever Content-Length said.
  Routed routed{std::nullopt, std::move(sink)};
  routed.largest_body = cap;
  return routed;
}


// Query arguments the endpoint knows; any other is a mistake said at once,
// not ignored.
std::optional<Routed> unknown_argument(const Request& request, std::initializer_list<std::string_view> known) {
  // Each query name is checked against the list and the first unknown one is reported; with an
  // empty list, any argument at all is refused.
  for (const auto& [name, value] : request.query) {
    bool found = false;
    for (std::string_view k : known) found = found || name == k;
    if (!found) return error(400, "unknown_parameter", "'" + name + "' is not a parameter of " + request.path);
  }
  return std::nullopt;
}

std::optional<std::string> argument(const Request& request, std::string_view name) {
  for (const auto& [key, value] : request.query) {
    // The first occurrence wins; a bare name such as ?copy gives an empty string, so it counts as
    // given and is then judged by its caller.
    if (key == name) return value.value_or("");
  }
  return std::nullopt;
}

// tickets_from=K and tickets_limit=N of a job's page of ticket pictures.
std::variant<std::pair<std::size_t, std::size_t>, std::string> ticket_page_of(const Request& request) {
  // A result of 0 from positive_number is refused, whatever text gave it, so tickets_from=0 and
  // tickets_from=abc get the same message.
  std::size_t first = 1, count = tickets_listed;
  if (auto text = argument(request, "tickets_from")) {
    first = positive_number(*text);
    if (first == 0) return "tickets_from must be a ticket number from 1";
  }
  if (auto text = argument(request, "tickets_limit")) {
    count = positive_number(*text);
    if (count == 0 || count > largest_tickets_listed) {
      return "tickets_limit must be 1 to " + std::to_string(largest_tickets_listed);
    }
  }
  return std::make_pair(first, count);
}

// dpi= and size= as `karvel render --job` takes them; a message when wrong.
std::variant<render::TicketGeometry, std::string> geometry_of(const Request& request) {
  render::TicketGeometry geometry;
  // The text itself is compared, not a parsed number, so only the exact strings 200 and 300 pass:
  // dpi=0200 is refused.
  const std::string dpi = argument(request, "dpi").value_or("200");
  if (dpi != "200" && dpi != "300") return "dpi '" + dpi + "' is not a resolution of the printer: 200 or 300";
  geometry.dots_per_inch = render::PrinterModel::dots_per_inch(dpi);
  const std::string size_text = argument(request, "size").value_or("6.0x3.25");
  const auto size = render::parse_ticket_size(size_text);
  if (!size) return "size '" + size_text + "' is not LENGTHxWIDTH in inches, such as 6.0x3.25";
  geometry.length_inches = size->length_inches;
  geometry.width_inches = size->width_inches;
  // A size beyond the printer is refused before anything else is checked; then a page under one
  // dot in either direction is refused.
  if (auto beyond = render::size_beyond_printer(geometry)) return "size: " + *beyond;
  if (geometry.page_width() < 1 || geometry.page_height() < 1) return "the ticket has no size";
  return geometry;
}

// HEAD is routed exactly as GET, so both get the same handler and checks.
bool is_get(const Request& request) { return request.method == "GET" || request.method == "HEAD"; }

}  // namespace

bool bearer_matches(const Request& request, std::string_view token) {
  const std::optional<std::string> given = request.header("authorization");
  constexpr std::string_view scheme = "Bearer ";
  // An empty configured token matches nothing, so printing with no token set is never authorised;
  // the scheme prefix must match exactly, including its case and its single space.
  if (token.empty() || !given || given->compare(0, scheme.size(), scheme) != 0) return false;
  const std::string_view offered = std::string_view(*given).substr(scheme.size());
  // Every byte of the longer text is looked at, whatever differs first.
  const std::size_t length = std::max(offered.size(), token.size());
  // A length mismatch alone sets a difference, so a prefix never matches: with token abc and
  // offered ab, difference starts at 1 and the missing byte is compared as zero.
  unsigned char difference = offered.size() == token.size() ? 0 : 1;
  for (std::size_t i = 0; i < length; ++i) {
    const auto a = static_cast<unsigned char>(i < offered.size() ? offered[i] : 0);
    const auto b = static_cast<unsigned char>(i < token.size() ? token[i] : 0);
    difference |= static_cast<unsigned char>(a ^ b);
  }
  return difference == 0;
}

HttpApi::HttpApi(serve::JobServer& jobs, ApiOptions options, ApiServices services)
    : jobs_(jobs), options_(std::move(options)), services_(std::move(services)) {}

// Every response gets nosniff, no-store, no-referrer and the policy below; the CORS header echoes
// the Origin only when it equals the configured one exactly, and Vary marks the answer as
// depending on Origin.
void HttpApi::decorate(const Request& request, Response& response) const {
  auto& h = response.headers;
  h.emplace_back("X-Content-Type-Options", "nosniff");
  h.emplace_back("Cache-Control", "no-store");
  h.emplace_back("Referrer-Policy", "no-referrer");
  // The page loads nothing but its own style, script, pictures and data.
  h.emplace_back("Content-Security-Policy",
                 "default-src 'none'; style-src 'self'; script-src 'self'; img-src 'self'; connect-src 'self'; "
                 "base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
  const std::optional<std::string> origin = request.header("origin");
  if (options_.allow_origin && origin && *origin == *options_.allow_origin) {
    h.emplace_back("Access-Control-Allow-Origin", *origin);
    h.emplace_back("Vary", "Origin");
  }
}

Routed HttpApi::route(const Request& request) {
  // A name that is not the server's may have been pointed here by whoever
  // owns it, for a page of theirs to read the answers.
  const std::optional<std::string> host = request.header("host");
  // Only checked when a listen host is configured and the request sends a Host header; a request
  // without Host passes this check.
  if (!options_.listen_host.empty() && host && !host_is_served(*host, options_.listen_host)) {
    return error(421, "wrong_host", "this server answers for the addresses it listens on, not for '" +
                                        host->substr(0, 200) + "'");
  }
  // A body past the largest any route takes is refused whatever the
  // method: a GET that declares one would otherwise be read to its end.
  if (request.content_length && *request.content_length > options_.largest_job) {
    return error(413, "too_large", "the body of " + std::to_string(*request.content_length) +
                                       " bytes is larger than any this server takes: nothing stored");
  }
  // Preflight: only the configured origin gets the 204, with the methods and headers it may use,
  // cached by the browser for 600 seconds; any other origin gets a 405.
  if (request.method == "OPTIONS") {
    const std::optional<std::string> origin = request.header("origin");
    if (!options_.allow_origin || !origin || *origin != *options_.allow_origin) {
      return not_allowed("no requests are taken from other origins", "GET, HEAD, POST");
    }
    Response preflight;
    preflight.status = 204;
    preflight.headers = {{"Access-Control-Allow-Methods", "GET, POST"},
                         {"Access-Control-Allow-Headers", "Authorization, Content-Type, Accept"},
                         {"Access-Control-Max-Age", "600"}};
    return answer(std::move(preflight));
  }
  // GET and HEAD are dispatched before the POST origin check, so that check applies only to POST.
  if (is_get(request)) return get(request);
  if (request.method == "POST") {
    // A page of another site can make a browser post without asking first:
    // nothing is stored, drawn or printed for it.
    if (!origin_may_post(request.header("origin"), host, options_.allow_origin)) {
      return error(403, "origin_not_allowed", "requests from the page '" +
                                                  request.header("origin")->substr(0, 200) + "' are not taken");
    }
    return post(request);
  }
  // Any other method gets a 405 whose Allow header names what the path does take; an unknown path
  // falls to GET, HEAD.
  const Resource resource = route_of(request.path).resource;
  const char* allow = resource == Resource::jobs ? "GET, HEAD, POST"
                      : resource == Resource::render || resource == Resource::check || resource == Resource::print
                          ? "POST"
                          : "GET, HEAD";
  return not_allowed(request.method + " is not a method of this server", allow);
}

Routed HttpApi::get(const Request& request) {
  const Route route = route_of(request.path);
  // Pages, job bytes, ticket pictures and runs take no arguments at all; the listed resources
  // check their own lists below, and an unknown path gets its 404 instead of an argument error.
  if (route.resource != Resource::unknown && route.resource != Resource::jobs && route.resource != Resource::job &&
      route.resource != Resource::render && route.resource != Resource::check && route.resource != Resource::print) {
    if (auto wrong = unknown_argument(request, {})) return std::move(*wrong);
  }
  switch (route.resource) {
    case Resource::page: return answer(text_response(page_html(), "text/html; charset=utf-8"));
    case Resource::page_style: return answer(text_response(page_css(), "text/css; charset=utf-8"));
    case Resource::page_script: return answer(text_response(page_script(), "text/javascript; charset=utf-8"));
    case Resource::jobs:
      if (auto wrong = unknown_argument(request, {"limit"})) return std::move(*wrong);
      return answer(list_jobs(request));
    case Resource::job:
      if (auto wrong = unknown_argument(request, {"tickets_from", "tickets_limit"})) return std::move(*wrong);
      return answer(show_job_page(request, route.job));
    case Resource::job_bytes:
      // The file name comes from the job number alone, so a request cannot name any other file in
      // the folder.
      return answer(job_file(route.job, serve::job_bytes_name(route.job), "application/octet-stream"));
    case Resource::job_ticket:
      return answer(job_file(route.job, serve::ticket_picture_name(route.job, route.ticket), "image/png"));
    case Resource::runs: return answer(list_runs());
    case Resource::run: return answer(show_run(std::string(route.run)));
    case Resource::render:
    case Resource::check:
    // The POST-only resources answer a GET with 405 and Allow: POST, not 404.
    case Resource::print: return not_allowed(request.path + " takes POST", "POST");
    case Resource::unknown: break;
  }
  return error(404, "not_found", "no such resource: " + request.path);
}

Routed HttpApi::post(const Request& request) {
  const Route route = route_of(request.path);
  switch (route.resource) {
    case Resource::render: return render(request);
    case Resource::check: return check(request);
    case Resource::print: return print(request);
    case Resource::jobs: return receive(request);
    case Resource::unknown: return error(404, "not_found", "no such resource: " + request.path);
    // default covers every other read-only resource, answered 405 with Allow: GET, HEAD.
    default: return not_allowed(request.path + " takes GET", "GET, HEAD");
  }
}

std::optional<Response> HttpApi::refuse_body(const Request& request, std::uint64_t cap) const {
  // A body framed only by Transfer-Encoding gets 411: each sink's cap is enforced against a
  // declared length here. A request with neither header passes.
  if (!request.content_length && request.header("transfer-encoding")) {
    return error_response(411, "length_required", "a body must come with its Content-Length");
  }
  // The route's own cap can be smaller than the server-wide largest_job checked in route, as
  // largest_settings is for settings files.
  if (request.content_length && *request.content_length > cap) {
    return error_response(413, "too_large", "the body of " + std::to_string(*request.content_length) +
                                                " bytes is larger than the " + std::to_string(cap) +
                                                " taken: nothing stored");
  }
  return std::nullopt;
}

Response HttpApi::list_jobs(const Request& request) const {
  std::size_t limit = default_listing;
  if (auto text = argument(request, "limit")) {
    // A result of 0 from positive_number, as for any text it does not take, falls in the same
    // refusal as a limit over largest_listing.
    limit = positive_number(*text);
    if (limit == 0 || limit > largest_listing) {
      return error_response(400, "bad_limit", "limit must be 1 to " + std::to_string(largest_listing));
    }
  }
  nlohmann::json jobs = nlohmann::json::array();
  // Each job lists the first page of its tickets: a job of millions of
  // tickets makes no larger a listing than a job of a hundred.
  for (const serve::JobRecord& job : newest_jobs(jobs_.folder(), limit)) jobs.push_back(job_json(job, 1, tickets_listed));
  return json_response(200, dumped({{"jobs", jobs}}));
}

// The runs are read, never changed: no method but GET starts, stops or
// resolves one.
Response HttpApi::list_runs() const {
  // With no runs service set, the endpoint behaves as absent: 404 rather than 500.
  if (!services_.runs) return error_response(404, "not_found", "this server reads no run ledger");
  Result<std::string> runs = services_.runs();
  if (!runs) return error_response(500, "ledger_failed", runs.error().message);
  // The service's text is placed into the body as it stands, without parsing.
  return json_response(200, "{\"runs\": " + *runs + "}\n");
}

Response HttpApi::show_run(const std::string& name) const {
  if (!services_.run_status) return error_response(404, "not_found", "this server reads no run ledger");
  Result<std::optional<std::string>> status = services_.run_status(name);
  if (!status) return error_response(500, "ledger_failed", status.error().message);
  // Two levels: a failed read is 500, and a read that found no such run is 404; the name is cut to
  // 80 characters in the message.
  if (!*status) return error_response(404, "run_not_found", "no run named '" + name.substr(0, 80) + "'");
  return json_response(200, **status);
}

Response HttpApi::show_job_page(const Request& request, unsigned number) const {
  const auto page = ticket_page_of(request);
  if (auto* wrong = std::get_if<std::string>(&page)) return error_response(400, "bad_parameter", *wrong);
  // Only reached when ticket_page_of gave a pair, so this get cannot throw.
  const auto [first, count] = std::get<std::pair<std::size_t, std::size_t>>(page);
  return show_job(number, first, count);
}

Response HttpApi::show_job(unsigned number, std::size_t first_ticket, std::size_t ticket_count) const {
  // A logged, finished job is read first; only when there is none does the in-progress check give
  // 409, and after that the job's files are tried before a 404.
  std::optional<serve::JobRecord> job = finished_job(jobs_.folder(), number);
  if (!job) {
    if (jobs_.in_progress(number)) {
      return error_response(409, "job_in_progress", "job " + std::to_string(number) + " is still arriving");
    }
    // A job whose log line could not be written, or that a server stopped
    // by force left behind, is what its files say.
    job = unlogged_job(jobs_.folder(), number);
    if (!job) return error_response(404, "job_not_found", "no job " + std::to_string(number));
  }
  nlohmann::json body = job_json(*job, first_ticket, ticket_count);
  JobFindings findings = job_findings(jobs_.folder(), number, findings_shown);
  body["findings_list"] = std::move(findings.list);
  // Marked truncated when the reader cut the list or when the record counts more findings than
  // were listed.
  body["findings_truncated"] = findings.truncated || job->findings > body["findings_list"].size();
  return json_response(200, dumped(body));
}

Response HttpApi::job_file(unsigned number, const std::string& name, const char* content_type) const {
  // A file of a job still arriving is not whole yet.
  if (jobs_.in_progress(number)) return show_job(number);
  posix::FileDescriptor file = jobs_.folder().open_existing(name);
  struct stat status {};
  if (!file.valid() || ::fstat(file.get(), &status) != 0) {
    // No such job at all is said as such.
    if (Response job = show_job(number, 1, 1); job.status != 200) return job;
    return error_response(404, "file_not_found", "job " + std::to_string(number) + " has no " + name);
  }
  Response response;
  response.content_type = content_type;
  response.file = std::move(file);
  // The open descriptor and its fstat size go into the response, so the file is sent from disk
  // instead of being copied into body.
  response.file_size = static_cast<std::uint64_t>(status.st_size);
  response.headers.emplace_back("Content-Disposition", "inline; filename=\"" + name + "\"");
  return response;
}

Routed HttpApi::render(const Request& request) {
  // The body cap is checked before the arguments are parsed, so an oversized request is refused
  // without its geometry being read.
  if (auto wrong = unknown_argument(request, {"dpi", "size", "copy"})) return std::move(*wrong);
  if (auto refused = refuse_body(request, options_.largest_job)) return answer(std::move(*refused));
  auto geometry = geometry_of(request);
  if (auto* wrong = std::get_if<std::string>(&geometry)) return error(400, "bad_parameter", *wrong);
  RenderWish wish;
  wish.geometry = std::get<render::TicketGeometry>(geometry);
  // Accept is matched as a substring, so any list that names application/pdf asks for a PDF.
  wish.pdf = request.header("accept").value_or("").find("application/pdf") != std::string::npos;
  const std::string copy = argument(request, "copy").value_or("1");
  // copy defaults to 1; copy=all is taken only with a PDF, since one PNG holds one ticket.
  if (copy == "all") {
    if (!wish.pdf) return error(400, "one_ticket_per_png", "copy=all draws every ticket: ask for application/pdf");
  } else {
    wish.copy = positive_number(copy);
    if (*wish.copy == 0) return error(400, "bad_parameter", "copy '" + copy + "' is not a ticket number from 1, or all");
  }
  // The deadline starts when the headers are in, so time spent receiving the body counts against
  // drawing_time.
  wish.deadline = std::chrono::steady_clock::now() + options_.drawing_time;
  return take_body(std::make_unique<RenderBody>(jobs_.folder(), wish), options_.largest_job);
}

namespace {

// grade=1 asks for the grades instead of the findings, growth=DOTS for a
// print growth (only with grade=1).
std::variant<std::optional<double>, std::string> grading_of(const Request& request) {
  // Three valid results: no grading (an empty optional), grading with growth 0, or grading with a
  // parsed growth; growth without grade=1 is an error.
  const std::optional<std::string> grade = argument(request, "grade");
  const std::optional<std::string> growth = argument(request, "growth");
  if (!grade) {
    if (growth) return std::string("growth grades symbols: give grade=1 with it");
    return std::optional<double>{};
  }
  if (*grade != "1") return std::string("grade must be 1");
  if (!growth) return std::optional<double>{0.0};
  char* end = nullptr;
  const double dots = std::strtod(growth->c_str(), &end);
  // The whole text must parse, so 1.5x stops at x and is refused; NaN and infinities are refused,
  // and the magnitude is bounded by grade::largest_growth_dots.
  if (growth->empty() || end != growth->c_str() + growth->size() || !std::isfinite(dots) ||
      std::fabs(dots) > grade::largest_growth_dots) {
    return "growth '" + *growth + "' is not a number of dots from -8 to 8";
  }
  return std::optional<double>{dots};
}

}  // namespace

Routed HttpApi::check(const Request& request) {
  if (auto wrong = unknown_argument(request, {"dpi", "size", "form", "set", "grade", "growth"})) {
    return std::move(*wrong);
  }
  const std::optional<std::string> form = argument(request, "form");
  // form= may only be settings: with it, the body is a settings file capped at largest_settings;
  // without it, the body is raw job bytes capped at largest_job.
  if (form && *form != "settings") return error(400, "bad_parameter", "form must be 'settings'");
  const auto grading = grading_of(request);
  if (auto* wrong = std::get_if<std::string>(&grading)) return error(400, "bad_parameter", *wrong);
  const std::optional<double> growth = std::get<std::optional<double>>(grading);
  std::vector<std::string> sets;
  // Every set= is kept, in order and with repeats, whereas argument reads only the first.
  for (const auto& [name, value] : request.query) {
    if (name == "set") sets.push_back(value.value_or(""));
  }
  if (form) {
    if (argument(request, "dpi") || argument(request, "size")) {
      return error(400, "bad_parameter", "a settings file has its own dpi and size: use set=dpi=300");
    }
    if (auto refused = refuse_body(request, options_.largest_settings)) return answer(std::move(*refused));
    // sets and growth are captured by value because the sink runs this after route has returned
    // and the request is gone.
    auto use = [this, sets, growth](std::string_view settings) {
      if (growth) {
        Result<std::string> grades = services_.grade_form(settings, sets, *growth);
        if (!grades) return error_response(400, "bad_form", grades.error().message);
        return json_response(200, *grades);
      }
      Result<std::vector<check::TicketFinding>> findings = services_.check_form(settings, sets);
      if (!findings) return error_response(400, "bad_form", findings.error().message);
      return json_response(200, services_.findings_json(*findings));
    };
    return take_body(std::make_unique<SpooledBody>(jobs_.folder(), use), options_.largest_settings);
  }
  if (!sets.empty()) return error(400, "bad_parameter", "set= changes a form: give form=settings");
  if (auto refused = refuse_body(request, options_.largest_job)) return answer(std::move(*refused));
  auto geometry = geometry_of(request);
  if (auto* wrong = std::get_if<std::string>(&geometry)) return error(400, "bad_parameter", *wrong);
  // The geometry is checked now, before the body arrives, and copied into the lambda; an empty
  // body is refused only once it is in.
  auto use = [this, geometry = std::get<render::TicketGeometry>(geometry), growth](std::string_view job) {
    if (job.empty()) return error_response(400, "empty_job", "the request has no job bytes");
    if (growth) return json_response(200, services_.grade_job(job, geometry, *growth));
    return json_response(200, services_.findings_json(check::check_job(job, geometry)));
  };
  return take_body(std::make_unique<SpooledBody>(jobs_.folder(), use), options_.largest_job);
}

namespace {

// How long a job given to a spooler queue is followed: wait=SECONDS, 0 to
// 600 (0: handed over, not followed); unset, the command line's default.
std::variant<std::optional<double>, std::string> queue_wait_of(const Request& request) {
  // Unset gives an empty optional, leaving the choice to the print service; 0 and 600 both lie in
  // range.
  const std::optional<std::string> wait = argument(request, "wait");
  if (!wait) return std::optional<double>{};
  char* end = nullptr;
  const double seconds = std::strtod(wait->c_str(), &end);
  // As with growth, the whole text must be a finite number, so 10s or an empty wait= are refused.
  if (wait->empty() || end != wait->c_str() + wait->size() || !std::isfinite(seconds) || seconds < 0 ||
      seconds > largest_queue_wait) {
    return "wait '" + *wait + "' is not a number of seconds from 0 to " + std::to_string(largest_queue_wait);
  }
  return std::optional<double>{seconds};
}

}  // namespace

Routed HttpApi::print(const Request& request) {
  if (auto wrong = unknown_argument(request, {"printer", "queue", "wait"})) return std::move(*wrong);
  // The order of checks is arguments, printing enabled, token, then target, so without the token
  // every request gets the same 401 whatever its printer or queue.
  if (!options_.printing) {
    return error(403, "printing_off", "this server prints to no printer: start it with --allow-print");
  }
  if (!bearer_matches(request, options_.token)) {
    Routed refused = error(401, "unauthorized", "printing needs the server's bearer token");
    refused.answer->headers.emplace_back("WWW-Authenticate", "Bearer");
    return refused;
  }
  const std::optional<std::string> printer = argument(request, "printer");
  const std::optional<std::string> queue = argument(request, "queue");
  // Equal has_value means both were given or neither; exactly one target is required.
  if (printer.has_value() == queue.has_value()) {
    return error(400, "bad_parameter", "give one of printer=ADDRESS[:PORT] and queue=NAME");
  }
  const auto wait = queue_wait_of(request);
  if (auto* wrong = std::get_if<std::string>(&wait)) return error(400, "bad_parameter", *wrong);
  const std::optional<double> wait_seconds = std::get<std::optional<double>>(wait);
  // wait is only meaningful with queue=; printer= combined with wait= is refused.
  if (printer && wait_seconds) {
    return error(400, "bad_parameter", "wait is how long a spooler queue is followed: give it with queue=NAME");
  }
  // The body cap is checked only after authorisation and argument checks, so an unauthorised
  // request is refused before any length is looked at.
  if (auto refused = refuse_body(request, options_.largest_job)) return answer(std::move(*refused));
  auto use = [this, printer, queue, wait_seconds](std::string_view job) {
    if (job.empty()) return error_response(400, "empty_job", "the request has no job bytes: nothing sent");
    const PrintOutcome outcome =
        printer ? services_.print(job, *printer) : services_.print_to_queue(job, *queue, wait_seconds);
    nlohmann::json body;
    if (!outcome.code.empty()) body["code"] = outcome.code;
    body["message"] = outcome.message;
    if (outcome.outcome) body["outcome"] = std::string(outcome_code(*outcome.outcome));
    // Parsed with exceptions off: a record that is not JSON becomes a discarded value instead of
    // throwing inside the sink.
    if (!outcome.record.empty()) body["job"] = nlohmann::json::parse(outcome.record, nullptr, false);
    if (!outcome.spooler_job.empty()) body["spooler_job"] = outcome.spooler_job;
    if (!outcome.log_failure.empty()) body["log_error"] = outcome.log_failure;
    return json_response(outcome.status, dumped(body));
  };
  return take_body(std::make_unique<SpooledBody>(jobs_.folder(), use), options_.largest_job);
}

Routed HttpApi::receive(const Request& request) {
  // POST /jobs takes no query at all; the sink gets the server, the peer's address and the on_job
  // service.
  if (!request.query.empty()) return error(400, "unknown_parameter", "POST /jobs takes no parameters");
  if (auto refused = refuse_body(request, options_.largest_job)) return answer(std::move(*refused));
  return take_body(std::make_unique<JobBody>(jobs_, request.peer, services_.on_job), options_.largest_job);
}

}  // namespace karvel::http

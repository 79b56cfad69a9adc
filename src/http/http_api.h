#pragma once
// The HTTP interface of `karvel serve`: render, check and print job bytes,
// receive jobs as the raw port does, and show what the virtual printer
// holds, with the page that follows it live. docs/HTTP_API.md describes
// every endpoint.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/ticket_finding.h"
#include "error/job_outcome.h"
#include "error/result.h"
#include "http/http_daemon.h"
#include "serve/job_server.h"

namespace karvel::http {

// What printing through the interface came to, said as `karvel send` says it.
struct PrintOutcome {
  int status = 200;       // 200 printed; 202 in a spooler queue, not known yet; else the error's status
  std::string code;       // empty when printed
  std::string message;    // the sender's line, or why it was refused
  // What became of the job, once it was handed to a printer or a spooler;
  // unset when the request was refused before that.
  std::optional<JobOutcome> outcome;
  std::string record;     // the job log's record as a JSON line; empty when nothing was sent
  std::string log_failure;  // why the record is not in the job log
  std::string spooler_job;  // "QUEUE-ID" of the job a spooler queue took; empty otherwise
};

// What the interface borrows from the command line, so that it answers
// exactly as the commands do.
struct ApiServices {
  // Findings as `karvel check --json` writes them.
  std::function<std::string(const std::vector<check::TicketFinding>&)> findings_json;
  // The form a settings file and `--set` assignments make, checked; or
  // the Error saying what is wrong with them.
  std::function<Result<std::vector<check::TicketFinding>>(std::string_view settings,
                                                          const std::vector<std::string>& sets)>
      check_form;
  // Grades as `karvel check --grade --json` writes them, at a print growth
  // in dots: of the first ticket of job bytes, and of the first copy of
  // the form a settings file and assignments make (an Error as check_form).
  std::function<std::string(std::string_view job, const render::TicketGeometry& geometry, double growth)> grade_job;
  std::function<Result<std::string>(std::string_view settings, const std::vector<std::string>& sets, double growth)>
      grade_form;
  // Sends the job to the printer `target` names (ADDRESS[:PORT]) through
  // the job path of `karvel send`, and logs it; refuses a target the
  // server may not print to.
  std::function<PrintOutcome(std::string_view job, const std::string& target)> print;
  // The same through the spooler queue `queue`, by the job path of `karvel
  // send --queue`, followed for `wait_seconds` (unset: that command's
  // default); refuses a queue the server may not print through.
  std::function<PrintOutcome(std::string_view job, const std::string& queue, std::optional<double> wait_seconds)>
      print_to_queue;
  // Numbered runs, read from the run ledger as `karvel run list --json`
  // (every run's status, a JSON array) and `karvel run status NAME --json`
  // say them; run_status gives nothing for a name that is no run.
  std::function<Result<std::string>()> runs;
  std::function<Result<std::optional<std::string>>(const std::string& name)> run_status;
  // Told of each job received through POST /jobs, as of the raw port's.
  serve::JobServer::JobReport on_job;
};

struct ApiOptions {
  std::uint64_t largest_job = std::uint64_t{1} << 30;        // bytes of a job in a request body
  std::uint64_t largest_settings = std::uint64_t{64} << 20;  // bytes of a settings file
  std::optional<std::string> allow_origin;  // the one origin answered across origins
  // The numeric address the interface listens on: a request whose Host
  // names anything else is refused (http/request_origin.h); empty, none is.
  std::string listen_host;
  // A drawing of POST /render stops so long after the request's headers
  // came, and the request is answered 503 `too_long`.
  std::chrono::milliseconds drawing_time{10000};
  bool printing = false;                    // POST /print is on
  std::string token;                        // the bearer token POST /print needs
};

class HttpApi : public RequestHandler {
 public:
  HttpApi(serve::JobServer& jobs, ApiOptions options, ApiServices services);

  Routed route(const Request& request) override;
  void decorate(const Request& request, Response& response) const override;

 private:
  Routed get(const Request& request);
  Routed post(const Request& request);
  Response list_jobs(const Request& request) const;
  Response show_job(unsigned number, std::size_t first_ticket = 1, std::size_t ticket_count = 100) const;
  Response show_job_page(const Request& request, unsigned number) const;
  Response job_file(unsigned number, const std::string& name, const char* content_type) const;
  Response list_runs() const;
  Response show_run(const std::string& name) const;
  Routed render(const Request& request);
  Routed check(const Request& request);
  Routed print(const Request& request);
  Routed receive(const Request& request);
  std::optional<Response> refuse_body(const Request& request, std::uint64_t cap) const;

  serve::JobServer& jobs_;
  ApiOptions options_;
  ApiServices services_;
};

// Whether the request carries "Authorization: Bearer TOKEN"; compared in
// a time that does not depend on where the texts differ.
bool bearer_matches(const Request& request, std::string_view token);

}  // namespace karvel::http

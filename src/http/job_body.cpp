/*
 * Collects one HTTP request body into a job of the job server, as the raw port does. The job
 * starts only with the first non-empty piece, so a request with no body makes no job. finish ends
 * and logs the job, answering 201 with its record and a Location. A JobBody destroyed before
 * finish, as when the connection is cut, ends and logs the job as cut off.
 */
#include "http/job_body.h"

#include <exception>

#include "http/job_listing.h"

namespace karvel::http {

JobBody::JobBody(serve::JobServer& server, std::string peer, serve::JobServer::JobReport on_job)
    : server_(server), peer_(std::move(peer)), on_job_(std::move(on_job)) {}

JobBody::~JobBody() {
  if (job_) end(true, "the HTTP request ended before its body");
}

void JobBody::take(std::string_view piece) {
  if (piece.empty()) return;
  if (!job_) job_ = server_.start_job();
  job_->take(piece);
}

serve::JobRecord JobBody::end(bool cut_off, const std::string& reason) {
  serve::JobSummary summary;
  // Whatever the job does, it must not take the server with it.
  try {
    // A failure in finishing becomes the summary's failure, so the job is still logged.
    summary = job_->finish();
  } catch (const std::exception& e) {
    summary.failure = Error{ErrorKind::write_failed, e.what()};
  }
  serve::JobRecord record = server_.log_job(*job_, summary, peer_, cut_off, reason, on_job_);
  // Clearing job_ keeps the destructor from ending the job a second time.
  job_.reset();
  return record;
}

Response JobBody::finish() {
  if (!job_) return error_response(400, "empty_job", "the request has no job bytes: nothing stored");
  const serve::JobRecord record = end(false, {});
  nlohmann::json body = job_json(record);
  if (record.log_failure) body["log_error"] = record.log_failure->message;
  Response response =
      json_response(201, body.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  response.headers.emplace_back("Location", "/jobs/" + std::to_string(record.number));
  return response;
}

}  // namespace karvel::http

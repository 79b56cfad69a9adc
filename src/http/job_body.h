#pragma once
// POST /jobs: the body received as a connection to the raw port is, made a
// job at its first byte, written and rendered as it arrives, then logged
// and told of. A request that ends before its body is whole leaves a job
// logged as cut off, as a connection that fails does.

#include <memory>

#include "http/exchange.h"
#include "serve/job_server.h"

namespace karvel::http {

class JobBody : public BodySink {
 public:
  JobBody(serve::JobServer& server, std::string peer, serve::JobServer::JobReport on_job);
  ~JobBody() override;

  void take(std::string_view piece) override;
  Response finish() override;

 private:
  serve::JobRecord end(bool cut_off, const std::string& reason);

  serve::JobServer& server_;
  std::string peer_;
  serve::JobServer::JobReport on_job_;
  std::unique_ptr<serve::ReceivedJob> job_;
};

}  // namespace karvel::http

#pragma once
// A request body that must be whole before it is used (a check, a print):
// written to a nameless scratch file in the job folder as it arrives and
// mapped once it is in, so a large body is never held in memory.

#include <functional>
#include <string_view>

#include "http/exchange.h"
#include "serve/job_folder.h"

namespace karvel::http {

class SpooledBody : public BodySink {
 public:
  using Use = std::function<Response(std::string_view body)>;
  SpooledBody(const serve::JobFolder& folder, Use use);

  void take(std::string_view piece) override;
  Response finish() override;

 private:
  posix::FileDescriptor file_;
  int error_ = 0;  // errno of the first failed write
  std::uint64_t size_ = 0;
  Use use_;
};

}  // namespace karvel::http

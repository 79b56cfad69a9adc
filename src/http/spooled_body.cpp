/*
 * Writes a request body to a scratch file of the job folder piece by piece, then hands it whole to
 * the callback as a read-only mapping. The mapping is unmapped once the callback returns, so the
 * callback must not keep the view. The first failed write stops all later writes and makes finish
 * answer 503.
 */
#include "http/spooled_body.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace karvel::http {

SpooledBody::SpooledBody(const serve::JobFolder& folder, Use use)
    : file_(folder.scratch_file()), error_(file_.valid() ? 0 : errno), use_(std::move(use)) {}

void SpooledBody::take(std::string_view piece) {
  while (error_ == 0 && !piece.empty()) {
    const ssize_t n = ::write(file_.get(), piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of nothing counts as ENOSPC, so the loop cannot spin.
      error_ = n < 0 ? errno : ENOSPC;
      break;
    }
    piece.remove_prefix(static_cast<std::size_t>(n));
    size_ += static_cast<std::size_t>(n);
  }
}

Response SpooledBody::finish() {
  if (error_ != 0) {
    return error_response(503, "no_room", std::string("the request body cannot be kept while it is used: ") +
                                              std::strerror(error_));
  }
  if (size_ == 0) return use_({});
  void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file_.get(), 0);
  if (mapped == MAP_FAILED) {
    return error_response(503, "no_room", std::string("the request body cannot be mapped: ") + std::strerror(errno));
  }
  struct Unmap {
    void* at;
    std::size_t size;
    ~Unmap() { ::munmap(at, size); }
  } unmap{mapped, size_};
  return use_(std::string_view(static_cast<const char*>(mapped), size_));
}

}  // namespace karvel::http

#pragma once
// One HTTP request and its answer, as the interface's handlers see them:
// no library types, so the endpoints can be read and tested on their own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "posix/file_descriptor.h"

namespace karvel::http {

struct Request {
  std::string method;  // "GET"
  std::string path;    // "/jobs/3", percent-decoded by the library
  std::string peer;    // "127.0.0.1:54321"
  // Query arguments in order; a bare "?all" has no value.
  std::vector<std::pair<std::string, std::optional<std::string>>> query;
  // Header names in lower case.
  std::vector<std::pair<std::string, std::string>> headers;
  // The declared length, however many leading zeros it was written with;
  // one too large for 64 bits is the largest number, past every cap.
  std::optional<std::uint64_t> content_length;

  std::optional<std::string> header(std::string_view lower_case_name) const;
};

struct Response {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  // A file sent as it stands instead of `body`, read from its start.
  posix::FileDescriptor file;
  std::uint64_t file_size = 0;
  std::vector<std::pair<std::string, std::string>> headers;
};

// An error as every endpoint answers it: {"code": "...", "message": "..."},
// the code stable for programs, the message for people.
Response error_response(int status, std::string_view code, std::string_view message);
Response json_response(int status, std::string body);

// A Content-Length as written: plain digits, nothing else, of any number
// of them. Leading zeros do not hide a large length, and one past 64 bits
// is the largest number, past every cap; nothing when it is no number.
std::optional<std::uint64_t> content_length_of(std::string_view text);

// A request whose body's framing is no single plain thing, answered before
// it is routed so that no handler sees a body of uncertain length: a
// Content-Length that is no number (400 `bad_length`), or one beside a
// Transfer-Encoding (400 `mixed_framing`). `content_length` must have
// been read from the header with content_length_of.
std::optional<Response> framing_fault(const Request& request);

// Where a request's body goes as it arrives. A request whose body is
// refused halfway is answered once its last byte is in (what is left is
// dropped, not kept), so the client always gets an answer it can read.
class BodySink {
 public:
  virtual ~BodySink() = default;
  virtual void take(std::string_view piece) = 0;
  virtual Response finish() = 0;
};

// What the router does with a request once its headers are in: answer at
// once, or read its body into a sink first.
struct Routed {
  std::optional<Response> answer;
  std::unique_ptr<BodySink> body;
  // Bytes of body the sink takes at most, whatever the request declared: a
  // body that grows past it is cut off, the rest never stored.
  std::uint64_t largest_body = UINT64_MAX;
};

}  // namespace karvel::http

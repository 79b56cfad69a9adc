#include "cli/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "cli/cli_error.h"

namespace karvel::cli {
namespace {

[[noreturn]] void fail(std::string_view verb, std::string_view what, const std::string& path) {
  std::string reason = errno != 0 ? std::strerror(errno) : "I/O error";
  throw CliError("cannot " + std::string(verb) + " " + std::string(what) + " '" + path + "': " + reason);
}

}  // namespace

std::string read_file(const std::string& path, std::string_view what) {
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) fail("read", what, path);
  std::string bytes;
  char buffer[1 << 16];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
  // A directory opens but cannot be read.
  if (std::ferror(file.get())) fail("read", what, path);
  return bytes;
}

void write_file(const std::string& path, std::string_view bytes, std::string_view what) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) fail("write", what, path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) fail("write", what, path);
}

}  // namespace karvel::cli

#pragma once
// Runs the karvel tool as a child process and collects what it wrote.

#include <optional>
#include <string>
#include <vector>

namespace karvel::test {

struct CliRun {
  int exit_status = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
};

CliRun run_karvel(const std::vector<std::string>& args);
// The same with `input` on standard input through a pipe (at most 64 KiB).
CliRun run_karvel_with_input(const std::vector<std::string>& args, const std::optional<std::string>& input);

// Runs the tool from `sh -c` after the shell command `setup` (such as
// "ulimit -f 0"). Standard output and error reach the test through pipes,
// which no file size limit applies to.
CliRun run_karvel_after(const std::string& setup, const std::vector<std::string>& args);

// A fresh empty directory for the test's files, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::string& bytes);

}  // namespace karvel::test

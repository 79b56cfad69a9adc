#pragma once
// Runs the karvel tool as a child process and collects what it wrote.

#include <string>
#include <vector>

namespace karvel::test {

struct CliRun {
  int exit_status = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
};

CliRun run_karvel(const std::vector<std::string>& args);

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

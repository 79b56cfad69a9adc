/*
 * Runs the karvel binary at KARVEL_CLI_PATH as a child through posix_spawn and returns its exit
 * status and what it wrote, in a CliRun. run_karvel and run_karvel_with_input send the child's
 * standard output and error to files in a throwaway TempDir, and read them back once the child has
 * exited. run_karvel_after starts the tool through /bin/sh after a setup command and reads its
 * output through pipes instead. TempDir gives each caller a fresh directory that is deleted along
 * with it, and read_bytes and write_bytes move whole files as raw bytes.
 */
#include "cli_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

// The test's own environment, which each child that posix_spawn starts receives unchanged.
extern char** environ;

namespace karvel::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "karvel-cli-XXXXXX").string();
  // mkdtemp replaces the six X's in place with a unique name and creates the directory, readable
  // only by its owner. Writing through data() needs the string's own buffer, which C++17 makes
  // writable.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// The error_code overload swallows failures, so the destructor never throws, even while another
// exception is unwinding the stack.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::string& bytes) {
  // trunc empties an existing file first, and an empty bytes still leaves an empty file behind.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

CliRun run_karvel(const std::vector<std::string>& args) { return run_karvel_with_input(args, std::nullopt); }

// Standard output and error go to files, so neither pipe can fill up and
// stall the child.
CliRun run_karvel_with_input(const std::vector<std::string>& args, const std::optional<std::string>& input) {
  // The captured output files live here. They are deleted when the function returns, after they
  // have been read.
  TempDir dir;
  std::string out_path = dir.file("stdout");
  std::string err_path = dir.file("stderr");

  std::vector<std::string> argv_strings = {KARVEL_CLI_PATH};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into argv_strings, which must stay alive and unchanged until posix_spawn has taken
  // the arguments.
  for (std::string& arg : argv_strings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // The input waits whole in a pipe, which the child may read only once.
  int in_pipe[2] = {-1, -1};
  if (input) {
    // O_CLOEXEC keeps both pipe ends out of the child. The read end reaches the child only through
    // the dup2 onto descriptor 0 below, which clears that flag on the copy.
    if (pipe2(in_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (write(in_pipe[1], input->data(), input->size()) != static_cast<ssize_t>(input->size())) {
      throw std::runtime_error("the input does not fit in a pipe");
    }
    // Closing the write end before the spawn lets the child see end of file once it has read the
    // whole input.
    close(in_pipe[1]);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input) {
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  } else {
    // Without input the child reads /dev/null, so a tool that reads standard input gets end of
    // file rather than waiting on the test's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child holds its own copy as descriptor 0, so the parent's read end is no longer needed.
  if (input) close(in_pipe[0]);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv_strings[0]);

  int status = 0;
  // Retries until waitpid has reaped this child. The output files are read only after that.
  while (waitpid(pid, &status, 0) < 0) {
  }
  CliRun run;
  // A child killed by a signal has no exit code and reports -1.
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = read_bytes(out_path);
  run.err = read_bytes(err_path);
  return run;
}

namespace {

// Reads fd until end of file or a read error, retrying any read a signal interrupts, then closes
// it.
std::string drain(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

}  // namespace

CliRun run_karvel_after(const std::string& setup, const std::vector<std::string>& args) {
  // sh -c runs setup, then exec replaces the shell with the tool; $0 is the tool's path and $@ the
  // test's arguments. A limit that setup sets, such as a ulimit, therefore applies to the tool,
  // and the exit status is the tool's own.
  std::vector<std::string> argv_strings = {"/bin/sh", "-c", setup + "; exec \"$0\" \"$@\"", KARVEL_CLI_PATH};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_strings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // The tool's messages are one short line, so reading standard output to
  // its end before standard error cannot stall on a full pipe.
  int out_pipe[2];
  int err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  // After the dup2 onto 1 and 2, the child closes its copies of all four pipe ends and keeps only
  // its standard output and error.
  for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write ends, or drain would never see end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    throw std::runtime_error("cannot start /bin/sh");
  }
  CliRun run;
  // Both pipes are read to end of file before waitpid reaps the child.
  run.out = drain(out_pipe[0]);
  run.err = drain(err_pipe[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace karvel::test

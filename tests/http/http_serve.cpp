#include "http_serve.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>

namespace karvel::test {

HttpServe::HttpServe(const std::vector<std::string>& extra) {
  ::mkdir(folder_.file("out").c_str(), 0700);
  // Jobs printed through the interface go to a job log of the test's own.
  if (const char* old = ::getenv("XDG_STATE_HOME")) saved_state_ = old;
  ::setenv("XDG_STATE_HOME", folder_.file("state").c_str(), 1);
  std::vector<std::string> args = {"--http", "127.0.0.1:0"};
  args.insert(args.end(), extra.begin(), extra.end());
  process_ = std::make_unique<ServeProcess>(folder_.file("out"), args);
  const std::string said = "http on 127.0.0.1:";
  if (!process_->wait_for(said)) throw std::runtime_error("no HTTP port said: " + process_->output());
  const std::string& output = process_->output();
  http_port_ = static_cast<std::uint16_t>(std::stoi(output.substr(output.find(said) + said.size())));
}

HttpServe::~HttpServe() {
  process_.reset();
  if (saved_state_) ::setenv("XDG_STATE_HOME", saved_state_->c_str(), 1);
  else ::unsetenv("XDG_STATE_HOME");
}

httplib::Client HttpServe::client() const {
  httplib::Client client("127.0.0.1", http_port_);
  client.set_connection_timeout(5);
  client.set_read_timeout(20);
  client.set_write_timeout(20);
  return client;
}

const std::string& startup_job() {
  static const std::string job = [] {
    const CliRun run = run_karvel({"job"});
    if (run.exit_status != 0) throw std::runtime_error("karvel job: " + run.err);
    return run.out;
  }();
  return job;
}

std::vector<std::string> job_files(const HttpServe& serve) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(serve.out("").c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) {
    if (std::string(entry->d_name).rfind("job-", 0) == 0) names.push_back(entry->d_name);
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace karvel::test

#pragma once
// An open file or socket descriptor, closed however its owner's scope ends.
// Standard C++ and POSIX only, so every part that speaks to the system
// directly can hold its descriptors the same way.

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace karvel::posix {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Hands the descriptor to a new owner (such as a stdio stream).
  int release() { return std::exchange(fd_, -1); }

  // Closes now, so that a late write error (NFS, quota) is seen. Returns
  // the errno of a failed close, 0 when it succeeded.
  int close() {
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_ = -1;
};

}  // namespace karvel::posix

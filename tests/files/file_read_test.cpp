// The bounded whole-file read every reader of a named file goes through:
// regular files only, refused past the bound by size, and a device, a FIFO
// or a directory refused before anything is read.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/file_read.h"

namespace karvel {
namespace {

class ReadScratchFolder {
 public:
  // mkdtemp fills the six X's in the pattern's own buffer and creates the folder, so each test
  // gets a fresh folder.
  ReadScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "file_read_test.XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  // The error_code overload keeps cleanup from throwing in a destructor.
  ~ReadScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

void write_bytes_of_size(const std::string& path, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(size, 'x');
}

TEST(BoundedFileRead, ReadsARegularFileUpToItsBoundWhole) {
  ReadScratchFolder folder;
  // Sizes 0, 1 and exactly 1 MiB; the last one shows that a file equal to the bound is still read
  // whole.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{1} << 20}) {
    write_bytes_of_size(folder.file("f"), size);
    // The bound is 1 << 20 bytes, which is 1 MiB.
    Result<std::string> read = read_bounded_file(folder.file("f"), "the file", std::uint64_t{1} << 20);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->size(), size);
    Result<OpenedFile> kept = read_bounded_file_kept_open(folder.file("f"), "the file", std::uint64_t{1} << 20, 8);
    ASSERT_TRUE(kept) << kept.error().message;
    EXPECT_EQ(kept->bytes.size, size);
  }
}

struct ReadRefusal {
  const char* name;
  std::string path;  // "@NAME": made in the scratch folder by the case
  ErrorKind kind;
  std::string reason;
};

TEST(BoundedFileRead, RefusesWhatItCannotTakeWithTheKindAndTheNamedFile) {
  ReadScratchFolder folder;
  write_bytes_of_size(folder.file("large"), 0);
  // resize_file extends the file to one byte past the bound without writing data. The refusal must
  // therefore come from the size alone.
  std::filesystem::resize_file(folder.file("large"), (std::uint64_t{1} << 20) + 1);  // sparse
  // Nothing opens this FIFO for writing, so reading its contents would block; the read is expected
  // to refuse it first.
  ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(folder.file("folder"));
  // Each reason follows "cannot read data 'x': ", built from the description argument. The folder
  // and missing-file reasons are the system's own error texts.
  const ReadRefusal cases[] = {
      {"past the bound", folder.file("large"), ErrorKind::too_large, "larger than 1 MiB"},
      {"an endless device", "/dev/zero", ErrorKind::not_regular, "not a regular file"},
      {"a FIFO with no writer", folder.file("fifo"), ErrorKind::not_regular, "not a regular file"},
      {"a folder", folder.file("folder"), ErrorKind::not_regular, "Is a directory"},
      {"nothing there", folder.file("missing"), ErrorKind::cannot_open, "No such file or directory"},
  };
  for (const ReadRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    Result<std::string> read = read_bounded_file(c.path, "data 'x'", std::uint64_t{1} << 20);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, c.kind);
    EXPECT_EQ(read.error().message, "cannot read data 'x': " + c.reason);
    // The kept-open variant must refuse the same inputs with an identical message.
    Result<OpenedFile> kept = read_bounded_file_kept_open(c.path, "data 'x'", std::uint64_t{1} << 20, 0);
    ASSERT_FALSE(kept);
    EXPECT_EQ(kept.error().message, read.error().message);
  }
}

TEST(BoundedFileRead, NamesAFileAsTheCommandLineDoes) {
  // The description comes first, then the name in single quotes.
  EXPECT_EQ(file_named("layout file", "form.txt"), "layout file 'form.txt'");
}

}  // namespace
}  // namespace karvel

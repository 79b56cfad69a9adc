// Graphic files as the command line loads them: read whole into the form,
// a large one kept open and tied to the form's bytes of it, so that `send`
// finds those bytes in the file, and a file changed meanwhile is named.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/file_bytes.h"
#include "cli/form_options.h"
#include "cli/graphic_files.h"
#include "cli_process.h"
#include "files/graphic_import.h"
#include "form/form.h"

namespace karvel::test {
namespace {

using cli::send_from_file_size;

std::string patterned(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 13 + i / 4096) & 0xFF);
  return bytes;
}

// A BMP of `size` bytes whose header says 400 by 300.
std::string large_bmp(std::size_t size) {
  std::string image = patterned(size);
  image.replace(0, 26, std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x90\x01\0\0\x2c\x01\0\0", 26));
  return image;
}

Form form_with_graphic(const std::string& path) {
  cli::FormOptions options;
  options.blank = true;
  options.sets = {"font[0]=BMP"};
  options.graphics = {"0=" + path};
  Result<Form> form = cli::build_form(options);
  EXPECT_TRUE(form) << form.error().message;
  return form ? std::move(form).value() : Form{};
}

TEST(FileLoad, AFileIsReadWholeWithRoomBeforeItAndStaysOpen) {
  TempDir dir;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{3 * send_from_file_size + 7},
                           std::size_t{(32 << 20) + 3}}) {
    SCOPED_TRACE("size " + std::to_string(size));
    const std::string file = patterned(size);
    write_bytes(dir.file("image"), file);
    Result<cli::OpenedFile> read = cli::read_file_kept_open(dir.file("image"), "graphic file", cli::graphic_file_cap, 40);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_TRUE(read->bytes.view() == file);
    EXPECT_EQ(read->bytes.begin, 40u);  // the room before the bytes
    EXPECT_EQ(static_cast<std::size_t>(read->opened.st_size), size);
    std::string again(size, '\0');
    EXPECT_EQ(::pread(read->file.get(), again.data(), size, 0), static_cast<ssize_t>(size));
    EXPECT_TRUE(again == file);
  }
}

// A file sent from itself is read only as far as its head; its size is
// the file's, and a smaller one is read whole.
TEST(FileLoad, AFileSentFromItselfIsReadOnlyAsFarAsItsHead) {
  TempDir dir;
  const std::string file = patterned(3 * cli::file_head_size + 5);
  write_bytes(dir.file("image"), file);
  Result<cli::OpenedFile> head = cli::read_file_kept_open(dir.file("image"), "graphic file", cli::graphic_file_cap, 40,
                                                         file.size());
  ASSERT_TRUE(head.ok()) << head.error().message;
  EXPECT_EQ(head->bytes.size, file.size());
  EXPECT_TRUE(head->bytes.view().substr(0, cli::file_head_size) == file.substr(0, cli::file_head_size));
  Result<cli::OpenedFile> whole = cli::read_file_kept_open(dir.file("image"), "graphic file", cli::graphic_file_cap, 40,
                                                          file.size() + 1);
  ASSERT_TRUE(whole.ok()) << whole.error().message;
  EXPECT_TRUE(whole->bytes.view() == file);
}

TEST(FileLoad, ReadFailuresSayWhatAndWhy) {
  TempDir dir;
  write_bytes(dir.file("big"), std::string(2 * mebibyte + 1, 'x'));
  const struct {
    const char* name;
    std::string path;
    ErrorKind kind;
    std::string message;
  } cases[] = {
      {"missing", dir.file("missing"), ErrorKind::cannot_open,
       "cannot read graphic file '" + dir.file("missing") + "': No such file or directory"},
      {"folder", dir.file(""), ErrorKind::not_regular,
       "cannot read graphic file '" + dir.file("") + "': Is a directory"},
      {"past_the_cap", dir.file("big"), ErrorKind::too_large,
       "cannot read graphic file '" + dir.file("big") + "': larger than 2 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result<cli::OpenedFile> read = cli::read_file_kept_open(c.path, "graphic file", 2 * mebibyte, 0);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().kind, c.kind);
    EXPECT_EQ(read.error().message, c.message);
  }
}

// The command line's import ends as the window's does, without the file's
// own copy as the last file's data.
TEST(FileLoad, AGraphicFileImportsAsTheWindowImportsIt) {
  TempDir dir;
  const std::string image = large_bmp(2 * send_from_file_size);
  write_bytes(dir.file("large.bmp"), image);
  Form typed;
  typed.set_text(SlotField::font, 0, "BMP");
  import_graphic(typed, 0, image, dir.file("large.bmp"));
  const Form loaded = form_with_graphic(dir.file("large.bmp"));
  EXPECT_TRUE(loaded.graphics[0] == typed.graphics[0]);
  EXPECT_EQ(loaded.gwidth, 400);
  EXPECT_EQ(loaded.gheight, 300);
  EXPECT_EQ(loaded.file_length, typed.file_length);
  EXPECT_EQ(loaded.file_data, "");
}

TEST(FileLoad, APieceOfAJobFindsTheFileBehindTheFormsBytes) {
  TempDir dir;
  const std::string image = large_bmp(2 * send_from_file_size + 5);
  write_bytes(dir.file("large.bmp"), image);
  std::optional<Form> form = form_with_graphic(dir.file("large.bmp"));
  const std::string_view all = form->graphics[0].view();
  const std::size_t header = all.size() - image.size();
  const Form copy = *form;  // its bytes lie elsewhere: no file behind them

  struct Case {
    const char* name;
    std::string_view piece;
    bool found;
    std::size_t at, length, offset;
  };
  const std::vector<Case> cases = {
      {"the header and the whole file", all, true, header, image.size(), 0},
      {"a slice inside the file", all.substr(1000, 4096), true, 0, 4096, 1000 - header},
      {"the header alone", all.substr(0, header), false, 0, 0, 0},
      {"a copy of the form's bytes", copy.graphics[0].view(), false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<rawsend::FileSpan> span = cli::graphic_file_span(c.piece);
    ASSERT_EQ(span.has_value(), c.found);
    if (!span) continue;
    EXPECT_EQ(span->at, c.at);
    EXPECT_EQ(span->length, c.length);
    EXPECT_EQ(span->offset, c.offset);
    // The descriptor reads the piece's own bytes at that offset.
    std::string through(span->length, '\0');
    ASSERT_EQ(::pread(span->fd, through.data(), through.size(), static_cast<off_t>(span->offset)),
              static_cast<ssize_t>(through.size()));
    EXPECT_TRUE(through == c.piece.substr(span->at, span->length));
  }

  // The tie ends with the form's bytes.
  form.reset();
  EXPECT_FALSE(cli::graphic_file_span(copy.graphics[0].view()).has_value());
  EXPECT_FALSE(cli::changed_graphic_file().has_value());
}

TEST(FileLoad, ASmallFileIsNotKeptOpen) {
  TempDir dir;
  write_bytes(dir.file("small.bmp"), large_bmp(send_from_file_size - 1));
  const Form form = form_with_graphic(dir.file("small.bmp"));
  EXPECT_FALSE(cli::graphic_file_span(form.graphics[0].view()).has_value());
}

TEST(FileLoad, AFileChangedWhileInUseIsNamed) {
  TempDir dir;
  write_bytes(dir.file("changed.bmp"), large_bmp(3 * send_from_file_size));
  const Form form = form_with_graphic(dir.file("changed.bmp"));
  EXPECT_FALSE(cli::changed_graphic_file().has_value());
  // As if rewritten in place at the same size: the times tell.
  const timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("changed.bmp").c_str(), times, 0), 0);
  const std::optional<std::string> changed = cli::changed_graphic_file();
  ASSERT_TRUE(changed.has_value());
  EXPECT_EQ(*changed, "graphic file '" + dir.file("changed.bmp") +
                          "' changed while it was in use: the output may mix old and new bytes");
}

}  // namespace
}  // namespace karvel::test

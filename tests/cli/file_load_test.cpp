// Graphic files as the command line loads them: read when small, mapped in
// place when large, and the same bytes either way; a mapped file that is cut
// or changed while in use is named instead of passing unseen.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/file_bytes.h"
#include "cli/mapped_files.h"
#include "cli_process.h"
#include "files/graphic_import.h"
#include "form/form.h"

namespace karvel::test {
namespace {

using cli::load_file_after_room;
using cli::map_from_size;

std::string patterned(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 13 + i / 4096) & 0xFF);
  return bytes;
}

GraphicBytes load(const std::string& path, std::size_t wanted_room, std::size_t& room) {
  auto loaded = load_file_after_room(
      path, "graphic file", cli::graphic_file_cap, [&](std::uint64_t) { return wanted_room; }, room);
  if (!loaded.ok()) ADD_FAILURE() << loaded.error().message;
  return loaded.ok() ? std::move(loaded).value() : GraphicBytes();
}

bool mapped(const GraphicBytes& bytes) { return cli::mapped_span(bytes.view()).has_value(); }

TEST(FileLoad, SmallFilesAreReadLargeOnesMappedWithTheSameBytes) {
  TempDir dir;
  const std::vector<std::size_t> sizes = {0, 1, 4096, map_from_size - 1, map_from_size, 3 * map_from_size + 7};
  for (std::size_t size : sizes) {
    for (std::size_t wanted_room : {std::size_t{0}, std::size_t{17}}) {
      SCOPED_TRACE("size " + std::to_string(size) + ", room " + std::to_string(wanted_room));
      const std::string file = patterned(size);
      write_bytes(dir.file("image"), file);
      std::size_t room = 99;
      GraphicBytes bytes = load(dir.file("image"), wanted_room, room);
      EXPECT_EQ(room, wanted_room);
      EXPECT_EQ(mapped(bytes), size >= map_from_size);
      ASSERT_EQ(bytes.size(), room + size);
      EXPECT_TRUE(bytes.view().substr(room) == file);

      // The room takes a header in place, and copies of a mapping share it.
      std::string header(room, 'H');
      std::copy(header.begin(), header.end(), bytes.head(room).begin());
      const GraphicBytes copy = bytes;
      EXPECT_TRUE(copy.view() == header + file);
      if (size >= map_from_size) {
        EXPECT_EQ(copy.view().data(), bytes.view().data());
      }
    }
  }
}

TEST(FileLoad, AMappedGraphicImportsAsAReadOne) {
  TempDir dir;
  std::string image = patterned(2 * map_from_size);
  image.replace(0, 26, std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x90\x01\0\0\x2c\x01\0\0", 26));
  write_bytes(dir.file("large.bmp"), image);

  Form read;
  read.set_text(SlotField::font, 0, "BMP");
  Form in_place = read;
  import_graphic(read, 0, image, dir.file("large.bmp"));
  std::size_t room = 0;
  GraphicBytes bytes = load_file_after_room(
                           dir.file("large.bmp"), "graphic file", cli::graphic_file_cap,
                           [](std::uint64_t size) { return graphic_header_size(static_cast<std::size_t>(size)); }, room)
                           .value();
  ASSERT_TRUE(mapped(bytes));
  import_graphic_in_place(in_place, 0, std::move(bytes), room, dir.file("large.bmp"));
  EXPECT_TRUE(in_place.graphics[0] == read.graphics[0]);
  EXPECT_TRUE(mapped(in_place.graphics[0]));
  EXPECT_EQ(in_place.gwidth, 400);
  EXPECT_EQ(in_place.gheight, 300);
  EXPECT_EQ(in_place.file_length, read.file_length);
}

TEST(FileLoad, APieceOfAJobFindsTheMappedFileInIt) {
  TempDir dir;
  const std::string file = patterned(2 * map_from_size + 5);
  write_bytes(dir.file("image"), file);
  std::size_t room = 0;
  const GraphicBytes bytes = load(dir.file("image"), 20, room);
  const std::string_view all = bytes.view();

  struct Case {
    const char* name;
    std::string_view piece;
    bool found;
    std::size_t at, length, offset;
  };
  const std::vector<Case> cases = {
      {"the header and the whole file", all, true, 20, file.size(), 0},
      {"a slice inside the file", all.substr(1000, 4096), true, 0, 4096, 980},
      {"the header alone", all.substr(0, 20), false, 0, 0, 0},
      {"bytes that are not mapped", std::string_view(file), false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<rawsend::FileSpan> span = cli::mapped_span(c.piece);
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
}

// The children of the tests below: each runs in a process of its own, as
// the files mapped in a run are checked for the whole run.
[[noreturn]] void touch_the_end_of_a_file_cut_while_mapped(const std::string& path) {
  std::size_t room = 0;
  const GraphicBytes bytes = load(path, 0, room);
  if (::truncate(path.c_str(), 4096) != 0) std::exit(3);
  volatile char last = bytes.view().back();
  (void)last;
  std::exit(0);
}

[[noreturn]] void check_a_file_changed_while_mapped(const std::string& path) {
  std::size_t room = 0;
  const GraphicBytes bytes = load(path, 0, room);
  if (cli::changed_mapped_file()) std::exit(3);  // nothing changed yet
  // As if rewritten in place at the same size: the times tell.
  const timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) std::exit(4);
  const std::optional<std::string> changed = cli::changed_mapped_file();
  std::fprintf(stderr, "%s\n", changed ? changed->c_str() : "unchanged");
  std::exit(changed ? 5 : 6);
}

TEST(FileLoadDeathTest, AFileCutShortWhileMappedStopsTheToolWithItsName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  write_bytes(dir.file("cut.bmp"), patterned(3 * map_from_size));
  EXPECT_EXIT(touch_the_end_of_a_file_cut_while_mapped(dir.file("cut.bmp")), ::testing::ExitedWithCode(1),
              "karvel: graphic file '.*cut.bmp' was cut short while it was in use");
}

TEST(FileLoadDeathTest, AFileChangedWhileMappedIsNamed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  write_bytes(dir.file("changed.bmp"), patterned(3 * map_from_size));
  EXPECT_EXIT(check_a_file_changed_while_mapped(dir.file("changed.bmp")), ::testing::ExitedWithCode(5),
              "graphic file '.*changed.bmp' changed while it was in use");
}

}  // namespace
}  // namespace karvel::test

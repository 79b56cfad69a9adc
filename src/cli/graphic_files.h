#pragma once
// Large graphic files go out to the printer from the file itself: `send`
// hands their bytes to the kernel (sendfile) instead of through the tool.
// The file is read into the form as every graphic is, and stays open, tied
// to the form's bytes of it: a piece of a job that lies in those bytes names
// the same bytes in the file. The tie ends with the form's bytes, so a piece
// is never taken for a file that is no longer in the form.
//
// A file written to while the tool runs no longer holds what the form read;
// changed_graphic_file names it, so a job that may have mixed old and new
// bytes is never counted as printed.

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "posix/file_descriptor.h"
#include "rawsend/raw_sender.h"

namespace karvel::cli {

// Files from this size up go out from the file; for smaller ones a copy
// costs less than the file's descriptor kept open.
inline constexpr std::uint64_t send_from_file_size = 1024 * 1024;

// Ties `file`, whose state was `opened` when its bytes were read, to the
// form's copy of those bytes. The tie lasts as long as the returned token.
std::shared_ptr<const void> tie_graphic_file(posix::FileDescriptor file, const struct stat& opened,
                                             std::string path, std::string_view in_form);

// Where part of `piece` lies in a tied file's bytes, as the sender takes it.
std::optional<rawsend::FileSpan> graphic_file_span(std::string_view piece);

// A line naming the first tied file that changed since it was read, as its
// size and times tell; nothing when none did.
std::optional<std::string> changed_graphic_file();

}  // namespace karvel::cli

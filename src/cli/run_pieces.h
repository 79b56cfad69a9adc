#pragma once
// A job held as runs of identical copies, handed out in pieces for writing
// or sending: a short copy repeated many times is written from one buffer
// of repeats, a long one piece by piece straight from the run (and its
// graphics from the form), so the job is never held whole.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pass/paint_pass.h"

namespace karvel::cli {

class RunPieces {
 public:
  // `runs` must outlive the pieces.
  explicit RunPieces(const std::vector<CopyRun>& runs, std::size_t piece_size = std::size_t{1} << 20);

  // The next piece, valid until the next call; empty at the end.
  std::string_view next();

 private:
  const std::vector<CopyRun>& runs_;
  std::size_t piece_size_;
  std::size_t run_ = 0;
  std::size_t left_ = 0;   // copies of the current run not yet handed out
  std::size_t piece_ = 0;  // of the copy being handed out piece by piece
  std::string repeats_;    // whole copies of the current run, side by side
};

// The whole job in one string, for a consumer that needs it at once.
std::string joined(const std::vector<CopyRun>& runs);

// Writes the job to standard output; 0, or 1 after a message on standard error.
int write_runs_to_stdout(const std::vector<CopyRun>& runs);

// The same for bytes held whole (the ticket code).
int write_to_stdout(std::string_view bytes);

}  // namespace karvel::cli

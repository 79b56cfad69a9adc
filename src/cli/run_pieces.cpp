/*
 * Hands out a job held as runs of identical copies in pieces, so that joined builds the whole job
 * in one string and write_runs_to_stdout streams it to standard output. RunPieces::next walks the
 * runs in order and skips any run with no copies left or with empty copies. A short copy that
 * repeats goes out as one buffer of repeated copies; a long copy, or the last copy of a run, goes
 * out piece by piece from the run itself.
 */
#include "cli/run_pieces.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>


namespace karvel::cli {

RunPieces::RunPieces(const std::vector<CopyRun>& runs, std::size_t piece_size)
    : runs_(runs), piece_size_(piece_size) {
  // left_ starts at the first run's copy count; next moves it to each later run in turn.
  if (!runs_.empty()) left_ = runs_.front().times;
}

std::string_view RunPieces::next() {
  // Moves past runs that are used up or hold no bytes, and resets the piece index and the repeats
  // buffer, so one run's copies never mix with the next run's.
  while (run_ < runs_.size() && (left_ == 0 || runs_[run_].copy_size() == 0)) {
    ++run_;
    left_ = run_ < runs_.size() ? runs_[run_].times : 0;
    piece_ = 0;
    repeats_.clear();
  }
  if (run_ == runs_.size()) return {};
  const CopyRun& run = runs_[run_];
  const std::size_t copy_size = run.copy_size();
  // A copy as large as a piece goes out from the run itself, piece by piece.
  if (copy_size * 2 > piece_size_ || left_ == 1) {
    std::string_view piece = run.pieces[piece_].bytes();
    if (++piece_ == run.pieces.size()) {
      piece_ = 0;
      --left_;
    }
    // An empty piece would read as the end of the job, so next moves on to the following piece
    // instead.
    return piece.empty() ? next() : piece;
  }
  // Only copies of at most half a piece get here, and at least two copies are left. For example, a
  // 1 MiB piece and a 100-byte copy fit 10485 copies, and with 3 copies left all 3 go in one
  // piece.
  std::size_t per_piece = std::min(left_, piece_size_ / copy_size);
  // The buffer only grows within a run, so a later, smaller piece reuses its prefix.
  if (repeats_.size() < per_piece * copy_size) {
    repeats_.reserve(per_piece * copy_size);
    const std::string copy = run.copy_text();
    while (repeats_.size() < per_piece * copy_size) repeats_.append(copy);
  }
  left_ -= per_piece;
  return std::string_view(repeats_).substr(0, per_piece * copy_size);
}

std::string joined(const std::vector<CopyRun>& runs) {
  std::string job;
  RunPieces pieces(runs);
  for (std::string_view piece = pieces.next(); !piece.empty(); piece = pieces.next()) job.append(piece);
  return job;
}

namespace {

int output_failed() {
  std::perror("karvel: standard output");
  return 1;
}

}  // namespace

int write_runs_to_stdout(const std::vector<CopyRun>& runs) {
  RunPieces pieces(runs);
  for (std::string_view piece = pieces.next(); !piece.empty(); piece = pieces.next()) {
    if (std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size()) return output_failed();
  }
  if (std::fflush(stdout) != 0) return output_failed();
  return 0;
}

int write_to_stdout(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    return output_failed();
  }
  return 0;
}

}  // namespace karvel::cli

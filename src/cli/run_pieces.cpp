#include "cli/run_pieces.h"

#include <algorithm>
#include <cstdio>

namespace karvel::cli {

RunPieces::RunPieces(const std::vector<CopyRun>& runs, std::size_t piece_size)
    : runs_(runs), piece_size_(piece_size) {
  if (!runs_.empty()) left_ = runs_.front().times;
}

std::string_view RunPieces::next() {
  while (run_ < runs_.size() && (left_ == 0 || runs_[run_].text.empty())) {
    ++run_;
    left_ = run_ < runs_.size() ? runs_[run_].times : 0;
    repeats_.clear();
  }
  if (run_ == runs_.size()) return {};
  const std::string& text = runs_[run_].text;
  // A copy as large as a piece goes out from the run itself.
  if (text.size() * 2 > piece_size_ || left_ == 1) {
    --left_;
    return text;
  }
  std::size_t per_piece = std::min(left_, piece_size_ / text.size());
  if (repeats_.size() < per_piece * text.size()) {
    repeats_.reserve(per_piece * text.size());
    while (repeats_.size() < per_piece * text.size()) repeats_.append(text);
  }
  left_ -= per_piece;
  return std::string_view(repeats_).substr(0, per_piece * text.size());
}

std::string joined(const std::vector<CopyRun>& runs) {
  std::string job;
  RunPieces pieces(runs);
  for (std::string_view piece = pieces.next(); !piece.empty(); piece = pieces.next()) job.append(piece);
  return job;
}

int write_runs_to_stdout(const std::vector<CopyRun>& runs) {
  RunPieces pieces(runs);
  for (std::string_view piece = pieces.next(); !piece.empty(); piece = pieces.next()) {
    if (std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size()) {
      std::perror("karvel: standard output");
      return 1;
    }
  }
  if (std::fflush(stdout) != 0) {
    std::perror("karvel: standard output");
    return 1;
  }
  return 0;
}

}  // namespace karvel::cli

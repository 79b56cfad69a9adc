/*
 * Writes each block of a run to the job log. starts opens a record keyed by block id and keeps its
 * printer, ended finishes that record with the delivery outcome and forgets it, and hooks wires
 * both into the coordinator. The hooks capture this object, so it must outlive them. A block that
 * ends without a start is skipped.
 */
#include "run/block_log.h"

#include "joblog/job_facts.h"

namespace karvel::run {
namespace {

joblog::JobFacts block_facts(const Block& block) {
  joblog::JobFacts f;
  f.tickets = static_cast<int>(block.range.size());
  return f;
}

joblog::JobTarget block_target(std::string_view printer) {
  // "queue:front" becomes {"", "front"}; any other text fills the first field and leaves the
  // second empty.
  if (printer.rfind("queue:", 0) == 0) return {"", std::string(printer.substr(6))};
  return {std::string(printer), ""};
}

}  // namespace

BlockLog::BlockLog(std::string run, std::function<void(const Error&)> complain, std::filesystem::path folder)
    : run_(std::move(run)), complain_(std::move(complain)), log_(std::move(folder)) {}

void BlockLog::starts(const Block& block, const BlockJob& job, std::string_view printer) {
  joblog::JobRecord record = joblog::job_record(block_facts(block), job.bytes.size(), block_target(printer), {});
  record.run = run_ + " tickets " + ranges_text({block.range});
  Result<joblog::OpenJob> open = log_.start(std::move(record));
  // A failed start leaves no open entry, so the block's end is skipped later.
  if (!open) return complain(open.error());
  open_.emplace(block.id, Open{std::move(*open), std::string(printer)});
}

void BlockLog::ended(const Block& block, const BlockJob& job, const DeliveryOutcome& outcome) {
  auto it = open_.find(block.id);
  if (it == open_.end()) return;
  // A delivery that printed is recorded as printed whatever kind the outcome reports.
  joblog::JobRecord record =
      joblog::job_record(block_facts(block), job.bytes.size(), block_target(it->second.printer),
                         {outcome.printed ? JobOutcome::printed : outcome.outcome, outcome.message, outcome.acknowledged, {}});
  record.run = run_ + " tickets " + ranges_text({block.range});
  if (Result<joblog::JobRecord> done = log_.finish(it->second.job, std::move(record)); !done) complain(done.error());
  open_.erase(it);
}

CoordinatorHooks BlockLog::hooks(std::function<void(std::string_view)> say) {
  CoordinatorHooks h;
  h.say = std::move(say);
  h.block_starts = [this](const Block& block, const BlockJob& job, std::string_view printer) {
    starts(block, job, printer);
  };
  h.block_ended = [this](const Block& block, const BlockJob& job, const DeliveryOutcome& outcome) {
    ended(block, job, outcome);
  };
  return h;
}

void BlockLog::complain(const Error& error) {
  if (complained_) return;
  complained_ = true;
  if (complain_) complain_(error);
}

}  // namespace karvel::run

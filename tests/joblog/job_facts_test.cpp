/*
 * Tests how job facts become log records, how a form's copies and serial increments become facts,
 * and how a reprint is planned from the log. job_record merges facts, a byte count, a target and a
 * JobEnd into one JobRecord. form_job_facts takes its serial ranges from increment_advance.
 * plan_reprint reads records that an earlier JobLog::append wrote, so each log used there is
 * filled before it is asked.
 */
#include "joblog/job_facts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "form/startup_defaults.h"
#include "joblog/reprint_plan.h"
#include "log_answers.h"

namespace karvel::joblog {
namespace {

namespace fs = std::filesystem;

// The record the window and `karvel send` log: every fact in its place,
// and a reason only for a job that did not complete.
TEST(JobFacts, OneRecordFromFactsTargetAndEnd) {
  // These facts cover every field a record copies: one serial range for slot 4, records 2 to 5,
  // and a reprint of job 7.
  JobFacts facts;
  facts.tickets = 3;
  facts.serials = {{4, "500", "510"}};
  facts.records = RecordRange{2, 5};
  facts.reprint_of = 7;
  // Each JobEnd gives the outcome, a text, an acknowledged count and the replies. The text becomes
  // the record's reason only when the job did not print.
  const struct {
    const char* name;
    JobTarget target;
    JobEnd end;
    std::string reason;
  } cases[] = {
      {"printed_on_the_raw_port", {"127.0.0.1:9100", ""}, {JobOutcome::printed, "left over", 1234, "6 16"}, ""},
      {"failed_on_the_raw_port", {"127.0.0.1:9100", ""}, {JobOutcome::reset, "connection reset", 1234, "6 16"},
       "connection reset"},
      {"handed_to_a_queue", {"", "tickets"}, {JobOutcome::not_followed, "not followed", 0, ""}, "not followed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is built with 99 bytes. Its id stays 0, since only a log's append numbers a job.
    const JobRecord record = job_record(facts, 99, c.target, c.end);
    EXPECT_EQ(record.id, 0);
    EXPECT_EQ(record.printer, c.target.printer);
    EXPECT_EQ(record.queue, c.target.queue);
    EXPECT_EQ(record.bytes, 99u);
    EXPECT_EQ(record.tickets, 3);
    EXPECT_EQ(record.serials, facts.serials);
    EXPECT_EQ(record.records, facts.records);
    EXPECT_EQ(record.reprint_of, facts.reprint_of);
    EXPECT_EQ(record.complete, c.end.complete());
    EXPECT_EQ(record.outcome, c.end.outcome);
    EXPECT_EQ(record.state, JobState::ended);
    EXPECT_EQ(record.reason, c.reason);
    EXPECT_EQ(record.acknowledged, c.end.acknowledged);
    EXPECT_EQ(record.replies, c.end.replies);
  }
}

// An outcome that is a state of its own puts the record in it: the kind
// is said once, and the state follows from it.
TEST(JobFacts, AnInterruptedOrUnsentOutcomeSetsTheState) {
  // These outcomes set the state directly, where a printed, reset or not-followed outcome leaves
  // it at ended.
  EXPECT_EQ(job_record({}, 5, {"127.0.0.1:9100", ""}, {JobOutcome::interrupted, "stopped", 0, ""}).state,
            JobState::interrupted);
  EXPECT_EQ(job_record({}, 5, {"127.0.0.1:9100", ""}, {JobOutcome::not_sent, "nothing", 0, ""}).state,
            JobState::not_sent);
  // A default JobEnd stands for a job still on its way: it has no outcome and is not complete.
  const JobRecord on_its_way = job_record({}, 5, {"127.0.0.1:9100", ""}, {});
  EXPECT_FALSE(on_its_way.outcome);
  EXPECT_FALSE(on_its_way.complete);
}

TEST(JobFacts, FromTheFormCountCopiesAndSerials) {
  Form form;
  apply_startup_defaults(form);
  // Three copies of slot 4 starting at 500 with step 5 print 500, 505 and 510. The field then
  // moves on to 500 + 3 × 5 = 515.
  form.set_setting(Setting::copies, "3");
  form.set_text(SlotField::msg, 4, "500");
  form.set_text(SlotField::inc, 4, "5");
  // The range is what the job printed, not where the field moves on to.
  const IncrementAdvance advance = increment_advance(form);
  ASSERT_EQ(advance.size(), 1u);
  EXPECT_EQ(advance[0].to, "515");
  const JobFacts facts = form_job_facts(form, advance);
  EXPECT_EQ(facts.tickets, 3);
  ASSERT_EQ(facts.serials.size(), 1u);
  EXPECT_EQ(facts.serials[0], (SerialRange{4, "500", "510"}));
  // A form alone names no records and no earlier job, so both stay empty.
  EXPECT_FALSE(facts.records);
  EXPECT_FALSE(facts.reprint_of);
}

TEST(ReprintPlan, RefusesWithAKindAndSaysWhy) {
  // mkdtemp rewrites the XXXXXX in the buffer itself, which is why the pattern is held in a
  // mutable string.
  std::string pattern = (fs::temp_directory_path() / "karvel-reprint-XXXXXX").string();
  const fs::path folder = ::mkdtemp(pattern.data());
  {
    JobLog log(folder, KeepLimits{1, 1 << 20, 1 << 20});
    appended(log.append(job_record({}, 5, {"127.0.0.1:9100", ""}, {JobOutcome::printed, "", 5, ""}), "first"));
    // The second job's facts say 2 tickets, and that count is expected back when it is reprinted.
    appended(log.append(job_record({2, {}, {}, {}}, 6, {"127.0.0.1:9100", ""}, {JobOutcome::printed, "", 6, ""}), "second"));

    // A number the log never gave is a bad value, which is a different kind of error from bytes
    // that are no longer kept.
    const Result<Reprint> missing = plan_reprint(log, 9);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, ErrorKind::bad_value);
    EXPECT_EQ(missing.error().message, "there is no job 9 in the job log");

    const Result<Reprint> dropped = plan_reprint(log, 1);  // one job keeps its bytes: the latest
    ASSERT_FALSE(dropped.ok());
    EXPECT_EQ(dropped.error().kind, ErrorKind::cannot_open);
    EXPECT_EQ(dropped.error().message,
              "job 1 cannot be sent again: its bytes are no longer kept (only the latest jobs keep theirs)");

    // A reprint carries the logged bytes, the ticket count and the printer, and names job 2 as the
    // job it repeats.
    const Result<Reprint> again = plan_reprint(log, 2);
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(again->bytes, "second");
    EXPECT_EQ(again->facts.tickets, 2);
    EXPECT_EQ(again->facts.reprint_of, 2);
    EXPECT_EQ(again->printer, "127.0.0.1:9100");
  }
  std::error_code error;
  // The error_code overload of remove_all does not throw, so a failed cleanup cannot fail the
  // test.
  fs::remove_all(folder, error);
}

}  // namespace
}  // namespace karvel::joblog

/*
 * Shows the job log as a read-only table with the newest job in row 0. Every cell carries its job
 * id in Qt::UserRole and whether its bytes are kept in UserRole+1. reload reads the log from the
 * folder again on each call, rebuilds every row, lists read errors and log notices under the
 * table, and reselects the previously selected job if it is still present. Reprint is enabled only
 * for a selected row whose bytes are kept, and clicking it emits reprintRequested with that id.
 */
#include "window/job_log_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "joblog/job_log.h"

namespace karvel {
namespace {

// The order matches both the header labels and the cells array in reload, and columnCount sizes
// both.
enum Column { jobColumn, timeColumn, targetColumn, bytesColumn, ticketsColumn, keptColumn, resultColumn, columnCount };

QString text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// How the job ended, or that it has not yet: a job left on its way by a
// process that ended reads "interrupted", as it may have printed.
QString outcomeText(const joblog::JobRecord& job) {
  switch (job.state) {
    case joblog::JobState::on_its_way:
      return JobLogDialog::tr("on its way");
    case joblog::JobState::interrupted:
      return JobLogDialog::tr("interrupted: %1").arg(text(job.reason));
    case joblog::JobState::not_sent:
      return JobLogDialog::tr("not sent: %1").arg(text(job.reason));
    case joblog::JobState::ended:
      break;
  }
  // Only an ended job reaches this line, and it reads either complete or failed with its reason.
  return job.complete ? JobLogDialog::tr("complete") : JobLogDialog::tr("failed: %1").arg(text(job.reason));
}

QString resultText(const joblog::JobRecord& job) {
  QString result = outcomeText(job);
  for (const joblog::SerialRange& range : job.serials) {
    // Each serial range adds a clause. For example, slot 0 from 500 to 510 gives "; slot 0 500 to
    // 510".
    result += JobLogDialog::tr("; slot %1 %2 to %3").arg(range.slot).arg(text(range.first), text(range.last));
  }
  if (job.records) result += JobLogDialog::tr("; records %1 to %2").arg(job.records->first).arg(job.records->last);
  if (!job.replies.empty()) result += JobLogDialog::tr("; printer replied %1").arg(text(job.replies));
  if (job.reprint_of) result += JobLogDialog::tr("; reprint of job %1").arg(*job.reprint_of);
  return result;
}

}  // namespace

JobLogDialog::JobLogDialog(std::filesystem::path logFolder, QWidget* parent)
    : QDialog(parent), folder_(std::move(logFolder)) {
  setObjectName(QStringLiteral("jobLog"));
  setWindowTitle(tr("Job Log"));
  resize(900, 420);

  table_ = new QTableWidget(0, columnCount, this);
  table_->setHorizontalHeaderLabels(
      {tr("Job"), tr("Time (UTC)"), tr("Printer"), tr("Bytes"), tr("Tickets"), tr("Bytes kept"), tr("Result")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);

  notices_ = new QLabel(this);
  notices_->setObjectName(QStringLiteral("notices"));
  notices_->setWordWrap(true);
  notices_->hide();

  auto* note = new QLabel(tr("Reprint sends the job's exact bytes again through the current printer connection. "
                             "It prints the same serial numbers and does not advance them."),
                          this);
  note->setWordWrap(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  reprint_ = buttons->addButton(tr("Reprint"), QDialogButtonBox::ActionRole);
  reprint_->setObjectName(QStringLiteral("reprint"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(reprint_, &QPushButton::clicked, this, [this] {
    // 0 is the no-selection value, so clicking with no row selected emits nothing.
    if (int job = selectedJob()) emit reprintRequested(job);
  });
  connect(table_, &QTableWidget::itemSelectionChanged, this, &JobLogDialog::updateReprint);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addWidget(notices_);
  layout->addWidget(note);
  layout->addWidget(buttons);
  reload();
}

void JobLogDialog::reload() {
  const int selected = selectedJob();
  const joblog::JobLog log(folder_);
  // A log that cannot be read shows no job, and says why among the notices.
  const Result<joblog::LogReading> loaded = log.read();
  const joblog::LogReading nothing;
  // A failed read falls back to an empty reading, so the table clears instead of keeping stale
  // rows.
  const joblog::LogReading& reading = loaded ? *loaded : nothing;
  // Setting the count to zero first drops every old item before the new rows are filled.
  table_->setRowCount(0);
  table_->setRowCount(static_cast<int>(reading.jobs.size()));
  int row = 0;
  // The reading is walked in reverse, so its last job lands in row 0.
  for (auto job = reading.jobs.rbegin(); job != reading.jobs.rend(); ++job, ++row) {
    const bool kept = log.has_kept_bytes(job->id);
    // A job past the largest kept was never kept; others were dropped later.
    const bool tooLarge = !kept && job->bytes > joblog::KeepLimits{}.largest_job;
    const QString keeping = kept ? tr("kept") : tooLarge ? tr("too large") : tr("dropped");
    // A block of a numbered run says which run and tickets it carried.
    const QString target = job->run.empty() ? text(job->target())
                                             : tr("%1, run %2").arg(text(job->target()), text(job->run));
    const QString cells[columnCount] = {
        QString::number(job->id), text(job->time),   target,                       QString::number(job->bytes),
        QString::number(job->tickets), keeping, resultText(*job)};
    for (int column = 0; column < columnCount; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      // Every cell carries the id and the kept flag, so whichever cell selectedItems lists first
      // can answer for the row.
      item->setData(Qt::UserRole, job->id);
      item->setData(Qt::UserRole + 1, kept);
      item->setToolTip(cells[column]);
      table_->setItem(row, column, item);
    }
  }
  table_->resizeColumnsToContents();
  QStringList notices;
  if (!loaded) notices << text(loaded.error().message);
  for (const std::string& notice : reading.notices) notices << text(notice);
  notices_->setText(notices.join(QLatin1Char('\n')));
  notices_->setVisible(!notices.isEmpty());
  // The id read before the rebuild is looked up again by value, since row numbers shift as new
  // jobs arrive on top. If the job is gone, the selection is cleared.
  if (selected) selectJob(selected);
  updateReprint();
}

void JobLogDialog::showNewest() {
  table_->clearSelection();
  reload();
  // Because the selection was cleared first, reload has nothing to restore, and the view starts at
  // the newest job.
  table_->scrollToTop();  // newest first
}

int JobLogDialog::selectedJob() const {
  const QList<QTableWidgetItem*> items = table_->selectedItems();
  return items.isEmpty() ? 0 : items.first()->data(Qt::UserRole).toInt();
}

void JobLogDialog::selectJob(int job) {
  for (int row = 0; row < table_->rowCount(); ++row) {
    if (table_->item(row, jobColumn)->data(Qt::UserRole).toInt() == job) {
      table_->selectRow(row);
      return;
    }
  }
  table_->clearSelection();
}

void JobLogDialog::updateReprint() {
  const QList<QTableWidgetItem*> items = table_->selectedItems();
  reprint_->setEnabled(!items.isEmpty() && items.first()->data(Qt::UserRole + 1).toBool());
}

}  // namespace karvel

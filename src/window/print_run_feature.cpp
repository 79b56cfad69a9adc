/*
 * Makes a Print Run's tickets from the window's form and opens the run dialog with them. The
 * menu's request opens the dialog, which is made once and kept. The dialog calls back into
 * makeTickets when Start is pressed and into describeTickets each time it is shown. Without merge
 * data the tickets are PRINT's whole text; with it, every merged record's print text.
 */
#include "window/print_run_feature.h"

#include "form/copies.h"
#include "merge/merge_run.h"
#include "run/ledger.h"
#include "sources/data_source.h"
#include "window/menu_bar.h"
#include "window/merge_feature.h"
#include "window/merge_session.h"
#include "window/print_run_dialog.h"
#include "window/printing_feature.h"
#include "window/window_parts.h"

namespace karvel {

PrintRunFeature::PrintRunFeature(WindowParts& parts, PrintingFeature& printing, const MergeFeature& merge,
                                 QObject* parent)
    : QObject(parent), parts_(parts), printing_(printing), merge_(merge) {
  connect(parts_.menus, &MenuBar::printRunRequested, this, &PrintRunFeature::showDialog);
}

PrintRunFeature::~PrintRunFeature() { delete dialog_; }

PrintRunDialog* PrintRunFeature::showDialog() {
  if (!dialog_) {
    // The lambdas capture this, so the dialog's callbacks read the form and merge state as they
    // are at the moment they are called.
    dialog_ = new PrintRunDialog([this] { return makeTickets(); }, [this] { return describeTickets(); },
                                 run::Ledger::default_path(), parts_.window);
  }
  dialog_->refreshDescription();
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
  return dialog_;
}

Result<RunTickets> PrintRunFeature::makeTickets() const {
  auto tickets = std::make_unique<run::MadeTickets>();
  const MergeSession* session = merge_.session();
  if (!session) {
    // PRINT's bytes: every copy of the form as it is now.
    const PaintResult whole = printing_.wholePrintText();
    // A run is refused rather than started with some copies missing.
    if (whole.copies_left_out > 0) {
      return Error{ErrorKind::too_large, "the tickets pass 1 GiB: " + std::to_string(whole.copies_left_out) +
                                             " copies left out"};
    }
    tickets->add_text(whole.print_info);
    return RunTickets{nullptr, std::move(tickets)};
  }
  // Every record as the merge prints it: typed into the form as it was
  // before the merge, its increments going on from record to record.
  Result<std::unique_ptr<RecordSource>> data = sources::open_source(merge_.source());
  if (!data) return Error{data.error().kind, sources::source_label(merge_.source()) + " " + data.error().message};
  // The merge types into a copy, so the window's form is left as it is; emptying the copy's change
  // and repaint handlers keeps those edits from reaching the window.
  Form form = parts_.form;
  form.on_change({});
  form.on_repaint_request({});
  // Puts the copy back to the form as it was before the merge, so each record is typed into that.
  session->giveBack(form);
  const Result<void> merged = merge_records(form, **data, RecordRange{}, printing_.socketState().connected(),
                                            [&tickets](const MergedRecord& record) { tickets->add_text(record.print_info); });
  if (!merged) return merged.error();
  return RunTickets{nullptr, std::move(tickets)};
}

QString PrintRunFeature::describeTickets() const {
  const int copies = copy_count(parts_.form.setting(Setting::copies));
  if (const MergeSession* session = merge_.session()) {
    return tr("%1 copies of each of the %2 records of the merge data, as the merge prints them")
        .arg(copies)
        .arg(session->count());
  }
  return tr("%1 copies of the form, as PRINT sends them").arg(copies);
}

}  // namespace karvel

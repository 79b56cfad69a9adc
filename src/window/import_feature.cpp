/*
 * Handles the import action. It asks for a job file, bounds its size, reads it and imports the
 * first ticket using the form's resolution and ticket size. Once unsaved changes are settled, it
 * replaces the form as one history step and marks the form untitled. It then reports any
 * omissions, the inferred serials and whether the imported form prints as the job does. The report
 * goes to the status bar, and to a non-blocking dialog when there is more than the summary.
 */
#include "window/import_feature.h"

#include <QDir>
#include <QFileInfo>

#include "files/form_snapshot.h"
#include "import/job_import.h"
#include "import/printed_match.h"
#include "pass/paint_pass.h"
#include "render/job_renderer.h"
#include "window/field_text.h"
#include "window/file_dialogs.h"
#include "window/files_feature.h"
#include "window/form_files.h"
#include "window/import_report_dialog.h"
#include "window/menu_bar.h"
#include "window/window_parts.h"

namespace karvel {

ImportFeature::ImportFeature(WindowParts& parts, FilesFeature& files, QObject* parent)
    : QObject(parent), parts_(parts), form_(parts.form), files_(files) {
  connect(parts_.menus, &MenuBar::importRequested, this, [this] { importPrinterCode(); });
}

ImportReportDialog* ImportFeature::importPrinterCode() {
  const QString path = parts_.dialogs().openFileName(tr("Print jobs (*.prn *.PRN *.txt *.TXT);;All files (*)"));
  if (path.isEmpty()) return nullptr;
  // Bounded as every job input is: a regular file of at most 1 GiB.
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > static_cast<qint64>(max_print_bytes)) {
    parts_.showFileNotice(
        tr("not imported: %1 is not a regular file of at most 1 GiB").arg(QDir::toNativeSeparators(path)));
    return nullptr;
  }
  const std::optional<std::string> job = parts_.readFile(path, max_print_bytes);
  if (!job) return nullptr;

  import::ImportOptions options;
  // Any resolution other than "300", an empty one included, is imported as 200 dpi.
  options.dpi = form_.setting(Setting::dpi) == "300" ? "300" : "200";
  options.tlength = form_.setting(Setting::tlength);
  options.twidth = form_.setting(Setting::twidth);
  const import::ImportResult result = import::import_job(*job, options);
  if (result.tickets_in_job == 0) {
    parts_.showFileNotice(tr("not imported: %1 holds no ticket").arg(QDir::toNativeSeparators(path)));
    return nullptr;
  }
  FormFiles* files = files_.files();
  // Unsaved changes are settled only after the job has parsed and holds a ticket, so a failed
  // import never prompts about unsaved work. Declining leaves the form untouched.
  if (!files->settleUnsavedChanges()) return nullptr;
  parts_.historyStep([&] {
    // historyStep wraps the restore, so the whole replacement undoes as a single step.
    restore_snapshot(form_, import::imported_snapshot(result, take_snapshot(form_)));
    parts_.showForm();
  });
  files->takeRecovered(QString(), true);  // untitled, not yet saved

  QStringList lines;
  for (const import::Omission& o : result.omissions) {
    lines << tr("byte %1: %2").arg(o.offset).arg(fieldText(o.reason));
  }
  for (const import::InferredSerial& s : result.serials) {
    lines << tr("slot %1: serial number from %2, increment %3").arg(s.slot).arg(fieldText(s.first)).arg(s.step);
  }
  // The comparison runs after the restore, against the form as it now stands and its current
  // geometry.
  const auto difference = import::printed_difference(*job, result, form_, render::geometry_of(form_));
  const QString verdict = difference ? fieldText(difference->message)
                                     : tr("the imported form prints the ticket as the job does");
  const QString summary = tr("Ticket 1 of %1 from %2, %3 %4: %5.")
                              .arg(result.tickets_in_job)
                              .arg(QDir::toNativeSeparators(path))
                              .arg(result.copies)
                              .arg(result.copies == 1 ? tr("copy") : tr("copies"))
                              .arg(verdict);
  parts_.showStatus(summary, StatusTopic::file);
  // With no omissions, no serials and no print difference, the status line says everything and no
  // dialog is made. For example, a clean one-ticket job returns null.
  if (lines.isEmpty() && !difference) return nullptr;
  // The dialog deletes itself on close, so the returned pointer is only good while the dialog
  // stays open.
  auto* report = new ImportReportDialog(summary, lines, parts_.window);
  report->open();
  return report;
}

}  // namespace karvel

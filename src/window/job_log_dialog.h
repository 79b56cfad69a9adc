#pragma once
// File → "Job Log…": the jobs handed to a printer, newest first, with how
// each ended, and "Reprint" for one whose bytes are still kept.

#include <QDialog>
#include <filesystem>

class QLabel;
class QPushButton;
class QTableWidget;

namespace karvel {

class JobLogDialog : public QDialog {
  Q_OBJECT

 public:
  explicit JobLogDialog(std::filesystem::path logFolder, QWidget* parent = nullptr);

  // Reads the log again.
  void reload();
  // Reads the log again with nothing selected, scrolled to the newest job.
  void showNewest();

  // The job of the selected row; 0 when none is selected.
  int selectedJob() const;
  void selectJob(int job);

  QTableWidget* table() const { return table_; }
  QPushButton* reprintButton() const { return reprint_; }
  QLabel* notices() const { return notices_; }

 signals:
  // Send job `job`'s kept bytes again through the current printer connection.
  void reprintRequested(int job);

 private:
  void updateReprint();

  std::filesystem::path folder_;
  QTableWidget* table_ = nullptr;
  QLabel* notices_ = nullptr;
  QPushButton* reprint_ = nullptr;
};

}  // namespace karvel

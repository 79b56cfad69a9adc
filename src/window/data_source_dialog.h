#pragma once
// The data source of a merge beside a CSV file: an SQLite file or a
// PostgreSQL connection (postgresql://…) with the query whose rows it
// merges, or a spreadsheet and its sheet. Preview reads the first rows and
// shows them under the controls their columns set, or the fault that
// stops the merge (an unknown or repeated control, a query the database
// refuses). Only the source is chosen here; the merge opens it.
//
// A password is never asked for nor kept: libpq finds it in the password
// file, a service file or the environment.

#include <QDialog>
#include <optional>

#include "sources/source_kind.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace karvel {

class DataSourceDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DataSourceDialog(const sources::SourceRequest& start, QWidget* parent = nullptr);

  sources::SourceRequest request() const;

  // Reads the first rows of the source as it stands in the dialog.
  void preview();

 private:
  void sourceEdited();

  QLineEdit* source_ = nullptr;
  QLineEdit* sheet_ = nullptr;
  QPlainTextEdit* query_ = nullptr;
  QTableWidget* rows_ = nullptr;
  QLabel* verdict_ = nullptr;
};

// Asks for a data source, starting from `start`; nothing when cancelled.
std::optional<sources::SourceRequest> askDataSource(QWidget* parent, const sources::SourceRequest& start);

}  // namespace karvel

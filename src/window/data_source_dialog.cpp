/*
 * Lets the operator name a merge data source and try it before accepting. request() builds a
 * sources::SourceRequest that keeps the sheet only for a spreadsheet and the query only for a
 * database. sourceEdited enables the same fields by the same test as the name is typed. preview
 * opens the request through sources::open_source, takes the first record as the header, then reads
 * and checks up to previewRows records into the table and one verdict line.
 */
#include "window/data_source_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "merge/data_header.h"
#include "sources/data_source.h"
#include "window/field_text.h"

namespace karvel {
namespace {

// Rows the preview shows below the header.
constexpr int previewRows = 5;

// Decodes the request's strings as UTF-8 for the line edits.
QString shownText(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

DataSourceDialog::DataSourceDialog(const sources::SourceRequest& start, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Merge Data Source"));
  setObjectName(QStringLiteral("data_source_dialog"));
  source_ = new QLineEdit(shownText(start.name), this);
  source_->setObjectName(QStringLiteral("data_source"));
  source_->setPlaceholderText(tr("SQLite file, spreadsheet or postgresql://host/database"));
  sheet_ = new QLineEdit(shownText(start.sheet), this);
  sheet_->setObjectName(QStringLiteral("data_sheet"));
  sheet_->setPlaceholderText(tr("the first sheet"));
  query_ = new QPlainTextEdit(shownText(start.query), this);
  query_->setObjectName(QStringLiteral("data_query"));
  query_->setPlaceholderText(tr("SELECT name AS \"msg[0]\", number AS \"msg[1]\" FROM tickets"));
  query_->setTabChangesFocus(true);
  rows_ = new QTableWidget(this);
  rows_->setObjectName(QStringLiteral("data_preview"));
  rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rows_->verticalHeader()->hide();
  verdict_ = new QLabel(this);
  verdict_->setObjectName(QStringLiteral("data_verdict"));
  verdict_->setWordWrap(true);

  auto* form = new QFormLayout;
  form->addRow(tr("&Source:"), source_);
  form->addRow(tr("S&heet:"), sheet_);
  form->addRow(tr("&Query:"), query_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* show = buttons->addButton(tr("&Preview"), QDialogButtonBox::ActionRole);
  show->setObjectName(QStringLiteral("data_preview_button"));
  connect(show, &QPushButton::clicked, this, &DataSourceDialog::preview);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(source_, &QLineEdit::textChanged, this, &DataSourceDialog::sourceEdited);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(rows_, 1);
  layout->addWidget(verdict_);
  layout->addWidget(buttons);
  // Run once by hand: the connection above follows later edits only, and the starting name must
  // decide whether sheet or query is enabled.
  sourceEdited();
}

sources::SourceRequest DataSourceDialog::request() const {
  const sources::SourceKind kind = sources::source_kind(source_->text().toStdString());
  // Fields the kind does not use go out as empty strings, so a sheet or query typed for another
  // kind is dropped.
  return {source_->text().trimmed().toStdString(), sources::is_spreadsheet(kind) ? sheet_->text().toStdString() : "",
          sources::is_database(kind) ? query_->toPlainText().trimmed().toStdString() : ""};
}

// A sheet belongs to a spreadsheet, a query to a database.
void DataSourceDialog::sourceEdited() {
  const sources::SourceKind kind = sources::source_kind(source_->text().toStdString());
  sheet_->setEnabled(sources::is_spreadsheet(kind));
  query_->setEnabled(sources::is_database(kind));
}

// The header row names each column's control; a fault says why the merge
// would refuse the source.
void DataSourceDialog::preview() {
  // Clears headers, items and rows so an earlier preview leaves nothing behind when this one stops
  // early.
  rows_->clear();
  rows_->setRowCount(0);
  rows_->setColumnCount(0);
  const sources::SourceRequest wanted = request();
  Result<std::unique_ptr<RecordSource>> opened = sources::open_source(wanted);
  if (!opened) {
    verdict_->setText(fieldText(opened.error().message));
    return;
  }
  RecordSource& source = **opened;
  Result<std::optional<CsvRecord>> first = source.next();
  // An unreadable first record shows its error; a source with no record at all says it holds
  // nothing.
  if (!first || !*first) {
    verdict_->setText(first ? tr("the source holds nothing") : fieldText(first.error().message));
    return;
  }
  QStringList names;
  for (const std::string& name : (*first)->fields) names << fieldText(name);
  rows_->setColumnCount(static_cast<int>(names.size()));
  rows_->setHorizontalHeaderLabels(names);
  Result<DataHeader> header = DataHeader::read(**first);
  // A header that DataHeader refuses still has its rows shown; sound stays false, so no row is
  // checked against it.
  QString verdict = header ? tr("each column sets the control it names") : fieldText(header.error().message);
  bool sound = header.ok();
  for (int row = 0; row < previewRows; ++row) {
    Result<std::optional<CsvRecord>> record = source.next();
    // A read error replaces any verdict and ends the preview; rows read before it stay in the
    // table.
    if (!record) {
      verdict = fieldText(record.error().message);
      break;
    }
    if (!*record) break;
    if (sound) {
      // Rows are numbered from 1, the first record after the header; after the first fault no
      // later row is checked, so the verdict names the first bad row.
      if (Result<void> checked = header->check(**record, static_cast<std::size_t>(row) + 1); !checked) {
        verdict = fieldText(checked.error().message);
        sound = false;
      }
    }
    rows_->insertRow(row);
    // Fields beyond the header's column count are left out; a short record leaves its trailing
    // cells empty.
    for (std::size_t column = 0; column < (*record)->fields.size() && column < static_cast<std::size_t>(names.size()); ++column) {
      rows_->setItem(row, static_cast<int>(column), new QTableWidgetItem(fieldText((*record)->fields[column])));
    }
  }
  verdict_->setText(verdict);
}

std::optional<sources::SourceRequest> askDataSource(QWidget* parent, const sources::SourceRequest& start) {
  DataSourceDialog dialog(start, parent);
  // The request is read after exec returns Accepted, while the dialog still exists.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.request();
}

}  // namespace karvel

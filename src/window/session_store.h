#pragma once
// Session recovery. Shortly after each change the whole form, graphics
// included, is written atomically to the user's state folder, marked with
// whether it holds changes that were not saved. At the next start the file
// becomes the last session: when it held unsaved changes the window offers
// them once, and File → Recover Last Session brings it back at any time.
// The start-up form stays the demonstration ticket either way.
//
// The folder is KARVEL_STATE_DIR when set, else the application's local
// data folder.

#include <QObject>
#include <string>
#include <QTimer>
#include <functional>
#include <optional>

#include "files/session_file.h"

namespace karvel {

class FormFiles;

class SessionStore : public QObject {
  Q_OBJECT

 public:
  static constexpr int write_delay_ms = 1500;

  SessionStore(Form& form, FormFiles& files, QObject* parent = nullptr);

  static QString folder();

  // At start-up: takes over the file the last session left. True when it
  // holds changes that were not saved, to be offered.
  bool start();

  // The form changed: it is written once the changes pause.
  void noteChange();
  // Writes now whatever is still waiting (the window closing).
  void flush();
  // Writes the form now; false when the file could not be written.
  bool writeNow();

  // Adds to each record written what the form alone does not say (how far
  // a merge printing its records has got).
  void setAmendment(std::function<void(SessionRecord&)> amend) { amend_ = std::move(amend); }
  // The name of the form's stock, kept in every record written from now
  // on (the settings file has no place for it).
  void setStock(std::string name) { stock_ = std::move(name); }
  const std::string& stock() const { return stock_; }

  // The form the last session left, with its file and whether it was saved.
  const std::optional<SessionRecord>& lastSession() const { return last_; }

 private:
  QString sessionPath() const;
  QString lastSessionPath() const;

  Form& form_;
  FormFiles& files_;
  QTimer writeDelay_;
  bool started_ = false;
  std::optional<SessionRecord> last_;
  std::function<void(SessionRecord&)> amend_;
  std::string stock_;
};

}  // namespace karvel

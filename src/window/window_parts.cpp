/*
 * Holds what the window's features share and forwards status messages to the printer status line.
 * readFile reads a file and reports a failure there; historyStep wraps one change in history
 * commits; showForm redraws through the binding once the window has set it.
 */
#include "window/window_parts.h"

#include "window/file_dialogs.h"
#include "window/form_binding.h"
#include "window/form_history.h"
#include "window/whole_file.h"

namespace karvel {

WindowParts::WindowParts(QWidget* window_, Form& form_, MenuBar* menus_, TicketSurface* surface_,
                         const WindowControls& controls_, FormHistory* history_, std::unique_ptr<FileDialogs> dialogs)
    : window(window_),
      form(form_),
      menus(menus_),
      surface(surface_),
      controls(controls_),
      history(history_),
      dialogs_(std::move(dialogs)) {}

WindowParts::~WindowParts() = default;

void WindowParts::setDialogs(std::unique_ptr<FileDialogs> dialogs) { dialogs_ = std::move(dialogs); }

void WindowParts::showStatus(const QString& text, StatusTopic topic) const { statusLine()->showMessage(text, topic); }

void WindowParts::clearStatus(StatusTopic topic) const { statusLine()->clearTopic(topic); }

std::optional<std::string> WindowParts::readFile(const QString& path, std::uint64_t largest) const {
  std::string bytes;
  // A non-empty problem goes to the status line as a file notice and gives nullopt; a successful
  // read clears the last file notice.
  if (const QString problem = readWholeFile(path, bytes, largest); !problem.isEmpty()) {
    showFileNotice(problem);
    return std::nullopt;
  }
  clearStatus(StatusTopic::file);
  return bytes;
}

void WindowParts::historyStep(const std::function<void()>& change) const {
  // Commits before and after the change, so it is recorded apart from the edits made before and
  // after it.
  history->commit();
  change();
  history->commit();
}

void WindowParts::showForm() const {
  // Does nothing until the window has set `binding`.
  if (binding) binding->showForm();
}

}  // namespace karvel

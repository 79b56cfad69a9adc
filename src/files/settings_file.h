#pragma once
// The settings file: the whole form as 175 lines, each ended by CR alone,
// purely positional. Lines 1-19 rows, 20-38 columns, then 19 lines each of
// kinds, heights, widths, scale-downs, rotations and messages, then dpi,
// tlength, twidth, encoding, then the 19 graphic commands. Lines that would
// break are escaped (files/settings_line.h, docs/SETTINGS_FILE.md).

#include <string>
#include <string_view>

#include "files/form_snapshot.h"

namespace karvel {

class Form;

inline constexpr int settings_line_count = 175;

// The file's bytes for `form`.
std::string settings_text(const Form& form);

// Loads `file_bytes` into `form` behind the guards (`update` "no", `skip`
// 1), every value through the form's setters, then lowers the guards and
// requests one repaint. The ticket settings are restored first and the slot
// limits recomputed from them, so every saved position fits its slider.
// Never fails: a short or foreign file loads what it
// holds and leaves every other saved control cleared. `inc`, `copies`,
// `ip_address`, `usb` and the last file's data and size stay as they are.
void restore_settings(Form& form, std::string_view file_bytes);

// True when the forms `a` and `b` were taken from write the same file: they
// differ at most in what the file leaves out (increments, copies, the
// printer address, USB, the last graphic file read, and whether "get
// graphics" shows, which follows the kind). What a file holds is what
// makes a form modified against it.
bool same_settings_file(const FormSnapshot& a, const FormSnapshot& b);

}  // namespace karvel

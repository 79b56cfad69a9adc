#pragma once
// `karvel run` runs in karvel-run, installed beside karvel, the one tool
// that links the ledger's SQLite: karvel hands it the command line
// unchanged (run_command.h).

#include <string_view>

namespace karvel::cli {

inline constexpr std::string_view run_tool_name = "karvel-run";
inline constexpr std::string_view run_command_summary =
    "Print a numbered run over many printers, every ticket once or listed in doubt (start, resume, status, list, "
    "report, stop, resolve)";

}  // namespace karvel::cli

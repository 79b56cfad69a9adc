#pragma once
// Whole files in and out, as raw bytes. Failures throw CliError naming the
// file and the reason.

#include <string>
#include <string_view>

namespace karvel::cli {

std::string read_file(const std::string& path, std::string_view what);
void write_file(const std::string& path, std::string_view bytes, std::string_view what);

}  // namespace karvel::cli

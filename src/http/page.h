#pragma once
// The one page `karvel serve --http` serves at "/": its jobs as they
// arrive, compiled into the program so it needs nothing from outside.

#include <string_view>

namespace karvel::http {

std::string_view page_html();
std::string_view page_css();
std::string_view page_script();

}  // namespace karvel::http

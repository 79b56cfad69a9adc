#pragma once
// The text within an element of an office part, as the sheet readers take
// it: the element's text nodes in order, with some elements left out
// (a cell's phonetic guide, its annotation) and some made into text (the
// spaces, tabs and line breaks of the open document format).

#include <functional>
#include <string>
#include <string_view>

#include "error/result.h"
#include "sources/zip_xml.h"

namespace karvel::sources {

// What to do with an element met inside: read on into it, leave it out
// whole, or put this text in its place and leave it out.
struct InnerElement {
  enum { read_into, leave_out, replace } action = read_into;
  std::string text;
};

// With the reader on an element's start, reads to that element's end and
// gives its text. `inner` decides on each element met inside. Texts longer
// than `limit` are a fault, so one hostile cell cannot grow without end.
Result<std::string> element_text(XmlEntry& xml, const std::function<InnerElement(XmlEntry&)>& inner,
                                 std::size_t limit = std::size_t{1} << 24);

}  // namespace karvel::sources

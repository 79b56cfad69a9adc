/*
 * Collects an element's text node by node until the end element at the start's depth, asking inner
 * about each child element. The limit is checked after each append, so reading stops as soon as
 * the text is too long. Reaching the end of the part first is a malformed fault.
 */
#include "sources/xml_text.h"

namespace karvel::sources {

Result<std::string> element_text(XmlEntry& xml, const std::function<InnerElement(XmlEntry&)>& inner,
                                 std::size_t limit) {
  std::string text;
  if (xml.empty_element()) return text;
  const int depth = xml.depth();
  Result<bool> more = xml.read();
  while (more && *more) {
    const auto type = static_cast<XmlNode>(xml.type());
    if (type == XmlNode::end_element && xml.depth() == depth) return text;
    if (type == XmlNode::text || type == XmlNode::cdata || type == XmlNode::significant_whitespace) {
      text += xml.value();
    } else if (type == XmlNode::element) {
      InnerElement what = inner(xml);
      // For leave_out the text is empty, so only the skip counts. skip moves past the child's
      // whole subtree, so no read follows it.
      if (what.action != InnerElement::read_into) {
        text += what.text;
        if (text.size() > limit) break;
        more = xml.skip();
        continue;
      }
    }
    if (text.size() > limit) break;
    more = xml.read();
  }
  if (!more) return more.error();
  if (text.size() > limit) return Error{ErrorKind::too_large, "a cell holds more than 16 MiB of text"};
  return Error{ErrorKind::malformed, "part " + xml.name() + " ends inside an element"};
}

}  // namespace karvel::sources

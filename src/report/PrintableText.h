#pragma once

#include <QString>

namespace report {

// A text as a page shows it on one line: a line break, tab or other blank control character is a
// space, any other control character nothing, and half a surrogate pair the replacement character
// (U+FFFD). Format characters (joiners, direction marks, a soft hyphen) stay: they steer how the
// text is shaped and take no room themselves.
QString printableText(const QString& text);

}  // namespace report

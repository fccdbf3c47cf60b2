#pragma once
// The plain text of an RTF document: control words and the groups that hold no text
// (font and colour tables, style sheets, pictures, "\*" destinations, ...) are skipped,
// "\par" and "\line" become line feeds, "\tab" a tab, and the "\uN" and "\'hh" escapes are
// decoded (hexadecimal bytes in the Windows-1252 code page). None for a text that is not
// RTF or whose groups do not balance.

#include <QByteArray>
#include <QString>

#include <optional>

namespace zavoro::speech {

std::optional<QString> rtfPlainText(const QByteArray& rtf);

} // namespace zavoro::speech

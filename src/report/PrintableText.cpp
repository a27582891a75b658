/*
 * Turns a text into what one printed line can show. A quick scan returns the text unchanged when
 * nothing needs changing; otherwise the text is rebuilt one UTF-16 unit at a time.
 */
#include "PrintableText.h"

namespace report {

namespace {

bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}
bool isLineEnd(char16_t c) {
    return c == 0x2028 || c == 0x2029;
}

// Most texts have nothing to change: they are found with one look at each character.
bool isPrintable(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (isControl(u) || c.isSurrogate() || isLineEnd(u)) return false;
    }
    return true;
}

}  // namespace

QString printableText(const QString& text) {
    if (isPrintable(text)) return text;
    QString out;
    out.reserve(text.size());
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // A whole surrogate pair is copied as two units, and the index skips past its low half; a
        // lone half falls to the next branch.
        if (c.isHighSurrogate() && i + 1 < length && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate()) {
            out += QChar(QChar::ReplacementCharacter);
        } else if (isLineEnd(u) || (isControl(u) && c.isSpace())) {
            out += u' ';
        } else if (!isControl(u)) {
            out += c;
        }
    }
    return out;
}

}  // namespace report

#pragma once

#include <QByteArray>
#include <set>
#include <vector>

namespace report::pdf {

// The outlines of an OpenType font with PostScript outlines (its "CFF " table), as a PDF embeds
// them (FontFile3, CIDFontType0C). Glyphs keep their numbers: a subset empties the outlines of the
// glyphs a document does not use, so the compressed program carries little more than the used
// ones. Throws FontEmbeddingError for a damaged program.
class CffProgram {
public:
    explicit CffProgram(QByteArray cff);

    // A CID-keyed program (CJK fonts mostly) selects glyphs by CID, any other by glyph number.
    bool cidKeyed() const { return cidKeyed_; }
    // The number a PDF selects the glyph with: its CID in a CID-keyed program, else itself.
    quint16 code(quint16 glyph) const;
    int glyphCount() const { return glyphCount_; }

    // The program with every glyph but `used`, the missing-glyph box and, in a program that is
    // not CID-keyed, the standard characters an accented one may be built from, emptied.
    QByteArray subset(const std::set<quint16>& used) const;

private:
    QByteArray cff_;
    bool cidKeyed_ = false;
    int glyphCount_ = 0;
    qsizetype charStringsData_ = 0;     // where the charstrings' data starts, less one
    std::vector<quint32> charStrings_;  // their offsets (glyph count + 1)
    std::vector<quint16> charset_;      // by glyph: its CID or the number of its name
};

}  // namespace report::pdf

#pragma once

#include <QByteArray>
#include <functional>
#include <set>
#include <stdexcept>

namespace report::pdf {

class FontEmbeddingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The tables of a TrueType font, by tag ("head", "glyf", ...); an empty array when missing.
using FontTableReader = std::function<QByteArray(const char* tag)>;

// A TrueType font reduced to the glyphs a document uses, for embedding in a PDF. Glyph numbers
// stay as they are (the document refers to glyphs by their number in the whole font): unused
// glyphs keep an empty outline, and the font ends at the highest glyph used. Composite glyphs bring
// their components along. Only the tables a PDF reader draws with are kept.
// Throws FontEmbeddingError for a font without TrueType outlines or with damaged tables.
QByteArray subsetTrueTypeFont(const FontTableReader& tables, std::set<quint16> glyphs);

}  // namespace report::pdf

#pragma once

#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "report/ReportModel.h"

namespace report::pdf {

class FontFace;
class FontSet;

// A line of text as Qt shapes it for the screen, in thousandths of the font size: the glyphs,
// left to right, in runs of one font each (the report font, fallbacks for what it lacks), each
// where Qt placed it from the line's start on its baseline (y downwards).
struct ShapedLine {
    struct Run {
        FontFace* face = nullptr;  // null: the font cannot be embedded; its outlines are drawn
        QRawFont raw;              // at 1,000 pixels an em: its outlines are in thousandths
        bool emboldened = false;   // a bold text in a font that has no bold: Qt thickens it
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
        // By glyph, when any needs one: the span (in `spans`) whose text it reads back as, -1
        // when it reads back through its font's map.
        std::vector<int> spans;
    };
    std::vector<Run> runs;
    double width = 0;
    double ascent = 0, descent = 0;  // of the tallest font the line took
    // The characters of clusters whose glyphs cannot each read back through their font's map,
    // in their own order: a reader copies them for the span's glyphs.
    QStringList spans;
    bool composed = false;  // placed from pairs of characters Qt shaped before (see TextShaper)
};

// Shapes each text of a document through Qt (QTextLayout), as the screen does: Qt picks the
// fonts, joins and orders the glyphs. Report texts are mostly the same few Latin characters in
// ever new combinations (numbers, names), so a text Qt shaped one glyph a character in the report
// font teaches the shaper the glyph of each character and the advance of each pair as Qt placed
// them; a later text of known pairs is placed from them without shaping it again. That is exact
// as long as the font's shaping goes pair by pair, and the shaper watches it: a pair Qt ever
// places differently stops the shortcut for that font. Other texts are kept as Qt shaped them,
// for the next time they come.
class TextShaper {
public:
    explicit TextShaper(FontSet& fonts);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // Valid until the next call. Throws FontEmbeddingError when the report font is not installed.
    const ShapedLine& shape(const QString& text, const FontSpec& font);
    FontSet& fonts() { return fonts_; }

private:
    struct Font;
    class Pairs;

    Font& fontOf(const FontSpec& spec);
    ShapedLine shapeWhole(const QString& text, Font& font);

    FontSet& fonts_;
    std::vector<std::unique_ptr<Font>> fontList_;
    Font* lastFont_ = nullptr;
    ShapedLine composed_;
};

}  // namespace report::pdf

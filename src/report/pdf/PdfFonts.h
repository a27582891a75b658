#pragma once

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "report/ReportModel.h"

namespace report::pdf {

class CffProgram;
class PdfObjectWriter;

// One embedded font file (a family in one weight and slant, TrueType or PostScript outlines):
// knows its glyphs' widths in thousandths of the font size and remembers the glyphs a document
// drew, and the character each stands for where a text showed it one glyph a character, so that
// only those are embedded and the text reads back.
class FontFace {
public:
    // Whether a PDF can carry the font's outlines: TrueType ("glyf") or PostScript ("CFF ").
    static bool embeddable(const QRawFont& raw);
    // Throws FontEmbeddingError for a font that is not embeddable or whose tables are damaged.
    FontFace(QRawFont raw, QByteArray resourceName);
    ~FontFace();

    const QByteArray& resourceName() const { return resourceName_; }
    int objectNumber() const { return objectNumber_; }
    void setObjectNumber(int number) { objectNumber_ = number; }

    int advance(quint16 glyph) const;
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    // The weight the font file itself has (OS/2 usWeightClass; 400 without one): Qt emboldens a
    // font lighter than a bold text asks for.
    int weight() const { return weight_; }
    // What a page's text writes for the glyph: the glyph's number, or its CID in a CID-keyed
    // PostScript font.
    quint16 code(quint16 glyph) const { return cidKeyed_ ? cid(glyph) : glyph; }

    // Marks a glyph as drawn, reading back as `character` (0: read from the text's own span);
    // false when it already reads back as another character.
    bool use(quint16 glyph, char32_t character = 0);
    // The same for a glyph that stands for several characters (a ligature).
    bool use(quint16 glyph, const QString& characters);

    // The font's objects: the composite font, its descendant, descriptor, subset and text map.
    void write(PdfObjectWriter& writer) const;

private:
    quint16 cid(quint16 glyph) const;
    QByteArray program(const std::set<quint16>& glyphs) const;

    QRawFont raw_;
    QByteArray resourceName_;
    int objectNumber_ = 0;
    double unitsPerEm_ = 1000;
    double ascent_ = 0, descent_ = 0;
    int weight_ = 400;
    QByteArray hmtx_;
    int metricCount_ = 0;
    std::unique_ptr<CffProgram> cff_;  // PostScript outlines; null for TrueType
    bool cidKeyed_ = false;
    // By glyph: 0 while unused, else the character it reads back as (kNoCharacter: none;
    // kLigature: the characters in ligatures_).
    std::vector<char32_t> usedFor_;
    QHash<quint16, QString> ligatures_;
};

// The fonts of one document: the report's fonts by spec, and whatever fonts Qt shapes their texts
// with (fallbacks for characters a report font lacks), each embedded once.
class FontSet {
public:
    explicit FontSet(PdfObjectWriter& writer);
    ~FontSet();

    // The font a spec stands for, which must be installed (FontEmbeddingError naming the font
    // and its package otherwise); null when its outlines cannot be embedded.
    FontFace* face(const FontSpec& spec);
    // The face of a font Qt chose for a text; null when its outlines cannot be embedded.
    FontFace* face(const QRawFont& raw);
    // The resource name of a standard font (Helvetica, never embedded) that carries the text of
    // glyphs drawn as outlines, unseen, for a reader to find and copy.
    QByteArray unseenTextFont();
    // Resource entries "/F0 12 0 R ..." of every face used.
    QByteArray resources() const;
    void write() const;

private:
    struct Entry {
        QRawFont raw;  // compared first: the same font engine is the same face
        QByteArray identity;
        std::unique_ptr<FontFace> face;  // null: not embeddable
    };
    struct SpecEntry {
        QString family;
        bool bold, italic;
        FontFace* face;
    };

    PdfObjectWriter& writer_;
    std::vector<Entry> faces_;
    std::vector<SpecEntry> specs_;
    int embedded_ = 0;
    int unseenText_ = 0;  // its object, once used
};

}  // namespace report::pdf

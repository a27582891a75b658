#pragma once

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "report/ReportModel.h"

namespace report::pdf {

class PdfObjectWriter;

// One embedded face (a family in one weight and slant): maps characters to glyphs, knows their
// widths and kerning in thousandths of the font size, and remembers the glyphs a document used so
// that only those are embedded.
class FontFace {
public:
    // Throws FontEmbeddingError for a font without TrueType outlines.
    FontFace(QRawFont raw, QByteArray resourceName);
    ~FontFace();

    const QByteArray& resourceName() const { return resourceName_; }
    int objectNumber() const { return objectNumber_; }
    void setObjectNumber(int number) { objectNumber_ = number; }

    // 0 when the face has no glyph for the character.
    quint16 glyph(char32_t character);
    int advance(quint16 glyph) const;
    int kerning(quint16 left, quint16 right) const;
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }

    // Marks a glyph as used for a character (its text when the PDF is read back).
    void use(quint16 glyph, char32_t character);

    // The font's objects: the composite font, its descendant, descriptor, subset and text map.
    void write(PdfObjectWriter& writer) const;

private:
    std::map<quint16, char32_t> used() const;

    QRawFont raw_;
    QByteArray resourceName_;
    int objectNumber_ = 0;
    double unitsPerEm_ = 1000;
    double ascent_ = 0, descent_ = 0;
    QByteArray hmtx_;
    int metricCount_ = 0;
    QHash<quint32, qint16> kerning_;  // left << 16 | right, in font units
    std::vector<bool> kernsOnLeft_;   // glyphs that start a kerning pair: most never do
    std::array<int, 256> latin1_;     // -1: not looked up yet
    QHash<char32_t, quint16> others_;
    std::vector<char32_t> usedFor_;  // by glyph: the character it was used for, 0 while unused
};

// The faces of one document, by font spec; a character missing from its face comes from a
// fallback face of the same weight and slant.
class FontSet {
public:
    explicit FontSet(PdfObjectWriter& writer);
    ~FontSet();

    FontFace& face(const FontSpec& spec);
    // Null when no fallback face can be embedded: the missing-glyph box is drawn instead.
    FontFace* fallback(const FontSpec& spec);
    // Resource entries "/F0 12 0 R ..." of every face used.
    QByteArray resources() const;
    void write() const;

private:
    FontFace& faceFor(const QString& family, bool bold, bool italic);

    PdfObjectWriter& writer_;
    struct Entry {
        QString family;
        bool bold, italic;
        std::unique_ptr<FontFace> face;
    };
    std::vector<Entry> faces_;
    // The last spec asked for: consecutive texts mostly share it.
    FontSpec lastSpec_;
    FontFace* lastFace_ = nullptr;
    bool fallbackUnusable_ = false;
};

}  // namespace report::pdf

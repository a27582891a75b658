#include "TrueTypeSubset.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace report::pdf {

namespace {

quint16 read16(const QByteArray& data, qsizetype offset) {
    if (offset < 0 || offset + 2 > data.size())
        throw FontEmbeddingError("the font's tables are damaged");
    return qFromBigEndian<quint16>(data.constData() + offset);
}

quint32 read32(const QByteArray& data, qsizetype offset) {
    if (offset < 0 || offset + 4 > data.size())
        throw FontEmbeddingError("the font's tables are damaged");
    return qFromBigEndian<quint32>(data.constData() + offset);
}

void write16(QByteArray& data, qsizetype offset, quint16 value) {
    qToBigEndian<quint16>(value, data.data() + offset);
}

void write32(QByteArray& data, qsizetype offset, quint32 value) {
    qToBigEndian<quint32>(value, data.data() + offset);
}

void append16(QByteArray& data, quint16 value) {
    const char bytes[2] = {char(value >> 8), char(value)};
    data.append(bytes, 2);
}

void append32(QByteArray& data, quint32 value) {
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    data.append(bytes, 4);
}

quint32 checksum(const QByteArray& table) {
    quint32 sum = 0;
    const qsizetype whole = table.size() / 4 * 4;
    for (qsizetype i = 0; i < whole; i += 4) sum += read32(table, i);
    if (whole < table.size()) {
        std::array<unsigned char, 4> tail{};
        for (qsizetype i = whole; i < table.size(); ++i) tail[i - whole] = uchar(table[i]);
        sum += quint32(tail[0]) << 24 | quint32(tail[1]) << 16 | quint32(tail[2]) << 8 | tail[3];
    }
    return sum;
}

// Where each glyph's outline lies in "glyf".
class GlyphLocations {
public:
    GlyphLocations(const QByteArray& loca, bool longOffsets, int glyphCount)
        : loca_(loca), long_(longOffsets), count_(glyphCount) {
        if (loca.size() < (long_ ? 4 : 2) * (qsizetype(glyphCount) + 1))
            throw FontEmbeddingError("the font's glyph index is damaged");
    }
    quint32 start(int glyph) const { return offset(glyph); }
    quint32 end(int glyph) const { return offset(glyph + 1); }
    int count() const { return count_; }

private:
    quint32 offset(int i) const {
        return long_ ? read32(loca_, qsizetype(i) * 4)
                     : quint32(read16(loca_, qsizetype(i) * 2)) * 2;
    }
    const QByteArray& loca_;
    bool long_;
    int count_;
};

// The glyphs a composite glyph is built from.
std::vector<quint16> componentsOf(const QByteArray& glyph) {
    std::vector<quint16> components;
    if (glyph.size() < 10 || qint16(read16(glyph, 0)) >= 0) return components;
    constexpr quint16 argsAreWords = 0x0001, scale = 0x0008, moreComponents = 0x0020,
                      xyScale = 0x0040, twoByTwo = 0x0080;
    qsizetype at = 10;
    quint16 flags = 0;
    do {
        flags = read16(glyph, at);
        components.push_back(read16(glyph, at + 2));
        at += 4 + ((flags & argsAreWords) ? 4 : 2);
        if (flags & scale)
            at += 2;
        else if (flags & xyScale)
            at += 4;
        else if (flags & twoByTwo)
            at += 8;
    } while (flags & moreComponents);
    return components;
}

}  // namespace

QByteArray subsetTrueTypeFont(const FontTableReader& tables, std::set<quint16> glyphs) {
    QByteArray head = tables("head"), hhea = tables("hhea"), maxp = tables("maxp");
    const QByteArray hmtx = tables("hmtx"), loca = tables("loca"), glyf = tables("glyf");
    if (glyf.isEmpty() || loca.isEmpty())
        throw FontEmbeddingError("the font has no TrueType outlines");
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6)
        throw FontEmbeddingError("the font's tables are damaged");

    const int glyphCount = read16(maxp, 4);
    const GlyphLocations locations(loca, read16(head, 50) != 0, glyphCount);
    auto outline = [&](int g) {
        const quint32 from = locations.start(g), to = locations.end(g);
        if (to < from || to > quint32(glyf.size()))
            throw FontEmbeddingError("the font's outlines are damaged");
        return glyf.mid(from, to - from);
    };

    glyphs.insert(0);  // the missing-glyph box is always part of a font
    std::vector<quint16> pending(glyphs.begin(), glyphs.end());
    while (!pending.empty()) {
        const quint16 g = pending.back();
        pending.pop_back();
        if (g >= glyphCount) throw FontEmbeddingError("a glyph outside the font was used");
        for (quint16 c : componentsOf(outline(g)))
            if (glyphs.insert(c).second) pending.push_back(c);
    }
    const int kept = *glyphs.rbegin() + 1;

    QByteArray newGlyf, newLoca;
    newLoca.reserve((kept + 1) * 4);
    for (int g = 0; g < kept; ++g) {
        append32(newLoca, quint32(newGlyf.size()));
        if (glyphs.count(quint16(g))) {
            newGlyf.append(outline(g));
            while (newGlyf.size() % 4) newGlyf.append('\0');
        }
    }
    append32(newLoca, quint32(newGlyf.size()));

    const int metrics = read16(hhea, 34);
    const int keptMetrics = std::min(metrics, kept);
    const qsizetype hmtxSize = qsizetype(keptMetrics) * 4 + qsizetype(kept - keptMetrics) * 2;
    if (metrics == 0 || hmtx.size() < hmtxSize)
        throw FontEmbeddingError("the font's metrics are damaged");
    QByteArray newHmtx = hmtx.left(hmtxSize);

    write16(head, 50, 1);  // long glyph offsets
    write32(head, 8, 0);   // the whole-file checksum is set at the end
    write16(hhea, 34, quint16(keptMetrics));
    write16(maxp, 4, quint16(kept));

    std::map<QByteArray, QByteArray> out{{"head", head},    {"hhea", hhea},    {"maxp", maxp},
                                         {"hmtx", newHmtx}, {"loca", newLoca}, {"glyf", newGlyf}};
    for (const char* optional : {"cvt ", "fpgm", "prep", "OS/2"}) {
        QByteArray table = tables(optional);
        if (!table.isEmpty()) out.emplace(optional, std::move(table));
    }

    const quint16 tableCount = quint16(out.size());
    quint16 power = 1, exponent = 0;
    while (power * 2 <= tableCount) power *= 2, ++exponent;
    QByteArray font;
    append32(font, 0x00010000);
    append16(font, tableCount);
    append16(font, quint16(power * 16));
    append16(font, exponent);
    append16(font, quint16(tableCount * 16 - power * 16));
    quint32 offset = 12 + 16 * tableCount;
    qsizetype headOffset = 0;
    for (const auto& [tag, table] : out) {  // std::map keeps the tags sorted, as readers search
        font.append(tag.constData(), 4);
        append32(font, checksum(table));
        append32(font, offset);
        append32(font, quint32(table.size()));
        if (tag == "head") headOffset = offset;
        offset += quint32((table.size() + 3) / 4 * 4);
    }
    for (const auto& [tag, table] : out) {
        font.append(table);
        while (font.size() % 4) font.append('\0');
    }
    write32(font, headOffset + 8, 0xB1B0AFBA - checksum(font));
    return font;
}

}  // namespace report::pdf

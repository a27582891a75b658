#include "PdfFonts.h"

#include <QFontInfo>
#include <QtEndian>
#include <cmath>
#include <set>

#include "PdfObjectWriter.h"
#include "TrueTypeSubset.h"
#include "report/Fonts.h"

namespace report::pdf {

namespace {

qint16 signed16(const QByteArray& table, qsizetype offset) {
    return offset + 2 <= table.size() ? qFromBigEndian<qint16>(table.constData() + offset) : 0;
}
quint16 unsigned16(const QByteArray& table, qsizetype offset) {
    return offset + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + offset) : 0;
}

// Pairs of the classic "kern" table (format 0, horizontal), in font units.
QHash<quint32, qint16> readKerning(const QByteArray& kern) {
    QHash<quint32, qint16> pairs;
    if (unsigned16(kern, 0) != 0) return pairs;
    const int tables = unsigned16(kern, 2);
    qsizetype at = 4;
    for (int t = 0; t < tables && at + 6 <= kern.size(); ++t) {
        const quint16 length = unsigned16(kern, at + 2);
        const quint16 coverage = unsigned16(kern, at + 4);
        const bool horizontalFormat0 =
            (coverage >> 8) == 0 && (coverage & 0x1) && !(coverage & 0x4);
        if (horizontalFormat0) {
            const int count = unsigned16(kern, at + 6);
            qsizetype pair = at + 14;
            for (int i = 0; i < count && pair + 6 <= kern.size(); ++i, pair += 6)
                pairs.insert(quint32(unsigned16(kern, pair)) << 16 | unsigned16(kern, pair + 2),
                             signed16(kern, pair + 4));
            at = pair;
        } else {
            if (length == 0) break;
            at += length;
        }
    }
    return pairs;
}

// The font's PostScript name from its "name" table, or its family and style without spaces.
QByteArray postScriptName(const QRawFont& raw) {
    const QByteArray table = raw.fontTable("name");
    const int count = unsigned16(table, 2);
    const qsizetype strings = unsigned16(table, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        const quint16 platform = unsigned16(table, record), nameId = unsigned16(table, record + 6);
        const qsizetype length = unsigned16(table, record + 8);
        const qsizetype offset = strings + unsigned16(table, record + 10);
        if (nameId != 6 || length == 0 || offset + length > table.size()) continue;
        QByteArray name;
        if (platform == 3 || platform == 0) {  // UTF-16, big-endian
            for (qsizetype at = offset + 1; at < offset + length; at += 2) name += table[at];
        } else if (platform == 1) {
            name = table.mid(offset, length);
        }
        if (!name.isEmpty()) return name;
    }
    QString name = raw.familyName();
    const QString style = raw.styleName();
    if (!style.isEmpty() && style.compare(QStringLiteral("Regular"), Qt::CaseInsensitive) != 0)
        name += u'-' + style;
    name.remove(u' ');
    return name.toLatin1();
}

// Six capital letters naming this subset of the font, as PDF readers expect before the "+".
QByteArray subsetTag(const std::map<quint16, char32_t>& used, const QByteArray& name) {
    quint64 hash = 1469598103934665603ULL;  // FNV-1a
    auto mix = [&hash](quint64 v) {
        hash ^= v;
        hash *= 1099511628211ULL;
    };
    for (char c : name) mix(uchar(c));
    for (const auto& [glyph, character] : used) mix(glyph);
    QByteArray tag(6, 'A');
    for (char& c : tag) {
        c = char('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

void appendHex16(QByteArray& out, quint16 value) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "%04X", value);
    out.append(hex, 4);
}

QByteArray toUnicodeMap(const std::map<quint16, char32_t>& used) {
    QByteArray map =
        "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
        "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
    auto it = used.begin();
    while (it != used.end()) {
        const std::size_t block = std::min<std::size_t>(100, std::distance(it, used.end()));
        map += QByteArray::number(qulonglong(block)) + " beginbfchar\n";
        for (std::size_t i = 0; i < block; ++i, ++it) {
            map += '<';
            appendHex16(map, it->first);
            map += "><";
            const char32_t c = it->second;
            if (c > 0xFFFF) {
                appendHex16(map, quint16(0xD800 + ((c - 0x10000) >> 10)));
                appendHex16(map, quint16(0xDC00 + ((c - 0x10000) & 0x3FF)));
            } else {
                appendHex16(map, quint16(c));
            }
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    return map;
}

// The Debian package that installs a font the reports use.
QString packageOf(const QString& family) {
    if (family == u"Liberation Sans") return QStringLiteral("fonts-liberation2");
    if (family == u"DejaVu Sans") return QStringLiteral("fonts-dejavu-core");
    return {};
}

// A font the system does not have fails the file with what is missing and how to get it: the
// system would otherwise draw another font than the one the texts were measured with, or, with no
// font at all, none.
void requireInstalled(const QFont& font) {
    const QString family = font.family();
    QString found = QFontInfo(font).family();
    // A family installed from more than one foundry is named "Family [Foundry]".
    if (const qsizetype bracket = found.indexOf(QStringLiteral(" ["));
        bracket > 0 && found.endsWith(u']'))
        found.truncate(bracket);
    if (found.isEmpty())
        throw FontEmbeddingError(
            QStringLiteral("no font is installed (fontconfig finds none), so the report font "
                           "\"%1\" is missing; on Debian: apt-get install fonts-liberation2 "
                           "fonts-dejavu-core")
                .arg(family)
                .toStdString());
    if (found.compare(family, Qt::CaseInsensitive) != 0) {
        const QString package = packageOf(family);
        throw FontEmbeddingError(
            QStringLiteral("the report font \"%1\" is not installed (the system would draw \"%2\" "
                           "instead); %3")
                .arg(family, found,
                     package.isEmpty()
                         ? QStringLiteral("install a font package that provides it")
                         : QStringLiteral("on Debian: apt-get install %1").arg(package))
                .toStdString());
    }
}

}  // namespace

FontFace::FontFace(QRawFont raw, QByteArray resourceName)
    : raw_(std::move(raw)), resourceName_(std::move(resourceName)) {
    const QByteArray head = raw_.fontTable("head");
    const QByteArray hhea = raw_.fontTable("hhea");
    if (head.size() < 54 || hhea.size() < 36 || raw_.fontTable("glyf").isEmpty())
        throw FontEmbeddingError("the font \"" + raw_.familyName().toStdString() +
                                 "\" has no TrueType outlines and cannot be embedded");
    unitsPerEm_ = std::max<int>(16, unsigned16(head, 18));
    ascent_ = signed16(hhea, 4) * 1000.0 / unitsPerEm_;
    descent_ = -signed16(hhea, 6) * 1000.0 / unitsPerEm_;
    metricCount_ = unsigned16(hhea, 34);
    hmtx_ = raw_.fontTable("hmtx");
    kerning_ = readKerning(raw_.fontTable("kern"));
    for (auto it = kerning_.constBegin(); it != kerning_.constEnd(); ++it) {
        const quint16 left = quint16(it.key() >> 16);
        if (left >= kernsOnLeft_.size()) kernsOnLeft_.resize(left + 1);
        kernsOnLeft_[left] = true;
    }
    latin1_.fill(-1);
}

FontFace::~FontFace() = default;

quint16 FontFace::glyph(char32_t character) {
    if (character < 256 && latin1_[character] >= 0) return quint16(latin1_[character]);
    if (character >= 256) {
        const auto it = others_.constFind(character);
        if (it != others_.constEnd()) return *it;
    }
    QChar units[2];
    int length = 1;
    if (character > 0xFFFF) {
        units[0] = QChar(ushort(0xD800 + ((character - 0x10000) >> 10)));
        units[1] = QChar(ushort(0xDC00 + ((character - 0x10000) & 0x3FF)));
        length = 2;
    } else {
        units[0] = QChar(ushort(character));
    }
    quint32 glyphs[2] = {0, 0};
    int count = 2;
    if (!raw_.glyphIndexesForChars(units, length, glyphs, &count) || count < 1) glyphs[0] = 0;
    const quint16 g = glyphs[0] > 0xFFFF ? 0 : quint16(glyphs[0]);
    if (character < 256)
        latin1_[character] = g;
    else
        others_.insert(character, g);
    return g;
}

int FontFace::advance(quint16 glyph) const {
    if (metricCount_ == 0) return 0;
    const int index = std::min<int>(glyph, metricCount_ - 1);
    return int(std::lround(unsigned16(hmtx_, qsizetype(index) * 4) * 1000.0 / unitsPerEm_));
}

int FontFace::kerning(quint16 left, quint16 right) const {
    if (left >= kernsOnLeft_.size() || !kernsOnLeft_[left]) return 0;
    const auto it = kerning_.constFind(quint32(left) << 16 | right);
    return it == kerning_.constEnd() ? 0 : int(std::lround(*it * 1000.0 / unitsPerEm_));
}

void FontFace::use(quint16 glyph, char32_t character) {
    if (glyph >= usedFor_.size()) usedFor_.resize(std::size_t(glyph) + 1, 0);
    if (usedFor_[glyph] == 0) usedFor_[glyph] = character;
}

std::map<quint16, char32_t> FontFace::used() const {
    std::map<quint16, char32_t> used;
    for (std::size_t g = 0; g < usedFor_.size(); ++g)
        if (usedFor_[g] != 0) used.emplace(quint16(g), usedFor_[g]);
    return used;
}

void FontFace::write(PdfObjectWriter& writer) const {
    const std::map<quint16, char32_t> used = this->used();
    std::set<quint16> glyphs;
    for (const auto& [glyph, character] : used) glyphs.insert(glyph);
    const QByteArray program =
        subsetTrueTypeFont([this](const char* tag) { return raw_.fontTable(tag); }, glyphs);
    const QByteArray name = postScriptName(raw_);
    const QByteArray baseFont = pdfName(subsetTag(used, name) + '+' + name);

    const int descendant = writer.reserve(), descriptor = writer.reserve(), file = writer.reserve(),
              toUnicode = writer.reserve();
    auto ref = [](int n) { return QByteArray::number(n) + " 0 R"; };

    writer.writeObject(objectNumber_, "<</Type/Font/Subtype/Type0/BaseFont" + baseFont +
                                          "/Encoding/Identity-H/DescendantFonts[" +
                                          ref(descendant) + "]/ToUnicode " + ref(toUnicode) + ">>");

    QByteArray widths = "[";
    int previous = -2;
    for (quint16 g : glyphs) {
        if (g != previous + 1) {
            if (previous >= 0) widths += "]";
            widths += QByteArray::number(g) + "[";
        } else {
            widths += ' ';
        }
        widths += QByteArray::number(advance(g));
        previous = g;
    }
    widths += glyphs.empty() ? "]" : "]]";  // a fallback face may end up drawing nothing
    writer.writeObject(descendant,
                       "<</Type/Font/Subtype/CIDFontType2/BaseFont" + baseFont +
                           "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                           "/FontDescriptor " +
                           ref(descriptor) + "/CIDToGIDMap/Identity/DW 1000/W" + widths + ">>");

    const QByteArray head = raw_.fontTable("head");
    const QByteArray os2 = raw_.fontTable("OS/2");
    auto scaled = [this](int units) {
        return QByteArray::number(std::lround(units * 1000.0 / unitsPerEm_));
    };
    const bool italic = raw_.style() != QFont::StyleNormal;
    const int capHeight =
        unsigned16(os2, 0) >= 2 ? signed16(os2, 88) : int(ascent_ * unitsPerEm_ / 1000);
    writer.writeObject(descriptor,
                       "<</Type/FontDescriptor/FontName" + baseFont + "/Flags " +
                           QByteArray::number(italic ? 32 + 64 : 32) + "/FontBBox[" +
                           scaled(signed16(head, 36)) + ' ' + scaled(signed16(head, 38)) + ' ' +
                           scaled(signed16(head, 40)) + ' ' + scaled(signed16(head, 42)) +
                           "]/ItalicAngle " + QByteArray(italic ? "-12" : "0") + "/Ascent " +
                           QByteArray::number(std::lround(ascent_)) + "/Descent " +
                           QByteArray::number(-std::lround(descent_)) + "/CapHeight " +
                           scaled(capHeight) + "/StemV 80/FontFile2 " + ref(file) + ">>");
    writer.writeStream(file, "/Length1 " + QByteArray::number(program.size()), program);
    writer.writeStream(toUnicode, QByteArray(), toUnicodeMap(used));
}

FontSet::FontSet(PdfObjectWriter& writer) : writer_(writer) {}
FontSet::~FontSet() = default;

FontFace& FontSet::faceFor(const QString& family, bool bold, bool italic) {
    for (const Entry& e : faces_)
        if (e.bold == bold && e.italic == italic && e.family == family) return *e.face;
    FontSpec spec;
    spec.family = family;
    spec.bold = bold;
    spec.italic = italic;
    spec.pointSize = 12;
    const QFont font = toQFont(spec);
    requireInstalled(font);
    QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        throw FontEmbeddingError("the font \"" + family.toStdString() + "\" cannot be loaded");
    const QByteArray resource = "F" + QByteArray::number(qulonglong(faces_.size()));
    auto face = std::make_unique<FontFace>(raw, resource);  // throws before anything is reserved
    face->setObjectNumber(writer_.reserve());
    faces_.push_back({family, bold, italic, std::move(face)});
    return *faces_.back().face;
}

FontFace& FontSet::face(const FontSpec& spec) {
    if (lastFace_ && lastSpec_.bold == spec.bold && lastSpec_.italic == spec.italic &&
        lastSpec_.family == spec.family)
        return *lastFace_;
    lastFace_ = &faceFor(spec.family, spec.bold, spec.italic);
    lastSpec_ = spec;
    return *lastFace_;
}

FontFace* FontSet::fallback(const FontSpec& spec) {
    if (fallbackUnusable_) return nullptr;
    try {
        return &faceFor(QStringLiteral("DejaVu Sans"), spec.bold, spec.italic);
    } catch (const FontEmbeddingError&) {
        fallbackUnusable_ = true;  // a missing character must not cost the whole file
        return nullptr;
    }
}

QByteArray FontSet::resources() const {
    QByteArray out;
    for (const Entry& e : faces_)
        out += '/' + e.face->resourceName() + ' ' + QByteArray::number(e.face->objectNumber()) +
               " 0 R";
    return out;
}

void FontSet::write() const {
    for (const Entry& e : faces_) e.face->write(writer_);
}

}  // namespace report::pdf

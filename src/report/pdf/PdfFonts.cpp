/*
 * Turns the fonts the shaper picks into embedded PDF Type 0 fonts. FontSet hands out one FontFace
 * per distinct font file, matching first by QRawFont equality and then by an identity built from
 * names, weight, style and the head checksum. It reserves each face's object number at once, so
 * pages can refer to it. A font that cannot be embedded gets a null face and its glyphs are drawn
 * as outlines. While pages are drawn, FontFace::use records what each glyph reads back as, and at
 * the end FontSet::write has each face write its subset program, widths, descriptor and ToUnicode
 * map from that record.
 */
#include "PdfFonts.h"

#include <QFontInfo>
#include <QtEndian>
#include <cmath>

#include "CffProgram.h"
#include "PdfObjectWriter.h"
#include "TrueTypeSubset.h"
#include "report/Fonts.h"

namespace report::pdf {

namespace {

// A glyph drawn in a text that reads back from its span, not glyph by glyph.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;
// A glyph that reads back as several characters.
constexpr char32_t kLigature = 0xFFFFFFFE;

// Reads past the table's end give 0, so a short or missing table reads as zeros.
qint16 signed16(const QByteArray& table, qsizetype offset) {
    return offset + 2 <= table.size() ? qFromBigEndian<qint16>(table.constData() + offset) : 0;
}
quint16 unsigned16(const QByteArray& table, qsizetype offset) {
    return offset + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + offset) : 0;
}

// The font's PostScript name from its "name" table, or its family and style without spaces.
QByteArray postScriptName(const QRawFont& raw) {
    // The table holds the record count at 2 and the string storage offset at 4, followed by
    // 12-byte records starting at 6. Each record gives the platform at +0, name ID at +6, length
    // at +8 and offset at +10; name ID 6 is the PostScript name.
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
            // Keeps the second byte of each two-byte unit.
            for (qsizetype at = offset + 1; at < offset + length; at += 2) name += table[at];
        } else if (platform == 1) {
            name = table.mid(offset, length);
        }
        if (!name.isEmpty()) return name;
    }
    // The fallback turns family "Foo Sans" with style "Bold" into "FooSans-Bold".
    QString name = raw.familyName();
    const QString style = raw.styleName();
    if (!style.isEmpty() && style.compare(QStringLiteral("Regular"), Qt::CaseInsensitive) != 0)
        name += u'-' + style;
    name.remove(u' ');
    return name.toLatin1();
}

// Six capital letters naming this subset of the font, as PDF readers expect before the "+".
QByteArray subsetTag(const std::set<quint16>& glyphs, const QByteArray& name) {
    // The same font name and glyph set always give the same tag, and a different subset usually
    // gives a different one.
    quint64 hash = 1469598103934665603ULL;  // FNV-1a
    auto mix = [&hash](quint64 v) {
        hash ^= v;
        hash *= 1099511628211ULL;
    };
    for (char c : name) mix(uchar(c));
    for (quint16 glyph : glyphs) mix(glyph);
    QByteArray tag(6, 'A');
    // Takes six base-26 digits of the hash as letters.
    for (char& c : tag) {
        c = char('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

// Writes four uppercase hex digits, so 0x1F becomes "001F".
void appendHex16(QByteArray& out, quint16 value) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "%04X", value);
    out.append(hex, 4);
}

QByteArray toUnicodeMap(const std::map<quint16, QString>& used) {  // by code
    QByteArray map =
        "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
        "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
    // Entries go in blocks of at most 100, so 250 codes become blocks of 100, 100 and 50.
    auto it = used.begin();
    while (it != used.end()) {
        const std::size_t block = std::min<std::size_t>(100, std::distance(it, used.end()));
        map += QByteArray::number(qulonglong(block)) + " beginbfchar\n";
        for (std::size_t i = 0; i < block; ++i, ++it) {
            map += '<';
            appendHex16(map, it->first);
            map += "><";
            // Values are written as UTF-16 units, so a character beyond the BMP becomes a
            // surrogate pair.
            for (const QChar c : it->second) appendHex16(map, c.unicode());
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

// A family as Qt lists it: installed from more than one foundry, it is named "Family [Foundry]".
QString withoutFoundry(QString family) {
    // "Sans [Foundry]" becomes "Sans".
    if (const qsizetype bracket = family.indexOf(QStringLiteral(" ["));
        bracket > 0 && family.endsWith(u']'))
        family.truncate(bracket);
    return family;
}

// A font the system does not have fails the file with what is missing and how to get it: the
// system would otherwise draw another font than the one the texts were measured with, or, with no
// font at all, none.
void requireInstalled(const QFont& font) {
    const QString family = withoutFoundry(font.family());
    // QFontInfo reports the family that font matching actually resolved to, which is compared with
    // the one requested.
    const QString found = withoutFoundry(QFontInfo(font).family());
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

// What tells one font file from another: its names and the checksum of the whole file.
QByteArray identityOf(const QRawFont& raw) {
    const QByteArray head = raw.fontTable("head");
    // Qt's stand-in for characters no font has (it draws boxes) has no file and no family name:
    // QRawFont::familyName() would read the first of no names.
    if (head.isEmpty())
        return "no font file\n" + QByteArray::number(raw.weight()) + '\n' +
               QByteArray::number(int(raw.style()));
    return raw.familyName().toUtf8() + '\n' + raw.styleName().toUtf8() + '\n' +
           QByteArray::number(raw.weight()) + '\n' + QByteArray::number(int(raw.style())) + '\n' +
           head.mid(8, 4).toHex();
}

}  // namespace

bool FontFace::embeddable(const QRawFont& raw) {
    // Requires head, hhea and hmtx, plus either TrueType (glyf) or CFF outlines.
    return raw.isValid() && !raw.fontTable("head").isEmpty() && !raw.fontTable("hhea").isEmpty() &&
           !raw.fontTable("hmtx").isEmpty() &&
           (!raw.fontTable("glyf").isEmpty() || !raw.fontTable("CFF ").isEmpty());
}

FontFace::FontFace(QRawFont raw, QByteArray resourceName)
    : raw_(std::move(raw)), resourceName_(std::move(resourceName)) {
    const QByteArray head = raw_.fontTable("head");
    const QByteArray hhea = raw_.fontTable("hhea");
    if (!embeddable(raw_))
        throw FontEmbeddingError("the font \"" + raw_.familyName().toStdString() +
                                 "\" has no TrueType or PostScript outlines to embed");
    // These sizes cover every field read below, up to the bounding box in head and
    // numberOfHMetrics at offset 34 in hhea.
    if (head.size() < 54 || hhea.size() < 36)
        throw FontEmbeddingError("the font's tables are damaged");
    // unitsPerEm is at offset 18 and is kept at least 16, so no division is by zero. Metrics are
    // scaled to thousandths: an ascent of 1854 in a 2048-unit font becomes 905.
    unitsPerEm_ = std::max<int>(16, unsigned16(head, 18));
    ascent_ = signed16(hhea, 4) * 1000.0 / unitsPerEm_;
    if (const QByteArray os2 = raw_.fontTable("OS/2"); os2.size() >= 6)
        weight_ = unsigned16(os2, 4);
    // The hhea descender is negative, so descent_ comes out positive.
    descent_ = -signed16(hhea, 6) * 1000.0 / unitsPerEm_;
    metricCount_ = unsigned16(hhea, 34);
    hmtx_ = raw_.fontTable("hmtx");
    if (raw_.fontTable("glyf").isEmpty()) {
        cff_ = std::make_unique<CffProgram>(raw_.fontTable("CFF "));
        cidKeyed_ = cff_->cidKeyed();
    }
}

FontFace::~FontFace() = default;

// Each hmtx long metric is 4 bytes, advance first. Glyphs past numberOfHMetrics take the last
// entry's advance, and 1139 units of 2048 become 556.
int FontFace::advance(quint16 glyph) const {
    if (metricCount_ == 0) return 0;
    const int index = std::min<int>(glyph, metricCount_ - 1);
    return int(std::lround(unsigned16(hmtx_, qsizetype(index) * 4) * 1000.0 / unitsPerEm_));
}

quint16 FontFace::cid(quint16 glyph) const {
    return cff_->code(glyph);
}

// usedFor_ holds 0 for an unused glyph, kNoCharacter for one drawn without a character of its own,
// kLigature for several characters, or else its single character. A real character replaces the
// placeholder, and the result tells whether the glyph now reads back as this character.
bool FontFace::use(quint16 glyph, char32_t character) {
    if (glyph >= usedFor_.size()) usedFor_.resize(std::size_t(glyph) + 1, 0);
    char32_t& used = usedFor_[glyph];
    if (character == 0) {
        if (used == 0) used = kNoCharacter;
        return true;
    }
    if (used == 0 || used == kNoCharacter) used = character;
    return used == character;
}

bool FontFace::use(quint16 glyph, const QString& characters) {
    const QList<uint> each = characters.toUcs4();
    if (each.isEmpty()) return false;  // a glyph that reads as nothing: the caller's span says
    if (each.size() == 1) return use(glyph, char32_t(each[0]));
    if (glyph >= usedFor_.size()) usedFor_.resize(std::size_t(glyph) + 1, 0);
    char32_t& used = usedFor_[glyph];
    // The first claim records the ligature's text; a later call returns true only for the same
    // text.
    if (used == 0 || used == kNoCharacter) {
        used = kLigature;
        ligatures_.insert(glyph, characters);
    }
    return used == kLigature && ligatures_.value(glyph) == characters;
}

QByteArray FontFace::program(const std::set<quint16>& glyphs) const {
    if (cff_) return cff_->subset(glyphs);
    return subsetTrueTypeFont([this](const char* tag) { return raw_.fontTable(tag); }, glyphs);
}

void FontFace::write(PdfObjectWriter& writer) const {
    std::set<quint16> glyphs;
    std::map<quint16, QString> text;  // by code: the characters it reads back as
    std::map<quint16, int> widths;    // by code
    for (std::size_t g = 0; g < usedFor_.size(); ++g) {
        if (usedFor_[g] == 0) continue;
        // Widths and text are keyed by code, which is the CID in a CID-keyed CFF program, because
        // W and the ToUnicode map select glyphs by code.
        const quint16 glyph = quint16(g), code = this->code(glyph);
        glyphs.insert(glyph);
        widths.emplace(code, advance(glyph));
        if (usedFor_[g] == kLigature)
            text.emplace(code, ligatures_.value(glyph));
        else if (usedFor_[g] != kNoCharacter)
            text.emplace(code, QString::fromUcs4(&usedFor_[g], 1));
    }
    const QByteArray program = this->program(glyphs);
    const QByteArray name = postScriptName(raw_);
    const QByteArray baseFont = pdfName(subsetTag(glyphs, name) + '+' + name);

    const int descendant = writer.reserve(), descriptor = writer.reserve(), file = writer.reserve(),
              toUnicode = writer.reserve();
    auto ref = [](int n) { return QByteArray::number(n) + " 0 R"; };

    writer.writeObject(objectNumber_, "<</Type/Font/Subtype/Type0/BaseFont" + baseFont +
                                          "/Encoding/Identity-H/DescendantFonts[" +
                                          ref(descendant) + "]/ToUnicode " + ref(toUnicode) + ">>");

    // Consecutive codes share a group: codes 3, 4, 5 and 9 give "[3[a b c]9[d]]". previous starts
    // at -2 so that the first code always opens a group.
    QByteArray w = "[";
    int previous = -2;
    for (const auto& [code, width] : widths) {
        if (code != previous + 1) {
            if (previous >= 0) w += "]";
            w += QByteArray::number(code) + "[";
        } else {
            w += ' ';
        }
        w += QByteArray::number(width);
        previous = code;
    }
    // With no widths, the array is just "[]".
    w += widths.empty() ? "]" : "]]";
    const QByteArray subtype = cff_ ? "/CIDFontType0" : "/CIDFontType2";
    writer.writeObject(
        descendant, "<</Type/Font/Subtype" + subtype + "/BaseFont" + baseFont +
                        "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                        "/FontDescriptor " +
                        ref(descriptor) + (cff_ ? "" : "/CIDToGIDMap/Identity") + "/DW 1000/W" + w +
                        ">>");

    const QByteArray head = raw_.fontTable("head");
    const QByteArray os2 = raw_.fontTable("OS/2");
    auto scaled = [this](int units) {
        return QByteArray::number(std::lround(units * 1000.0 / unitsPerEm_));
    };
    // Flags 32 marks a nonsymbolic font and 64 an italic one; the italic angle is a fixed -12.
    const bool italic = raw_.style() != QFont::StyleNormal;
    // OS/2 version 2 and later carries the cap height at offset 88; older tables fall back on the
    // ascent.
    const int capHeight =
        unsigned16(os2, 0) >= 2 ? signed16(os2, 88) : int(ascent_ * unitsPerEm_ / 1000);
    writer.writeObject(
        descriptor,
        "<</Type/FontDescriptor/FontName" + baseFont + "/Flags " +
            QByteArray::number(italic ? 32 + 64 : 32) + "/FontBBox[" + scaled(signed16(head, 36)) +
            ' ' + scaled(signed16(head, 38)) + ' ' + scaled(signed16(head, 40)) + ' ' +
            scaled(signed16(head, 42)) + "]/ItalicAngle " + QByteArray(italic ? "-12" : "0") +
            "/Ascent " + QByteArray::number(std::lround(ascent_)) + "/Descent " +
            QByteArray::number(-std::lround(descent_)) + "/CapHeight " + scaled(capHeight) +
            "/StemV 80" + (cff_ ? "/FontFile3 " : "/FontFile2 ") + ref(file) + ">>");
    if (cff_)
        writer.writeStream(file, "/Subtype/CIDFontType0C", program);
    else
        writer.writeStream(file, "/Length1 " + QByteArray::number(program.size()), program);
    writer.writeStream(toUnicode, QByteArray(), toUnicodeMap(text));
}

FontSet::FontSet(PdfObjectWriter& writer) : writer_(writer) {}
FontSet::~FontSet() = default;

// The second lookup catches the same file loaded as a different QRawFont object.
FontFace* FontSet::face(const QRawFont& raw) {
    for (const Entry& e : faces_)
        if (e.raw == raw) return e.face.get();
    const QByteArray identity = identityOf(raw);
    for (const Entry& e : faces_)
        if (e.identity == identity) return e.face.get();
    std::unique_ptr<FontFace> face;
    try {
        if (FontFace::embeddable(raw))
            face = std::make_unique<FontFace>(raw, "F" + QByteArray::number(embedded_));
    } catch (const FontEmbeddingError&) {
        face.reset();  // its outlines are drawn instead
    }
    if (face) {
        face->setObjectNumber(writer_.reserve());
        ++embedded_;
    }
    // A font that cannot be embedded is stored with a null face, so it is not tried again.
    faces_.push_back({raw, identity, std::move(face)});
    return faces_.back().face.get();
}

// The size is not part of the key; the font is loaded at 12 points whatever the spec's size is.
FontFace* FontSet::face(const FontSpec& spec) {
    for (const SpecEntry& e : specs_)
        if (e.bold == spec.bold && e.italic == spec.italic && e.family == spec.family)
            return e.face;
    FontSpec at12 = spec;
    at12.pointSize = 12;
    const QFont font = toQFont(at12);
    requireInstalled(font);
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        throw FontEmbeddingError("the font \"" + spec.family.toStdString() + "\" cannot be loaded");
    FontFace* face = this->face(raw);
    specs_.push_back({spec.family, spec.bold, spec.italic, face});
    return face;
}

QByteArray FontSet::unseenTextFont() {
    // FS is reserved on first use and written by write() only if some page asked for it.
    if (unseenText_ == 0) unseenText_ = writer_.reserve();
    return "FS";
}

QByteArray FontSet::resources() const {
    QByteArray out;
    if (unseenText_ != 0) out += "/FS " + QByteArray::number(unseenText_) + " 0 R";
    for (const Entry& e : faces_)
        if (e.face)
            out += '/' + e.face->resourceName() + ' ' + QByteArray::number(e.face->objectNumber()) +
                   " 0 R";
    return out;
}

// Must run after the last page, since each subset and map comes from the glyphs recorded by use().
void FontSet::write() const {
    for (const Entry& e : faces_)
        if (e.face) e.face->write(writer_);
    if (unseenText_ != 0)
        writer_.writeObject(unseenText_, "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
}

}  // namespace report::pdf

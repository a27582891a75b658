#include "TextShaper.h"

#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>

#include "PdfFonts.h"
#include "report/Fonts.h"

namespace report::pdf {

namespace {

// Texts are shaped at 1,000 pixels an em, so positions come out in thousandths of the font size,
// with the fonts' design metrics, as the layout pass measures.
constexpr int kEm = 1000;
// Texts kept as Qt shaped them, per font, before the store starts again.
constexpr qsizetype kKeptTexts = 4096;
// Wider than any text a page shows (a million ems), within what Qt's fixed-point measure holds.
constexpr double kWholeLine = 1e6;
// A pair placed this much apart from before (thousandths of an em) is placed otherwise by Qt.
constexpr double kSamePlace = 0.02;

// A character that reads back by its glyph alone and keeps its place in a line of text read left
// to right: no mark, joiner or direction of its own.
bool standsAlone(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format:
        case QChar::Other_Control:
        case QChar::Other_Surrogate:
        case QChar::Other_NotAssigned:
            return false;
        default:
            break;
    }
    switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirNSM:
        case QChar::DirBN:
            return false;
        default:
            return true;
    }
}

// A character Qt places the same way in every Latin line: pairs learnt from such lines only, as
// fonts kern per script (a Greek or Cyrillic run is shaped with its own rules).
bool inLatinLines(char32_t c) {
    const QChar::Script script = QChar::script(c);
    return script == QChar::Script_Latin || script == QChar::Script_Common ||
           script == QChar::Script_Inherited;
}

// How many UTF-16 units the character at `at` takes.
int lengthAt(const QString& text, qsizetype at) {
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2
                                                                                               : 1;
}

char32_t characterAt(const QString& text, qsizetype at) {
    return lengthAt(text, at) == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1])
                                   : char32_t(text[at].unicode());
}

// A pair's kerning as the file writes it, in whole thousandths of the size: how much nearer Qt
// placed the two glyphs than the first glyph's own advance (both in thousandths).
long long kerningOf(double apart, double firstAdvance) {
    return std::llround(apart - firstAdvance);
}

// One glyph of a line as Qt placed it, with the characters it stands for.
struct LineGlyph {
    std::size_t run;  // Qt's run: one font
    quint32 id;
    QPointF position;                   // as Qt gives it: y from the line's top
    std::vector<qsizetype> characters;  // where each starts in the text
    int span = -1;                      // the span that reads back for it; -1: its font's map
    bool shown = true;                  // false: it stands for format characters only
};

// The characters each glyph stands for. Qt 6.4 does not say it of a glyph; it gives the glyphs
// of a range of characters (a whole cluster, ligatures and marks included), not always where the
// whole line has them (after a soft hyphen they stand a hyphen further on). So each character's
// glyphs are looked for, by number, among the line's glyphs of their font: where the line has
// them, else the nearest ones no other character took, else the nearest (a cluster shared with an
// earlier character).
void attachCharacters(const QTextLayout& layout, const QString& text, const QList<QGlyphRun>& runs,
                      std::vector<LineGlyph>& glyphs) {
    for (qsizetype at = 0; at < text.size();) {
        const int length = lengthAt(text, at);
        for (const QGlyphRun& part : layout.glyphRuns(int(at), length)) {
            const QList<quint32> ids = part.glyphIndexes();
            const QList<QPointF> places = part.positions();
            if (ids.isEmpty()) continue;
            std::vector<bool> inFont(std::size_t(runs.size()));
            for (qsizetype r = 0; r < runs.size(); ++r)
                inFont[std::size_t(r)] = runs[r].rawFont() == part.rawFont();
            std::optional<std::size_t> best;
            std::tuple<bool, int, double> bestScore;
            for (std::size_t from = 0; from + std::size_t(ids.size()) <= glyphs.size(); ++from) {
                bool same = true, there = true;
                int taken = 0;
                for (qsizetype k = 0; same && k < ids.size(); ++k) {
                    const LineGlyph& g = glyphs[from + std::size_t(k)];
                    same = inFont[g.run] && g.id == ids[k];
                    there = there && g.position == places[k];
                    taken += g.characters.empty() ? 0 : 1;
                }
                if (!same) continue;
                const std::tuple<bool, int, double> score{
                    !there, taken, std::abs(glyphs[from].position.x() - places[0].x())};
                if (!best || score < bestScore) {
                    best = from;
                    bestScore = score;
                }
            }
            if (!best) continue;
            for (std::size_t k = *best; k < *best + std::size_t(ids.size()); ++k)
                glyphs[k].characters.push_back(at);
        }
        at += length;
    }
}

// Glyphs that share a character read back together: a cluster. Its characters read back through
// each glyph's entry in its font's map when each glyph stands for its own characters (one each,
// or a ligature for several); otherwise (a character drawn in several glyphs, a missing glyph, a
// glyph that reads back as another character elsewhere, a font that cannot be embedded) through a
// span around the cluster's glyphs that carries the characters. Format characters draw nothing
// and read back as nothing; a glyph none of the characters was found in reads back as nothing.
void assignReading(const QString& text, const std::vector<ShapedLine::Run>& runs,
                   std::vector<LineGlyph>& glyphs, QStringList& spans) {
    std::vector<std::size_t> cluster(glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i) cluster[i] = i;
    const std::function<std::size_t(std::size_t)> root = [&](std::size_t i) {
        return cluster[i] == i ? i : cluster[i] = root(cluster[i]);
    };
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        for (std::size_t j = i + 1; j < glyphs.size(); ++j)
            for (qsizetype c : glyphs[i].characters)
                if (std::find(glyphs[j].characters.begin(), glyphs[j].characters.end(), c) !=
                    glyphs[j].characters.end())
                    cluster[root(j)] = root(i);
    for (std::size_t first = 0; first < glyphs.size(); ++first) {
        if (root(first) != first) continue;
        std::vector<std::size_t> members;
        std::vector<qsizetype> characters;
        bool found = false;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            if (root(i) != first) continue;
            members.push_back(i);
            found = found || !glyphs[i].characters.empty();
            for (qsizetype c : glyphs[i].characters)
                if (QChar::category(characterAt(text, c)) != QChar::Other_Format)
                    characters.push_back(c);
        }
        std::sort(characters.begin(), characters.end());
        characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
        if (found && characters.empty()) {
            for (std::size_t i : members) glyphs[i].shown = false;
            continue;
        }
        QString reading;
        for (qsizetype c : characters)
            reading += QString::fromUcs4(std::array{characterAt(text, c)}.data(), 1);
        bool byFont = true;
        for (std::size_t i : members)
            byFont =
                byFont && runs[glyphs[i].run].face && glyphs[i].id != 0 && glyphs[i].id <= 0xFFFF;
        if (byFont && members.size() == characters.size()) {
            for (std::size_t k = 0; byFont && k < members.size(); ++k)
                byFont = runs[glyphs[members[k]].run].face->use(quint16(glyphs[members[k]].id),
                                                                characterAt(text, characters[k]));
        } else if (byFont && members.size() == 1 && !reading.isEmpty()) {
            byFont =
                runs[glyphs[members[0]].run].face->use(quint16(glyphs[members[0]].id), reading);
        } else {
            byFont = false;
        }
        if (byFont) continue;
        spans << reading;
        for (std::size_t i : members) glyphs[i].span = int(spans.size()) - 1;
    }
}

// Places a line shaped one glyph a character as the file writes positions: each glyph's width in
// whole thousandths, and each pair's kerning as Qt placed it, rounded the same way (a text placed
// from learnt pairs comes out the same). Returns the line's width.
double inWholeThousandths(const QGlyphRun& glyphs, ShapedLine::Run& run) {
    const QList<quint32> ids = glyphs.glyphIndexes();
    const QList<QPointF> places = glyphs.positions();
    const QList<QPointF> alone =
        glyphs.rawFont().advancesForGlyphIndexes(ids, QRawFont::UseDesignMetrics);
    run.glyphs.assign(ids.begin(), ids.end());
    run.positions.clear();
    long long x = 0;
    for (qsizetype k = 0; k < ids.size(); ++k) {
        if (k > 0)
            x += run.face->advance(quint16(ids[k - 1])) +
                 kerningOf(places[k].x() - places[k - 1].x(), alone.value(k - 1).x());
        run.positions.emplace_back(double(x), 0);
    }
    return ids.isEmpty() ? 0 : double(x + run.face->advance(quint16(ids.back())));
}

// The shown glyphs left to right, as a reader takes a span's place from its first glyph to its
// last; each run one font; y from the baseline, `ascent` below the line's top.
std::vector<ShapedLine::Run> inVisualOrder(const std::vector<ShapedLine::Run>& byFont,
                                           std::vector<LineGlyph> glyphs, double ascent) {
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const LineGlyph& a, const LineGlyph& b) {
        return a.position.x() < b.position.x();
    });
    std::vector<ShapedLine::Run> runs;
    for (const LineGlyph& g : glyphs) {
        if (!g.shown) continue;
        const ShapedLine::Run& font = byFont[g.run];
        if (runs.empty() || runs.back().raw != font.raw) {
            runs.emplace_back();
            runs.back().face = font.face;
            runs.back().raw = font.raw;
            runs.back().emboldened = font.emboldened;
        }
        runs.back().glyphs.push_back(g.id);
        runs.back().positions.emplace_back(g.position.x(), g.position.y() - ascent);
        runs.back().spans.push_back(g.span);
    }
    return runs;
}

}  // namespace

// What Qt's shaping of a report font taught the shaper: for each character, the glyph Qt took
// and its width in the file; for each pair, how far apart Qt placed the two (its kerning, in whole
// thousandths as the file writes it). Characters of Latin-1 have fixed places; a few others
// (dashes, quotes, the ellipsis) take the places left.
class TextShaper::Pairs {
public:
    explicit Pairs(FontFace& face) : face_(face), pairs_(std::size_t(kSize) * kSize) {
        glyph_.fill(-1);
    }

    // Places `text` from what is known into `run`; false when a character or pair is not known.
    bool compose(const QString& text, ShapedLine::Run& run, double& width) const {
        if (broken_) return false;
        run.glyphs.clear();
        run.positions.clear();
        int x = 0, previous = -1;
        for (const QChar ch : text) {
            const int i = indexOf(ch.unicode());
            if (i < 0 || glyph_[std::size_t(i)] < 0) return false;
            if (previous >= 0) {
                const Pair& pair = pairs_[std::size_t(previous) * kSize + std::size_t(i)];
                if (pair.kern == kUnknownKern) return false;
                x += width_[std::size_t(previous)] + pair.kern;
            }
            run.glyphs.push_back(quint32(glyph_[std::size_t(i)]));
            run.positions.emplace_back(x, 0);
            previous = i;
        }
        width = previous < 0 ? 0 : x + width_[std::size_t(previous)];
        return true;
    }

    // Learns from Qt's shaping of `text` into `glyphs` one glyph a character, left to right, in
    // this font: each glyph's character and each pair's place.
    void learn(const QString& text, const QGlyphRun& glyphs) {
        if (broken_) return;
        const QList<quint32> ids = glyphs.glyphIndexes();
        const QList<QPointF> places = glyphs.positions();
        if (ids.size() != text.size()) return;
        std::vector<int> index(std::size_t(text.size()));
        for (qsizetype k = 0; k < text.size(); ++k) {
            const char16_t c = text[k].unicode();
            if (QChar::isSurrogate(c) || !standsAlone(c) || ids[k] == 0 || ids[k] > 0xFFFF ||
                places[k].y() != places[0].y() || (k > 0 && places[k].x() < places[k - 1].x()))
                return;
            index[std::size_t(k)] = placeOf(c);
            if (index[std::size_t(k)] < 0) return;  // no place left for it
        }
        const QRawFont raw = glyphs.rawFont();
        for (qsizetype k = 0; k < text.size(); ++k) {
            const std::size_t i = std::size_t(index[std::size_t(k)]);
            const quint16 glyph = quint16(ids[k]);
            if (glyph_[i] < 0) {
                if (!face_.use(glyph, text[k].unicode())) return;  // reads as another already
                glyph_[i] = glyph;
                width_[i] = face_.advance(glyph);
                const QList<QPointF> alone =
                    raw.advancesForGlyphIndexes({ids[k]}, QRawFont::UseDesignMetrics);
                exact_[i] = alone.isEmpty() ? width_[i] : alone[0].x();
            } else if (glyph_[i] != glyph) {
                broken_ = true;  // the same character took another glyph
                return;
            }
            if (k == 0) continue;
            const std::size_t before = std::size_t(index[std::size_t(k) - 1]);
            const double apart = places[k].x() - places[k - 1].x();
            Pair& pair = pairs_[before * kSize + i];
            if (pair.kern != kUnknownKern && std::abs(pair.apart - apart) > kSamePlace) {
                broken_ = true;  // Qt placed the pair otherwise in another text
                return;
            }
            pair.apart = float(apart);
            pair.kern = qint16(kerningOf(apart, exact_[before]));
        }
    }

private:
    static constexpr int kSize = 320;  // Latin-1, then 64 others
    static constexpr qint16 kUnknownKern = std::numeric_limits<qint16>::min();
    struct Pair {
        float apart = 0;
        qint16 kern = kUnknownKern;
    };

    // The character's place in the tables; -1 when it has none.
    int indexOf(char16_t c) const {
        if (c < 256) return c;
        const auto it = others_.constFind(c);
        return it != others_.constEnd() ? *it : -1;
    }
    // The same, giving a character beyond Latin-1 a place while there is one.
    int placeOf(char16_t c) {
        const int known = indexOf(c);
        if (known >= 0 || others_.size() >= kSize - 256) return known;
        const int i = 256 + int(others_.size());
        others_.insert(c, i);
        return i;
    }

    FontFace& face_;
    std::array<int, kSize> glyph_;  // -1: not known
    std::array<int, kSize> width_{};
    std::array<double, kSize> exact_{};  // Qt's advance of the glyph alone
    std::vector<Pair> pairs_;
    QHash<char16_t, int> others_;
    bool broken_ = false;
};

struct TextShaper::Font {
    QString family;
    bool bold, italic;
    QFont qfont;
    FontFace* face;  // the report font's own; null when it cannot be embedded
    std::unique_ptr<Pairs> pairs;
    QHash<QString, ShapedLine> shaped;  // texts kept as Qt shaped them
};

TextShaper::TextShaper(FontSet& fonts) : fonts_(fonts) {}
TextShaper::~TextShaper() = default;

TextShaper::Font& TextShaper::fontOf(const FontSpec& spec) {
    if (lastFont_ && lastFont_->bold == spec.bold && lastFont_->italic == spec.italic &&
        lastFont_->family == spec.family)
        return *lastFont_;
    for (const auto& f : fontList_)
        if (f->bold == spec.bold && f->italic == spec.italic && f->family == spec.family)
            return *(lastFont_ = f.get());
    FontFace* face = fonts_.face(spec);  // checks that it is installed
    QFont qfont = toQFont(spec);
    qfont.setPixelSize(kEm);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    auto font = std::make_unique<Font>(Font{spec.family, spec.bold, spec.italic, qfont, face,
                                            face ? std::make_unique<Pairs>(*face) : nullptr,
                                            QHash<QString, ShapedLine>()});
    fontList_.push_back(std::move(font));
    return *(lastFont_ = fontList_.back().get());
}

const ShapedLine& TextShaper::shape(const QString& text, const FontSpec& spec) {
    Font& font = fontOf(spec);
    if (font.pairs) {
        composed_.runs.resize(1);
        ShapedLine::Run& run = composed_.runs[0];
        if (font.pairs->compose(text, run, composed_.width)) {
            run.face = font.face;
            composed_.ascent = font.face->ascent();
            composed_.descent = font.face->descent();
            run.spans.clear();
            composed_.composed = true;
            return composed_;
        }
    }
    const auto kept = font.shaped.constFind(text);
    if (kept != font.shaped.constEnd()) return *kept;
    if (font.shaped.size() >= kKeptTexts) font.shaped.clear();
    return *font.shaped.insert(text, shapeWhole(text, font));
}

ShapedLine TextShaper::shapeWhole(const QString& text, Font& font) {
    QTextLayout layout(text, font.qfont);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    option.setTextDirection(Qt::LayoutDirectionAuto);  // as QPainter::drawText, the screen's
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(kWholeLine);  // a soft hyphen must not end it either
    layout.endLayout();
    ShapedLine shaped;
    if (!line.isValid()) return shaped;
    shaped.width = line.horizontalAdvance();
    const QList<QGlyphRun> glyphRuns = layout.glyphRuns();
    std::vector<ShapedLine::Run> byFont;
    std::vector<LineGlyph> glyphs;
    for (const QGlyphRun& run : glyphRuns) {
        ShapedLine::Run& font = byFont.emplace_back();
        font.raw = run.rawFont();
        font.face = fonts_.face(font.raw);
        font.emboldened = font.face && font.raw.weight() >= QFont::DemiBold &&
                          font.face->weight() < QFont::DemiBold;
        shaped.ascent =
            std::max(shaped.ascent, font.face ? font.face->ascent() : font.raw.ascent());
        shaped.descent =
            std::max(shaped.descent, font.face ? font.face->descent() : font.raw.descent());
        const QList<quint32> ids = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        for (qsizetype k = 0; k < ids.size(); ++k) {
            glyphs.push_back({byFont.size() - 1, ids[k], places[k], {}});
            if (font.face) font.face->use(quint16(ids[k]));
        }
    }
    // Most lines are one glyph a character, left to right, in one font: each glyph reads back as
    // its character, and a line in the report font teaches the pairs.
    const QList<uint> characters = text.toUcs4();
    bool oneByOne = byFont.size() == 1 && byFont[0].face && !glyphRuns[0].isRightToLeft() &&
                    glyphs.size() == std::size_t(characters.size());
    for (qsizetype k = 0; oneByOne && k < characters.size(); ++k)
        oneByOne = standsAlone(characters[k]) && glyphs[std::size_t(k)].id != 0 &&
                   glyphs[std::size_t(k)].id <= 0xFFFF &&
                   byFont[0].face->use(quint16(glyphs[std::size_t(k)].id), characters[k]);
    if (oneByOne) {
        // Not from a face Qt thickens for a bold it lacks: composed lines are drawn plain.
        if (byFont[0].face == font.face && !byFont[0].emboldened &&
            std::all_of(characters.begin(), characters.end(), inLatinLines))
            font.pairs->learn(text, glyphRuns[0]);
        shaped.runs = std::move(byFont);
        shaped.width = inWholeThousandths(glyphRuns[0], shaped.runs[0]);
        return shaped;
    }
    attachCharacters(layout, text, glyphRuns, glyphs);
    assignReading(text, byFont, glyphs, shaped.spans);
    shaped.runs = inVisualOrder(byFont, std::move(glyphs), line.ascent());
    return shaped;
}

}  // namespace report::pdf

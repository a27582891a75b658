#include "Fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <vector>

#include "PrintableText.h"

namespace report {

namespace {
constexpr double kReferenceDpi = 1200.0;  // measurements are taken at print resolution

// Qt's font database warns "OpenType support missing for FAMILY, script N" for every family it
// tries while looking for a font of a script the report font lacks, again for each size measured:
// one Tamil name printed some fifty lines. While a text is measured, such warnings pass once per
// script for the whole process; every other message goes on to the handler before ours.
std::atomic<QtMessageHandler> previousHandler{nullptr};

void fontWarningsOnce(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    static const QRegularExpression missing(
        QStringLiteral("^\\s*OpenType support missing for .*, script (\\d+)$"));
    if (type == QtWarningMsg) {
        if (const QRegularExpressionMatch m = missing.match(message); m.hasMatch()) {
            static QMutex mutex;
            static QSet<QString> told;
            const QMutexLocker lock(&mutex);
            if (told.contains(m.captured(1))) return;
            told.insert(m.captured(1));
        }
    }
    if (const QtMessageHandler previous = previousHandler.load())
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

const QImage& referenceDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = int(kReferenceDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}
}  // namespace

QFont toQFont(const FontSpec& spec) {
    QString family = spec.family;
    if (family.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0 ||
        family.compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        family = QStringLiteral("Liberation Sans");
    QFont font(family);
    font.setPointSizeF(spec.pointSize);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    return font;
}

std::vector<WrappedLine> wrapLines(const QString& text, const FontSpec& spec, double widthMm) {
    const QuietFontWarnings quiet;
    constexpr double mmToPx = kReferenceDpi / 25.4;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Each paragraph is laid out on its own, so an empty one still takes its line.
    const QStringList paragraphs = normalized.split(u'\n');
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    std::vector<WrappedLine> lines;
    double y = 0;  // pixels at the reference resolution
    for (const QString& written : paragraphs) {
        const QString paragraph = printableText(written);  // a tab, too, is one space
        QTextLayout layout(paragraph, toQFont(spec), &referenceDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthMm * mmToPx);
            y = std::ceil(y + line.leading());  // whole pixels, as Qt draws wrapped text
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (!part.isEmpty() && part.back().isSpace()) part.chop(1);
            lines.push_back({part, y / mmToPx, line.height() / mmToPx});
            y += line.height();
        }
        layout.endLayout();
    }
    return lines;
}

double wrappedHeightMm(const QString& text, const FontSpec& spec, double widthMm) {
    const std::vector<WrappedLine> lines = wrapLines(text, spec, widthMm);
    return lines.empty() ? 0.0 : lines.back().topMm + lines.back().heightMm;
}

namespace {

// Metrics of one font at the reference resolution, with the advance of each character seen so far:
// most report texts are measured by adding advances, and only the ones close to their box's width
// are shaped in full.
class FontMeasure {
public:
    explicit FontMeasure(const FontSpec& spec) : metrics_(toQFont(spec), &referenceDevice()) {}

    double exactMm(const QString& text) const {
        return metrics_.horizontalAdvance(text) * 25.4 / kReferenceDpi;
    }

    double estimateMm(const QString& text) {
        double px = 0;
        for (const QChar ch : text) px += advancePx(ch.unicode());
        return px * 25.4 / kReferenceDpi;
    }

    // How many characters of `text` it takes for their advances to pass `limitMm`, or for
    // `maxChars` of them: text.size() when neither happens. A surrogate pair stays whole.
    qsizetype reach(const QString& text, double limitMm, qsizetype maxChars) {
        const double limitPx = limitMm / 25.4 * kReferenceDpi;
        const qsizetype end = std::min(text.size(), maxChars);
        double px = 0;
        qsizetype i = 0;
        while (i < end && px <= limitPx) px += advancePx(text[i++].unicode());
        if (i > 0 && i < text.size() && text[i - 1].isHighSurrogate() && text[i].isLowSurrogate())
            ++i;
        return i;
    }

    double ascentMm() const { return metrics_.ascent() * 25.4 / kReferenceDpi; }

    QString elided(const QString& text, double widthMm) const {
        return metrics_.elidedText(text, Qt::ElideRight, widthMm / 25.4 * kReferenceDpi);
    }

private:
    double advancePx(char16_t c) {
        if (c < latin1_.size()) {  // digits and Latin letters: a plain table
            double& a = latin1_[c];
            if (a < 0) a = metrics_.horizontalAdvance(QChar(c));
            return a;
        }
        auto it = advances_.constFind(c);
        if (it == advances_.constEnd())
            it = advances_.insert(c, metrics_.horizontalAdvance(QChar(c)));
        return *it;
    }

    QFontMetricsF metrics_;
    std::array<double, 256> latin1_ = filled(-1.0);  // -1: not measured yet
    QHash<char16_t, double> advances_;

    static std::array<double, 256> filled(double v) {
        std::array<double, 256> a;
        a.fill(v);
        return a;
    }
};

// A report uses a handful of fonts: a short list searched in place costs less per text than a key
// built for a map.
FontMeasure& measureOf(const FontSpec& spec) {
    static std::vector<std::pair<FontSpec, std::unique_ptr<FontMeasure>>> cache;
    for (auto& [font, measure] : cache)
        if (font.pointSize == spec.pointSize && font.bold == spec.bold &&
            font.italic == spec.italic && font.family == spec.family)
            return *measure;
    cache.emplace_back(spec, std::make_unique<FontMeasure>(spec));
    return *cache.back().second;
}

// Room kept free in a box: printers and screens round glyph positions a little differently.
constexpr double kFitMargin = 0.97;

// A box shows no more characters than this per millimetre of the width a text is measured over
// (at 3 pt, the narrowest glyphs take about 0.4 mm): beyond it only characters without width
// could still come, and they show nothing.
constexpr double kMostCharactersPerMm = 40;

}  // namespace

FittedText fitText(const QString& whole, const FontSpec& font, double widthMm, FitRule rule) {
    const QuietFontWarnings quiet;
    const double room = widthMm * kFitMargin;
    FontMeasure& measure = measureOf(font);
    const double floor = rule == FitRule::Cut      ? font.pointSize
                         : rule == FitRule::Shrink ? std::min(font.pointSize, 3.0)
                                                   : std::max(4.0, font.pointSize * 0.6);
    // What lies past twice the room at the smallest size the text may take never shows: only that
    // much is measured and cut, so a text costs what its box shows, not its length (and stays
    // within what Qt's fixed-point measure can hold). The ellipsis keeps the cut visible when
    // what is kept would fit.
    const double reachMm =
        2 * std::max(room, 1.0) * std::max(font.pointSize, 1.0) / std::max(floor, 1.0);
    const double most = reachMm * kMostCharactersPerMm + 16;  // a box of any width, NaN too
    const qsizetype kept =
        measure.reach(whole, reachMm, most < double(whole.size()) ? qsizetype(most) : whole.size());
    const QString text = kept < whole.size() ? whole.left(kept) + QChar(0x2026) : whole;
    const double estimate = measure.estimateMm(text);
    if (estimate < room * 0.9) return {text, font};  // far from the edge: kerning cannot matter
    const double width = measure.exactMm(text);
    if (width <= room) return {text, font};
    FontSpec smaller = font;
    // Text widths grow with the point size; a quarter point lower per try settles the rest.
    smaller.pointSize = std::max(floor, std::floor(font.pointSize * room / width * 4) / 4);
    while (smaller.pointSize > floor && measureOf(smaller).exactMm(text) > room)
        smaller.pointSize = std::max(floor, smaller.pointSize - 0.25);
    FontMeasure& atSize = measureOf(smaller);
    const double drop = measure.ascentMm() - atSize.ascentMm();
    if (atSize.exactMm(text) <= room) return {text, smaller, drop};
    return {atSize.elided(text, room), smaller, drop};
}

QuietFontWarnings::QuietFontWarnings() {
    const QtMessageHandler previous = qInstallMessageHandler(fontWarningsOnce);
    owner_ = previous != fontWarningsOnce;
    if (owner_) previousHandler.store(previous);
}

QuietFontWarnings::~QuietFontWarnings() {
    if (owner_) qInstallMessageHandler(previousHandler.load());
}

}  // namespace report

#include "Fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>
#include <array>
#include <cmath>
#include <vector>

namespace report {

namespace {
constexpr double kReferenceDpi = 1200.0;  // measurements are taken at print resolution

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
    constexpr double mmToPx = kReferenceDpi / 25.4;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Each paragraph is laid out on its own, so an empty one still takes its line.
    const QStringList paragraphs = normalized.split(u'\n');
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    std::vector<WrappedLine> lines;
    double y = 0;  // pixels at the reference resolution
    for (const QString& paragraph : paragraphs) {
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
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c < latin1_.size()) {  // digits and Latin letters: a plain table
                double& a = latin1_[c];
                if (a < 0) a = metrics_.horizontalAdvance(ch);
                px += a;
                continue;
            }
            auto it = advances_.constFind(c);
            if (it == advances_.constEnd())
                it = advances_.insert(c, metrics_.horizontalAdvance(ch));
            px += *it;
        }
        return px * 25.4 / kReferenceDpi;
    }

    double ascentMm() const { return metrics_.ascent() * 25.4 / kReferenceDpi; }

    QString elided(const QString& text, double widthMm) const {
        return metrics_.elidedText(text, Qt::ElideRight, widthMm / 25.4 * kReferenceDpi);
    }

private:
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

}  // namespace

FittedText fitText(const QString& text, const FontSpec& font, double widthMm, FitRule rule) {
    const double room = widthMm * kFitMargin;
    FontMeasure& measure = measureOf(font);
    const double estimate = measure.estimateMm(text);
    if (estimate < room * 0.9) return {text, font};  // far from the edge: kerning cannot matter
    const double width = measure.exactMm(text);
    if (width <= room) return {text, font};
    const double floor = rule == FitRule::Cut      ? font.pointSize
                         : rule == FitRule::Shrink ? std::min(font.pointSize, 3.0)
                                                   : std::max(4.0, font.pointSize * 0.6);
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

}  // namespace report

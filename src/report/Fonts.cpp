#include "Fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <cmath>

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

QString fitToWidth(const QString& text, const FontSpec& spec, double widthMm) {
    const QFontMetricsF metrics(toQFont(spec), &referenceDevice());
    return metrics.elidedText(text, Qt::ElideRight, widthMm * kReferenceDpi / 25.4);
}

FontSpec fontToFit(const QString& text, FontSpec font, double widthMm, double minimumPointSize) {
    const double widthPx = widthMm * kReferenceDpi / 25.4;
    while (font.pointSize - 0.5 >= minimumPointSize &&
           QFontMetricsF(toQFont(font), &referenceDevice()).horizontalAdvance(text) > widthPx)
        font.pointSize -= 0.5;
    return font;
}

double wrappedHeightMm(const QString& text, const FontSpec& spec, double widthMm) {
    const std::vector<WrappedLine> lines = wrapLines(text, spec, widthMm);
    return lines.empty() ? 0.0 : lines.back().topMm + lines.back().heightMm;
}

}  // namespace report

#include "Fonts.h"

#include <QFontMetricsF>
#include <QImage>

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

double wrappedHeightMm(const QString& text, const FontSpec& spec, double widthMm) {
    const QFontMetricsF metrics(toQFont(spec), &referenceDevice());
    const double mmToPx = kReferenceDpi / 25.4;
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, widthMm * mmToPx, 1e9), Qt::TextWordWrap | Qt::AlignLeft, text);
    return bounds.height() / mmToPx;
}

}  // namespace report

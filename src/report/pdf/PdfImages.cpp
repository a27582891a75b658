/*
 * Writes each report image once as a PDF image object, keyed by the image's cache key. name()
 * looks the key up and, on a miss, reserves an object number, writes the image through write(),
 * then records its name and its "/ImN n 0 R" resource entry. write() flattens the pixels to 8-bit
 * gray or RGB rows, and adds a separate gray soft-mask stream only when some alpha value is below
 * full.
 */
#include "PdfImages.h"

#include "PdfObjectWriter.h"

namespace report::pdf {

QByteArray PdfImages::name(const QImage& image) {
    const auto it = names_.constFind(image.cacheKey());
    if (it != names_.constEnd()) return *it;
    // Names count up with the images already named: the first image gets "Im0", the second "Im1".
    // names_ only grows, so no name repeats.
    const QByteArray name = "Im" + QByteArray::number(names_.size());
    const int object = writer_.reserve();
    write(object, image);
    names_.insert(image.cacheKey(), name);
    resources_ += '/' + name + ' ' + QByteArray::number(object) + " 0 R";
    return name;
}

void PdfImages::write(int object, const QImage& source) {
    const bool gray = source.allGray();
    const QImage pixels =
        source.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    // Scan lines may carry padding at their ends, so only the pixel bytes of each row are copied.
    // A 5-pixel-wide RGB row gives 15 bytes.
    const int rowBytes = pixels.width() * (gray ? 1 : 3);
    QByteArray data;
    data.reserve(qsizetype(rowBytes) * pixels.height());
    for (int y = 0; y < pixels.height(); ++y)
        data.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes);
    const QByteArray common = "/Type/XObject/Subtype/Image/Width " +
                              QByteArray::number(pixels.width()) + "/Height " +
                              QByteArray::number(pixels.height()) + "/BitsPerComponent 8";
    QByteArray dictionary = common + (gray ? "/ColorSpace/DeviceGray" : "/ColorSpace/DeviceRGB");
    QByteArray mask;
    if (source.hasAlphaChannel()) {
        const QImage alpha = source.convertToFormat(QImage::Format_Alpha8);
        mask.reserve(qsizetype(alpha.width()) * alpha.height());
        for (int y = 0; y < alpha.height(); ++y)
            mask.append(reinterpret_cast<const char*>(alpha.constScanLine(y)), alpha.width());
        // A format with an alpha channel may still be fully opaque; with every byte at 0xFF the
        // mask is dropped and no /SMask is written.
        if (mask.count(char(0xFF)) == mask.size()) mask.clear();  // opaque after all
    }
    if (!mask.isEmpty()) {
        // The mask reuses the image's size and depth entries. Its object is written before the
        // image that refers to it, which the writer allows.
        const int maskObject = writer_.reserve();
        writer_.writeStream(maskObject, common + "/ColorSpace/DeviceGray", mask);
        dictionary += "/SMask " + QByteArray::number(maskObject) + " 0 R";
    }
    writer_.writeStream(object, dictionary, data);
}

}  // namespace report::pdf

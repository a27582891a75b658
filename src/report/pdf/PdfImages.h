#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>

namespace report::pdf {

class PdfObjectWriter;

// The document's images, each written once however many pages show it (by the image's cache
// key), with a soft mask when it has translucent pixels.
class PdfImages {
public:
    explicit PdfImages(PdfObjectWriter& writer) : writer_(writer) {}

    // The image's resource name ("Im0"), written into the file the first time it is asked for.
    QByteArray name(const QImage& image);
    // Resource entries "/Im0 12 0 R ..." of every image written.
    const QByteArray& resources() const { return resources_; }

private:
    void write(int object, const QImage& source);

    PdfObjectWriter& writer_;
    QHash<qint64, QByteArray> names_;
    QByteArray resources_;
};

}  // namespace report::pdf

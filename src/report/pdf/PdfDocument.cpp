/*
 * Streams a PDF through PdfObjectWriter. The constructor reserves object numbers for the catalog,
 * page tree, shared resources and info, so each page can refer to them when it is written. Pages
 * are written as they arrive, and finish fills the reserved objects last. All pages share one
 * resources dictionary, written only once every font, image and opacity is known, so finish must
 * follow the last addPage.
 */
#include "PdfDocument.h"

#include <QDateTime>
#include <vector>

#include "Opacities.h"
#include "PageContent.h"
#include "PdfFonts.h"
#include "PdfImages.h"
#include "PdfObjectWriter.h"
#include "TextShaper.h"

namespace report::pdf {

struct PdfDocument::Impl {
    // Members are built in declaration order, so the writer exists before the fonts and images
    // that take it, and the fonts exist before the shaper.
    explicit Impl(QIODevice& out) : writer(out), fonts(writer), shaper(fonts), images(writer) {}
    PdfObjectWriter writer;
    FontSet fonts;
    TextShaper shaper;
    Opacities opacities;
    PdfImages images;
    int catalog = 0, pagesTree = 0, resources = 0, info = 0;
    std::vector<int> pages;
    QByteArray title;
};

PdfDocument::PdfDocument(QIODevice& out, const QString& title)
    : impl_(std::make_unique<Impl>(out)) {
    // Reserving the numbers first lets every page name its /Parent and /Resources before those
    // objects exist.
    impl_->catalog = impl_->writer.reserve();
    impl_->pagesTree = impl_->writer.reserve();
    impl_->resources = impl_->writer.reserve();
    impl_->info = impl_->writer.reserve();
    appendTextString(impl_->title, title);
}

PdfDocument::~PdfDocument() = default;

void PdfDocument::addPage(const Page& page) {
    // The page's paper, in whole points as paper sizes are named in PDF files ("A4" is 595 x 842).
    const QRect paper = page.pageLayout().fullRectPoints();
    const double widthPt = paper.width(), heightPt = paper.height();
    // The page height lets the content flip y to the bottom-left origin.
    PageContent content(impl_->shaper, impl_->opacities, impl_->images, heightPt);
    drawPage(page, content);
    PdfObjectWriter& w = impl_->writer;
    const int contents = w.reserve(), pageObject = w.reserve();
    w.writeStream(contents, QByteArray(), content.take());
    QByteArray dictionary =
        "<</Type/Page/Parent " + QByteArray::number(impl_->pagesTree) + " 0 R/MediaBox[0 0 ";
    appendNumber(dictionary, widthPt);
    dictionary += ' ';
    appendNumber(dictionary, heightPt);
    dictionary += "]/Resources " + QByteArray::number(impl_->resources) + " 0 R/Contents " +
                  QByteArray::number(contents) + " 0 R>>";
    w.writeObject(pageObject, dictionary);
    impl_->pages.push_back(pageObject);
}

void PdfDocument::finish(double emptyPageWidthMm, double emptyPageHeightMm) {
    // Adding an empty page guarantees that the file has at least one page.
    if (impl_->pages.empty()) {
        Page empty;
        empty.widthMm = emptyPageWidthMm;
        empty.heightMm = emptyPageHeightMm;
        addPage(empty);
    }
    PdfObjectWriter& w = impl_->writer;
    // Fonts are written after every page, so each subset holds exactly the glyphs the pages used.
    impl_->fonts.write();
    w.writeObject(impl_->resources, "<</Font<<" + impl_->fonts.resources() + ">>/XObject<<" +
                                        impl_->images.resources() + ">>/ExtGState<<" +
                                        impl_->opacities.resources() +
                                        ">>/ProcSet[/PDF/Text/ImageB/ImageC]>>");
    QByteArray kids;
    for (int page : impl_->pages) kids += QByteArray::number(page) + " 0 R ";
    w.writeObject(impl_->pagesTree, "<</Type/Pages/Kids[" + kids + "]/Count " +
                                        QByteArray::number(qulonglong(impl_->pages.size())) + ">>");
    w.writeObject(impl_->catalog,
                  "<</Type/Catalog/Pages " + QByteArray::number(impl_->pagesTree) + " 0 R>>");
    // The time is taken in UTC, which is why the date ends with Z.
    const QByteArray now =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    w.writeObject(impl_->info, "<</Title" + impl_->title +
                                   "/Creator(Demonstrativo de Compras)/Producer(Demonstrativo "
                                   "de Compras)/CreationDate(D:" +
                                   now + "Z)>>");
    w.finish(impl_->catalog, impl_->info);
}

}  // namespace report::pdf

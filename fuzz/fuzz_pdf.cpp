// The PDF writer on page models from the input: texts of any characters in any of the report's
// fonts (and fonts the system lacks), any numbers and sizes (NaN, infinities, huge), images of
// any shape. Each file is checked where it stands: the cross-reference table points at its
// objects, each stream is as long as it says and inflates, and the page contents are well formed
// (no number a reader cannot read, text and graphics states closed); then qpdf checks it as a
// reader would.
#include <zlib.h>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include "FuzzInput.h"
#include "QpdfCheck.h"
#include "QtApplication.h"
#include "report/pdf/PdfDocument.h"

namespace {

[[noreturn]] void bad(const char* why) {
    fprintf(stderr, "malformed PDF: %s\n", why);
    abort();
}

QByteArray inflate(const QByteArray& packed) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) bad("zlib");
    QByteArray out;
    char chunk[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) bad("a stream does not inflate");
    return out;
}

// Operators and operands of a content stream, strings skipped: every q has its Q, every BT its
// ET, and no operand is a number no reader takes.
void checkContent(const QByteArray& c) {
    int saved = 0;
    bool inText = false;
    qsizetype i = 0;
    while (i < c.size()) {
        const char ch = c[i];
        if (ch == '(') {  // a literal string: balanced, backslash escapes
            int depth = 0;
            for (; i < c.size(); ++i) {
                if (c[i] == '\\') {
                    ++i;
                    continue;
                }
                if (c[i] == '(') ++depth;
                if (c[i] == ')' && --depth == 0) break;
            }
            if (depth != 0) bad("an unclosed string");
            ++i;
            continue;
        }
        if (std::isspace(uchar(ch)) || ch == '[' || ch == ']' || ch == '/') {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < c.size() && !std::isspace(uchar(c[end])) && c[end] != '(' && c[end] != '[' &&
               c[end] != ']' && c[end] != '/')
            ++end;
        const QByteArray word = c.mid(i, end - i);
        if (i > 0 && c[i - 1] == '/') {  // a name
            i = end;
            continue;
        }
        if (word == "q") ++saved;
        if (word == "Q" && --saved < 0) bad("Q without q");
        if (word == "BT") {
            if (inText) bad("BT inside BT");
            inText = true;
        }
        if (word == "ET") {
            if (!inText) bad("ET without BT");
            inText = false;
        }
        if (word.contains("nan") || word.contains("inf") || word.contains('e'))
            if (!std::isalpha(uchar(word[0]))) bad("a number no reader takes");
        i = end;
    }
    if (saved != 0 || inText) bad("graphics or text state left open");
}

void checkFile(const QByteArray& pdf) {
    if (!pdf.startsWith("%PDF-1.") || !pdf.endsWith("%%EOF\n")) bad("header or end");
    const qsizetype start = pdf.lastIndexOf("startxref\n");
    if (start < 0) bad("no startxref");
    bool ok = false;
    const qsizetype xref =
        pdf.mid(start + 10, pdf.size() - start - 10 - 6).trimmed().toLongLong(&ok);
    if (!ok || xref < 0 || xref >= pdf.size() || pdf.mid(xref, 5) != "xref\n") bad("startxref");
    const qsizetype countAt = xref + 7;  // "xref\n0 "
    const qsizetype countEnd = pdf.indexOf('\n', countAt);
    const int count = pdf.mid(countAt, countEnd - countAt).toInt(&ok);
    if (!ok || count < 2) bad("xref count");
    for (int n = 1; n < count; ++n) {
        const QByteArray entry = pdf.mid(countEnd + 1 + n * 20, 20);
        const qsizetype at = entry.left(10).toLongLong(&ok);
        if (!ok || !entry.endsWith(" n \n")) bad("xref entry");
        const QByteArray head = QByteArray::number(n) + " 0 obj\n";
        if (pdf.mid(at, head.size()) != head) bad("xref entry points elsewhere");
        const qsizetype body = at + head.size();
        const qsizetype endobj = pdf.indexOf("endobj\n", body);
        if (endobj < 0) bad("object without endobj");
        const qsizetype lengthAt = pdf.indexOf("/Length ", body);
        const qsizetype streamAt = pdf.indexOf(">>\nstream\n", body);
        if (streamAt < 0 || streamAt > endobj || lengthAt > streamAt) continue;
        const qsizetype length = pdf.mid(lengthAt + 8, streamAt - lengthAt - 8).toLongLong(&ok);
        const qsizetype data = streamAt + 10;
        if (!ok || data + length > pdf.size() || pdf.mid(data + length, 11) != "\nendstream\n")
            bad("stream length");
        const QByteArray dictionary = pdf.mid(body, streamAt - body);
        const QByteArray unpacked = inflate(pdf.mid(data, length));
        // Page contents carry no /Subtype, /Length1 (fonts) or image dictionary keys.
        if (!dictionary.contains("/Subtype") && !dictionary.contains("/Length1") &&
            !dictionary.contains("/Width") && !unpacked.contains("begincmap"))
            checkContent(unpacked);
    }
}

report::PageItem itemFrom(fuzz::Input& in) {
    static const QString families[] = {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                                       QStringLiteral("DejaVu Sans"),
                                       QStringLiteral("MS Sans Serif")};
    report::PageItem item;
    item.kind = report::PageItem::Kind(in.number(5));
    item.rectMm = QRectF(in.real(300), in.real(300), in.real(200), in.real(40));
    item.text = in.text(300);
    item.font.family = families[in.number(4)];
    item.font.pointSize = in.real(30);
    item.font.bold = in.byte() & 1;
    item.font.italic = in.byte() & 1;
    item.textDropMm = in.real(5);
    item.align = report::Align(in.number(3));
    item.color = QColor::fromRgba(in.number(0xFFFFFFFF));
    item.fill = QColor::fromRgba(in.number(0xFFFFFFFF));
    item.outline = in.byte() & 1;
    item.lineWidthMm = in.real(3);
    item.keepAspect = in.byte() & 1;
    item.checked = in.byte() & 1;
    if (item.kind == report::PageItem::Kind::Image) {
        const int w = int(in.number(12)), h = int(in.number(12));
        static const QImage::Format formats[] = {QImage::Format_ARGB32, QImage::Format_RGB32,
                                                 QImage::Format_Grayscale8, QImage::Format_Mono,
                                                 QImage::Format_Indexed8};
        QImage image(w, h, formats[in.number(5)]);
        if (image.format() == QImage::Format_Indexed8) image.setColorCount(2);
        if (!image.isNull())
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image.setPixel(x, y,
                                   in.number(0xFFFFFFFF) % (image.depth() <= 8 ? 2 : 0xFFFFFFFFu));
        item.image = image;
    }
    return item;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::startQt<QGuiApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return -1;
    fuzz::Input in(data, size);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const int pages = 1 + int(in.number(3));
    try {
        report::pdf::PdfDocument document(buffer, in.text(40));
        for (int p = 0; p < pages; ++p) {
            report::Page page;
            page.number = p + 1;
            page.widthMm = in.real(420);
            page.heightMm = in.real(420);
            const int items = int(in.number(12));
            for (int k = 0; k < items; ++k) page.items.push_back(itemFrom(in));
            document.addPage(page);
        }
        document.finish(210, 297);
    } catch (const std::runtime_error& e) {
        // A font the system lacks or one without outlines fails the file with a message: nothing
        // else may.
        if (!QByteArray(e.what()).contains("font") && !QByteArray(e.what()).contains("Font"))
            bad(e.what());
        return 0;
    }
    checkFile(buffer.data());
    if (const std::string findings = fuzz::qpdfFindings(buffer.data()); !findings.empty())
        bad(findings.c_str());
    return 0;
}

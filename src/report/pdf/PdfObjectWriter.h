#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class QIODevice;

namespace report::pdf {

// The object layer of a PDF file: numbered objects written in any order as they are ready, their
// offsets kept for the cross-reference table written by finish(). Streams are deflated.
class PdfObjectWriter {
public:
    explicit PdfObjectWriter(QIODevice& out);

    // A number for an object written later (objects may refer to it before it exists).
    int reserve();
    void writeObject(int number, const QByteArray& body);
    // `dictionary` holds the entries other than /Length and /Filter, without the brackets.
    void writeStream(int number, const QByteArray& dictionary, const QByteArray& data);
    // The cross-reference table and the trailer; every reserved object must have been written.
    void finish(int catalog, int info);

private:
    void put(const QByteArray& bytes);
    void begin(int number);

    QIODevice& out_;
    qint64 written_ = 0;
    std::vector<qint64> offsets_;  // by object number - 1; -1 until written
};

// zlib deflate, as PDF's FlateDecode reads it.
QByteArray deflate(const QByteArray& data);

// A PDF literal string, escaped.
void appendLiteralString(QByteArray& out, const QByteArray& bytes);
// A PDF text string (UTF-16 with its byte order mark), escaped; half a surrogate pair is written
// as the replacement character.
void appendTextString(QByteArray& out, const QString& text);
// A name object's text ("/Name") for any text: characters outside the plain set as #XX.
QByteArray pdfName(const QByteArray& text);
// The largest real number PDF 1.4 readers take.
constexpr double kLargestNumber = 32767;
// `value` within +-limit (infinities too); 0 when it is not a number.
double readableNumber(double value, double limit = kLargestNumber);
// A number with at most `decimals` decimals, without trailing zeros ("12.5", "0", "-3.25"),
// brought within the readers' limits.
void appendNumber(QByteArray& out, double value, int decimals = 2);

}  // namespace report::pdf

/*
 * Writes PDF objects straight to the device and counts every byte, so begin() can record the
 * offset where each object starts. reserve() hands out numbers from 1, and writeObject() or
 * writeStream() must then fill each number exactly once. finish() turns the recorded offsets into
 * the cross-reference table and trailer. It throws if any reserved object was never written. The
 * free functions format the strings, names and numbers that object bodies are built from.
 */
#include "PdfObjectWriter.h"

#include <zlib.h>

#include <QIODevice>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace report::pdf {

PdfObjectWriter::PdfObjectWriter(QIODevice& out) : out_(out) {
    // The second line's high bytes tell transfer programs the file is binary.
    put(QByteArrayLiteral("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
}

int PdfObjectWriter::reserve() {
    offsets_.push_back(-1);
    // Numbers start at 1 because xref entry 0 is the free-list head: the first call returns 1,
    // stored at offsets_[0].
    return int(offsets_.size());
}

void PdfObjectWriter::put(const QByteArray& bytes) {
    // The device remembers a failed write; the file's commit reports it.
    out_.write(bytes);
    written_ += bytes.size();
}

void PdfObjectWriter::begin(int number) {
    // A number that was never reserved, or one already given an offset, throws std::logic_error
    // rather than writing a second object under that number.
    if (number < 1 || number > int(offsets_.size()) || offsets_[number - 1] >= 0)
        throw std::logic_error("PDF object written twice or never reserved");
    // The offset is taken before the "N 0 obj" header, since the cross-reference entry must point
    // at the header itself.
    offsets_[number - 1] = written_;
    put(QByteArray::number(number) + " 0 obj\n");
}

void PdfObjectWriter::writeObject(int number, const QByteArray& body) {
    begin(number);
    put(body);
    put(QByteArrayLiteral("\nendobj\n"));
}

void PdfObjectWriter::writeStream(int number, const QByteArray& dictionary,
                                  const QByteArray& data) {
    // Compressing first gives the /Length that the dictionary states ahead of the data. A
    // compression failure throws before any offset is recorded.
    const QByteArray packed = deflate(data);
    begin(number);
    put("<<" + dictionary + "/Filter/FlateDecode/Length " + QByteArray::number(packed.size()) +
        ">>\nstream\n");
    put(packed);
    put(QByteArrayLiteral("\nendstream\nendobj\n"));
}

void PdfObjectWriter::finish(int catalog, int info) {
    const qint64 xref = written_;
    // The count includes entry 0: with three objects the subsection line reads "0 4".
    QByteArray table = "xref\n0 " + QByteArray::number(offsets_.size() + 1) + "\n";
    table += "0000000000 65535 f \n";
    char entry[32];
    for (qint64 offset : offsets_) {
        if (offset < 0) throw std::logic_error("PDF object reserved and never written");
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offset));
        // Each entry is exactly 20 bytes ("%010lld 00000 n \n" is 10+1+5+1+1+1+1). Only those
        // bytes are appended, never snprintf's terminating NUL.
        table.append(entry, 20);
    }
    table += "trailer\n<</Size " + QByteArray::number(offsets_.size() + 1) + "/Root " +
             QByteArray::number(catalog) + " 0 R/Info " + QByteArray::number(info) +
             " 0 R>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    put(table);
}

QByteArray deflate(const QByteArray& data) {
    // Measured on a 100,000-lot statement: level 3 writes 7.0 KB a page where the default writes
    // 6.2 KB, in 0.9 s less of the run's CPU.
    constexpr int kLevel = 3;
    // compressBound gives the worst-case output size; the buffer is cut to the real size once
    // compress2 has set `size`.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()),
                  kLevel) != Z_OK)
        throw std::runtime_error("cannot compress a PDF stream");
    out.resize(qsizetype(size));
    return out;
}

void appendLiteralString(QByteArray& out, const QByteArray& bytes) {
    out += '(';
    for (char c : bytes) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\r') {  // a bare CR inside a string reads as a line end
            out += "\\r";
        } else {
            out += c;
        }
    }
    out += ')';
}

void appendTextString(QByteArray& out, const QString& text) {
    // FE FF is the UTF-16 big-endian byte order mark; every code unit follows high byte first.
    QByteArray bytes("\xFE\xFF", 2);
    auto append = [&bytes](QChar c) {
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xFF);
    };
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        if (c.isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate()) {
            append(c);
            append(text[++k]);
        } else {
            append(c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c);
        }
    }
    appendLiteralString(out, bytes);
}

QByteArray pdfName(const QByteArray& text) {
    QByteArray name = "/";
    for (char c : text) {
        const uchar u = uchar(c);
        // Only printable ASCII (33 to 126) other than the delimiters and '#' is written as is; a
        // space becomes "#20".
        if (u > 32 && u < 127 && !QByteArray("()<>[]{}/%#").contains(c)) {
            name += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "#%02X", u);
            name.append(hex, 3);
        }
    }
    return name;
}

double readableNumber(double value, double limit) {
    return std::isnan(value) ? 0 : std::clamp(value, -limit, limit);
}

void appendNumber(QByteArray& out, double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // The value is clamped to 32767 first, so the scaled integer stays small whatever the input,
    // and NaN becomes 0.
    long long scaled = std::llround(readableNumber(value) * scale);
    if (scaled == 0) {
        out += '0';
        return;
    }
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    char digits[32];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, scaled);
    (void)error;
    int length = int(end - digits);
    int fraction = decimals;
    while (fraction > 0 && digits[length - 1] == '0') {  // trailing zeros of the fraction go
        --length;
        --fraction;
    }
    // whole is the number of integer digits. For 12.5 with 2 decimals, digits "1250" give whole 2
    // and, after the zero is trimmed, fraction 1, which prints "12.5".
    const int whole = int(end - digits) - decimals;
    // For 0.05, digits "5" give whole -1, so one padding zero follows "0." and the result is
    // "0.05".
    if (whole <= 0) {
        out += '0';
        out += '.';
        for (int i = whole; i < 0; ++i) out += '0';
        out.append(digits, length);
        return;
    }
    out.append(digits, whole);
    if (fraction > 0) {
        out += '.';
        out.append(digits + whole, fraction);
    }
}

}  // namespace report::pdf

#include "CffProgram.h"

#include <QtEndian>

#include "TrueTypeSubset.h"

namespace report::pdf {

namespace {

// The Type 2 charstring operator that ends a glyph: an emptied glyph is only this.
constexpr char kEndChar = 14;
// Names 1 to 149 are the standard strings: the characters of the standard encoding, which an
// accented character of a program that is not CID-keyed may be composed of.
constexpr quint16 kLastStandardName = 149;

[[noreturn]] void damaged() {
    throw FontEmbeddingError("the font's PostScript outlines are damaged");
}

class Reader {
public:
    explicit Reader(const QByteArray& data) : data_(data) {}

    quint32 unsigned8(qsizetype at) const {
        if (at < 0 || at >= data_.size()) damaged();
        return uchar(data_[at]);
    }
    quint32 unsigned16(qsizetype at) const { return unsigned8(at) << 8 | unsigned8(at + 1); }
    quint32 offset(qsizetype at, int size) const {
        quint32 value = 0;
        for (int i = 0; i < size; ++i) value = value << 8 | unsigned8(at + i);
        return value;
    }

private:
    const QByteArray& data_;
};

// An INDEX: a count, then count + 1 offsets into the data that follows them.
struct Index {
    std::vector<quint32> offsets;
    qsizetype dataStart = 0;  // offsets count from 1: object i is at dataStart + offsets[i]
    qsizetype end = 0;
};

Index readIndex(const Reader& r, qsizetype at) {
    Index index;
    const quint32 count = r.unsigned16(at);
    if (count == 0) {
        index.end = at + 2;
        return index;
    }
    const int size = int(r.unsigned8(at + 2));
    if (size < 1 || size > 4) damaged();
    index.offsets.reserve(count + 1);
    for (quint32 i = 0; i <= count; ++i)
        index.offsets.push_back(r.offset(at + 3 + qsizetype(i) * size, size));
    for (std::size_t i = 1; i < index.offsets.size(); ++i)
        if (index.offsets[i] < index.offsets[i - 1]) damaged();
    index.dataStart = at + 3 + qsizetype(count + 1) * size - 1;
    index.end = index.dataStart + index.offsets.back();
    return index;
}

// The operands of each operator of a DICT that this needs: charset (15), CharStrings (17) and
// whether it has ROS (12 30), the mark of a CID-keyed program.
struct TopDict {
    qsizetype charset = 0;
    qsizetype charStrings = -1;
    bool ros = false;
};

TopDict readTopDict(const Reader& r, qsizetype from, qsizetype to) {
    TopDict dict;
    std::vector<double> operands;
    qsizetype at = from;
    while (at < to) {
        const quint32 b = r.unsigned8(at);
        if (b <= 21) {  // an operator
            int op = int(b);
            at += 1;
            if (b == 12) op = 1200 + int(r.unsigned8(at++));
            if (op == 15 && !operands.empty()) dict.charset = qsizetype(operands.back());
            if (op == 17 && !operands.empty()) dict.charStrings = qsizetype(operands.back());
            if (op == 1230) dict.ros = true;
            operands.clear();
        } else if (b == 28) {
            operands.push_back(qint16(r.unsigned16(at + 1)));
            at += 3;
        } else if (b == 29) {
            operands.push_back(qint32(r.offset(at + 1, 4)));
            at += 5;
        } else if (b == 30) {  // a real: nibbles up to the one that ends it; never an offset
            ++at;
            for (bool end = false; !end; ++at) {
                const quint32 nibbles = r.unsigned8(at);
                end = (nibbles & 0x0F) == 0x0F || (nibbles >> 4) == 0x0F;
            }
            operands.push_back(0);
        } else if (b >= 32 && b <= 246) {
            operands.push_back(int(b) - 139);
            at += 1;
        } else if (b >= 247 && b <= 250) {
            operands.push_back((int(b) - 247) * 256 + int(r.unsigned8(at + 1)) + 108);
            at += 2;
        } else if (b >= 251 && b <= 254) {
            operands.push_back(-(int(b) - 251) * 256 - int(r.unsigned8(at + 1)) - 108);
            at += 2;
        } else {
            damaged();
        }
    }
    return dict;
}

// By glyph: its CID (CID-keyed) or the number of its name; glyph 0 is always 0.
std::vector<quint16> readCharset(const Reader& r, qsizetype at, int glyphs) {
    std::vector<quint16> charset(std::size_t(glyphs), 0);
    if (at <= 2) {  // predefined: the ISOAdobe names in order (the expert sets are not standard)
        for (int g = 1; g < glyphs; ++g) charset[std::size_t(g)] = at == 0 ? quint16(g) : 0;
        return charset;
    }
    const quint32 format = r.unsigned8(at++);
    int g = 1;
    if (format == 0) {
        for (; g < glyphs; ++g, at += 2) charset[std::size_t(g)] = quint16(r.unsigned16(at));
        return charset;
    }
    if (format != 1 && format != 2) damaged();
    while (g < glyphs) {
        const quint32 first = r.unsigned16(at);
        const quint32 left = format == 1 ? r.unsigned8(at + 2) : r.unsigned16(at + 2);
        at += format == 1 ? 3 : 4;
        for (quint32 i = 0; i <= left && g < glyphs; ++i, ++g)
            charset[std::size_t(g)] = quint16(first + i);
    }
    return charset;
}

}  // namespace

CffProgram::CffProgram(QByteArray cff) : cff_(std::move(cff)) {
    const Reader r(cff_);
    const qsizetype header = r.unsigned8(2);
    const Index names = readIndex(r, header);
    const Index topDicts = readIndex(r, names.end);
    if (topDicts.offsets.size() < 2) damaged();
    const TopDict top = readTopDict(r, topDicts.dataStart + topDicts.offsets[0],
                                    topDicts.dataStart + topDicts.offsets[1]);
    if (top.charStrings <= 0) damaged();
    cidKeyed_ = top.ros;
    const Index charStrings = readIndex(r, top.charStrings);
    if (charStrings.offsets.size() < 2 || charStrings.end > cff_.size()) damaged();
    glyphCount_ = int(charStrings.offsets.size()) - 1;
    charStrings_ = charStrings.offsets;
    charStringsData_ = charStrings.dataStart;
    charset_ = readCharset(r, top.charset, glyphCount_);
}

quint16 CffProgram::code(quint16 glyph) const {
    if (!cidKeyed_) return glyph;
    return glyph < charset_.size() ? charset_[glyph] : 0;
}

QByteArray CffProgram::subset(const std::set<quint16>& used) const {
    QByteArray out = cff_;
    char* data = out.data();
    for (int g = 1; g < glyphCount_; ++g) {
        const bool standard = !cidKeyed_ && charset_[std::size_t(g)] <= kLastStandardName;
        if (standard || used.count(quint16(g))) continue;
        const qsizetype from = charStringsData_ + charStrings_[std::size_t(g)];
        const qsizetype to = charStringsData_ + charStrings_[std::size_t(g) + 1];
        // What follows the end of a glyph is never read: the same byte compresses to nothing.
        std::fill(data + from, data + to, kEndChar);
    }
    return out;
}

}  // namespace report::pdf

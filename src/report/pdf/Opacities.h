#pragma once

#include <QByteArray>
#include <set>

#include "PdfObjectWriter.h"

namespace report::pdf {

// The graphics states of translucent colours, one per alpha used ("/Fa64": fill alpha 64 of 255,
// "/Sa64" for strokes), for the document's shared resources.
class Opacities {
public:
    QByteArray name(char paint, int alpha) {
        const QByteArray name = paint + ("a" + QByteArray::number(alpha));
        if (used_.insert(name).second) {
            entries_ += '/' + name + (paint == 'F' ? "<</ca " : "<</CA ");
            appendNumber(entries_, alpha / 255.0, 3);
            entries_ += ">>";
        }
        return name;
    }
    const QByteArray& resources() const { return entries_; }

private:
    std::set<QByteArray> used_;
    QByteArray entries_;
};

}  // namespace report::pdf

#include "QueryCsv.h"

#include <QDateTime>
#include <QStringList>
#include <QTextStream>

#include "platform/db/Query.h"
#include "platform/io/AtomicFile.h"

namespace dataexport {

namespace {

// Quoted when it holds the separator, a quote or a line break (a bare carriage return too, which
// readers take for the end of the record).
QString csvField(QString s) {
    if (s.contains(u',') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r'))
        s = u'"' + s.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return s;
}

QString csvCell(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
            return QString::number(v.toDouble(), 'g', 15);
        case QMetaType::QDateTime:
            return v.toDateTime().date().toString(Qt::ISODate);
        default:
            return csvField(v.toString());
    }
}

}  // namespace

void writeQueryCsv(const db::Query& q, io::AtomicFile& file) {
    QTextStream out(&file.device());
    QStringList header;
    for (int c = 0; c < q.fieldCount(); ++c) header << csvField(q.column(c).name);
    out << header.join(u',') << '\n';
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        // Numbers are finite: the database raises ORA-01426 before an overflow reaches a row.
        for (int c = 0; c < q.fieldCount(); ++c) cells << csvCell(q.valueAt(r, c));
        out << cells.join(u',') << '\n';
    }
    out.flush();
    file.complete();  // fails on any write that did not reach the file
}

}  // namespace dataexport

#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QVariant>

namespace testing {

// A workbook as an independent reader sees it: Debian's python3-openpyxl (the system interpreter,
// where apt installs it). Cells read as qlonglong (an integer), double (any other number),
// QDateTime (a number in a date format), QString, or a null QVariant (no value).
struct XlsxSheet {
    QString name;
    QList<QVariantList> rows;  // trailing empty rows dropped
    QList<double> widths;      // of the columns that have rows, in characters (0: the default)
};

struct XlsxContents {
    QList<XlsxSheet> sheets;
    QString error;  // the reader's complaint when the file does not read
};

// A cell's text as the format defines it: each escape "_xHHHH_" is the UTF-16 unit HHHH (so
// "_x005F_" is an underscore). openpyxl leaves the escapes of inline strings as stored.
inline QString xlsxText(const QString& stored) {
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString text;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(stored); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        text += stored.mid(from, m.capturedStart() - from);
        text += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    return text + stored.mid(from);
}

inline XlsxContents readXlsx(const QString& path) {
    static const char* script = R"PY(
import json, sys, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
def cell(v):
    if v is None: return None
    if isinstance(v, bool): return {"bool": v}
    if isinstance(v, int): return {"int": v}
    if isinstance(v, float): return {"float": v}
    if isinstance(v, datetime.datetime): return {"date": v.isoformat()}
    if isinstance(v, datetime.date): return {"date": datetime.datetime(v.year, v.month, v.day).isoformat()}
    return {"text": str(v)}
sheets = []
for ws in wb.worksheets:
    rows = [[cell(c.value) for c in row] for row in ws.iter_rows()]
    while rows and all(c is None for c in rows[-1]): rows.pop()
    letters = [openpyxl.utils.get_column_letter(i + 1) for i in range(ws.max_column)]
    widths = [ws.column_dimensions[l].width if l in ws.column_dimensions else 0 for l in letters]
    sheets.append({"name": ws.title, "rows": rows, "widths": [w or 0 for w in widths]})
json.dump(sheets, sys.stdout)
)PY";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script), path});
    python.waitForFinished(60000);
    XlsxContents contents;
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        contents.error = QString::fromUtf8(python.readAllStandardError());
        if (contents.error.isEmpty()) contents.error = QStringLiteral("the reader did not run");
        return contents;
    }
    const QJsonArray sheets = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const QJsonValue& s : sheets) {
        XlsxSheet sheet;
        sheet.name = s[QStringLiteral("name")].toString();
        for (const QJsonValue& r : s[QStringLiteral("rows")].toArray()) {
            QVariantList row;
            for (const QJsonValue& c : r.toArray()) {
                const QJsonObject o = c.toObject();
                if (c.isNull())
                    row << QVariant();
                else if (o.contains(QStringLiteral("int")))
                    row << QVariant(qlonglong(o[QStringLiteral("int")].toDouble()));
                else if (o.contains(QStringLiteral("float")))
                    row << QVariant(o[QStringLiteral("float")].toDouble());
                else if (o.contains(QStringLiteral("date")))
                    row << QVariant(
                        QDateTime::fromString(o[QStringLiteral("date")].toString(), Qt::ISODate));
                else if (o.contains(QStringLiteral("bool")))
                    row << QVariant(o[QStringLiteral("bool")].toBool());
                else
                    row << QVariant(o[QStringLiteral("text")].toString());
            }
            sheet.rows << row;
        }
        for (const QJsonValue& w : s[QStringLiteral("widths")].toArray())
            sheet.widths << w.toDouble();
        contents.sheets << sheet;
    }
    return contents;
}

}  // namespace testing

// The spreadsheet and CSV exports on rows from the input: columns of integers, numbers, texts of
// any characters and dates, with NULLs among them, run through the database as the export dialog
// runs them. Each file is read back by readers of our own (a CSV record parser; the workbook
// unzipped and its sheet's XML read) and every cell compared with the query's value; a writer that
// refuses the rows leaves no file behind.
#include <unzip.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <map>

#include "FuzzInput.h"
#include "QtApplication.h"
#include "hostdb/ErpDatabase.h"
#include "platform/dataexport/QueryCsv.h"
#include "platform/dataexport/QueryXlsx.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/io/AtomicFile.h"

namespace {

[[noreturn]] void bad(const QString& why) {
    fprintf(stderr, "export read back wrong: %s\n", qPrintable(why));
    abort();
}

struct World {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> database;
};
World* world = nullptr;

// RFC 4180 records: fields split at commas, quoted fields with doubled quotes, records at LF.
QList<QStringList> csvRecords(const QString& text) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != u'"')
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else
                quoted = false;
        } else if (c == u'"') {
            if (!field.isEmpty() || wasQuoted) bad("a quote inside an unquoted field");
            quoted = wasQuoted = true;
        } else if (c == u',' || c == u'\n') {
            record << field;
            field.clear();
            wasQuoted = false;
            if (c == u'\n') {
                records << record;
                record.clear();
            }
        } else {
            if (wasQuoted) bad("text after a closing quote");
            field += c;
        }
    }
    if (quoted || !field.isEmpty() || !record.isEmpty()) bad("the last record does not end");
    return records;
}

void checkCsv(const db::Query& q, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) bad("no CSV file");
    const QList<QStringList> records = csvRecords(QString::fromUtf8(file.readAll()));
    if (records.size() != q.recordCount() + 1) bad("CSV record count");
    for (int r = 0; r <= q.recordCount(); ++r) {
        if (records[r].size() != q.fieldCount()) bad("CSV field count");
        for (int c = 0; c < q.fieldCount(); ++c) {
            const QString& got = records[r][c];
            if (r == 0) {
                if (got != q.column(c).name) bad("CSV heading " + got);
                continue;
            }
            const QVariant v = q.valueAt(r - 1, c);
            if (v.typeId() == QMetaType::Double && !v.isNull()) {
                bool ok = false;
                const double d = got.toDouble(&ok);
                if (!ok || std::abs(d - v.toDouble()) > 1e-14 * std::abs(v.toDouble()))
                    bad("CSV number " + got);
            } else if (v.typeId() == QMetaType::QDateTime && !v.isNull()) {
                if (got != v.toDateTime().date().toString(Qt::ISODate)) bad("CSV date " + got);
            } else if (got != (v.isNull() ? QString() : v.toString())) {
                bad("CSV text " + got);
            }
        }
    }
}

QByteArray unzipped(const QString& path, const char* member) {
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) bad("the workbook is no zip file");
    QByteArray data;
    if (unzLocateFile(zip, member, 1) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) {
        unzClose(zip);
        bad(QStringLiteral("no %1 in the workbook").arg(QLatin1String(member)));
    }
    char chunk[16384];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0) data.append(chunk, n);
    const bool whole = n == 0 && unzCloseCurrentFile(zip) == UNZ_OK;  // checks the CRC
    unzClose(zip);
    if (!whole) bad(QStringLiteral("%1 does not unzip").arg(QLatin1String(member)));
    return data;
}

// A cell as the sheet stores it: a number, or a text with the format's "_xHHHH_" escapes read.
struct Cell {
    bool number = false;
    double value = 0;
    QString text;
};

QString unescaped(const QString& stored) {
    const auto isHex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    };
    QString text;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        bool escape = i + 6 < stored.size() && stored.mid(i, 2) == u"_x" && stored[i + 6] == u'_';
        for (qsizetype k = i + 2; escape && k < i + 6; ++k) escape = isHex(stored[k]);
        if (escape) {
            text += QChar(stored.mid(i + 2, 4).toUShort(nullptr, 16));
            i += 6;
        } else {
            text += stored[i];
        }
    }
    return text;
}

// A date as a sheet's number: days since 30 December 1899, as the 1900 date system counts them
// (with its 29 February 1900, so dates before March 1900 count from the 31st), the time a
// fraction of the day.
double sheetSerial(const QDateTime& at) {
    const QDate day = at.date();
    const QDate origin = day < QDate(1900, 3, 1) ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    return double(origin.daysTo(day)) + at.time().msecsSinceStartOfDay() / 86400000.0;
}

// What a cell can carry of a text: XML 1.0 has no other control characters than tab, line feed
// and carriage return, no U+FFFE, U+FFFF or half surrogate pair; each such character reads as
// U+FFFD.
QString storable(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[++i];
        } else if (c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c < 0xD800) ||
                   (c >= 0xE000 && c <= 0xFFFD)) {
            out += QChar(c);
        } else {
            out += QChar(QChar::ReplacementCharacter);
        }
    }
    return out;
}

std::map<std::pair<int, int>, Cell> sheetCells(const QByteArray& xml) {
    std::map<std::pair<int, int>, Cell> cells;
    QXmlStreamReader in(xml);
    std::pair<int, int> at;
    Cell cell;
    while (!in.atEnd()) {
        in.readNext();
        if (!in.isStartElement()) continue;
        if (in.name() == u"c") {
            const QString ref = in.attributes().value(QStringLiteral("r")).toString();
            int column = 0;
            qsizetype i = 0;
            for (; i < ref.size() && ref[i].isUpper(); ++i)
                column = column * 26 + (ref[i].unicode() - 'A' + 1);
            at = {ref.mid(i).toInt() - 1, column - 1};
            cell = Cell{};
            const auto type = in.attributes().value(QStringLiteral("t"));
            cell.number = type.isEmpty() || type == u"n";
        } else if (in.name() == u"v" || in.name() == u"t") {
            const QString text = in.readElementText();
            if (cell.number)
                cell.value = text.toDouble();
            else
                cell.text += unescaped(text);
            cells[at] = cell;
        }
    }
    if (in.hasError()) bad("sheet XML: " + in.errorString());
    return cells;
}

void checkXlsx(db::Query& q, const QString& path) {
    const auto cells = sheetCells(unzipped(path, "xl/worksheets/sheet1.xml"));
    const auto cellAt = [&](int r, int c) {
        const auto it = cells.find({r, c});
        return it == cells.end() ? Cell{} : it->second;
    };
    for (int c = 0; c < q.fieldCount(); ++c)
        if (cellAt(0, c).text != storable(q.field(c).displayLabel()))
            bad(QStringLiteral("xlsx heading \"%1\" read as \"%2\"")
                    .arg(q.field(c).displayLabel(), cellAt(0, c).text));
    for (int r = 0; r < q.recordCount(); ++r) {
        q.moveTo(r);
        for (int c = 0; c < q.fieldCount(); ++c) {
            const db::Field f = q.field(c);
            const Cell got = cellAt(r + 1, c);
            switch (f.dataType()) {
                case db::FieldType::Float:
                    if (!got.number ||
                        std::abs(got.value - f.asFloat()) > 1e-15 * std::abs(f.asFloat()))
                        bad("xlsx number");
                    break;
                case db::FieldType::Integer: {
                    const bool exact = std::abs(f.asInteger()) < (qint64(1) << 53);
                    if (exact ? !got.number || got.value != double(f.asInteger())
                              : got.text != storable(f.displayText()))
                        bad("xlsx integer");
                    break;
                }
                case db::FieldType::DateTime:
                    if (f.isNull() ? !got.number || got.value != 0
                        : f.asDateTime().date().year() >= 1900
                            ? !got.number ||
                                  std::abs(got.value - sheetSerial(f.asDateTime())) > 1e-9
                            : got.number || got.text.isEmpty())
                        bad("xlsx date");
                    break;
                default:
                    if (got.number || got.text != storable(f.displayText()))
                        bad("xlsx text " + got.text);
            }
        }
    }
}

QVariant valueOf(fuzz::Input& in, int kind) {
    if (in.byte() < 40) return {};
    switch (kind) {
        case 0:
            return qlonglong(qint64(in.number(0xFFFFFFFF)) << (in.byte() % 32)) *
                   (in.byte() & 1 ? -1 : 1);
        case 1: {
            const double d = in.real(1e6);
            return std::isfinite(d) ? QVariant(d) : QVariant(1.5);
        }
        case 2:
            return QDate(1 + int(in.number(9999)), 1 + int(in.number(12)), 1 + int(in.number(28)));
        default:
            return in.text(200);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::startQt<QCoreApplication>(argc, argv);
    world = new World;
    const QString path = world->dir.filePath(QStringLiteral("erp.db"));
    const auto secrets = settings::DeploymentSettings::generate(path, QStringLiteral("FUZZ"));
    hostdb::createEmptyDatabaseFile(path, secrets, 1000);
    world->database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    world->database->setParams(
        {"SERVER NAME=" + path, "USER NAME=" + secrets.userName, "PASSWORD=" + secrets.password});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return -1;
    fuzz::Input in(data, size);
    const int columns = 1 + int(in.number(6)), rows = int(in.number(9));
    std::vector<int> kinds;
    for (int c = 0; c < columns; ++c) kinds.push_back(int(in.number(4)));
    db::Query q;
    for (int r = 0; r < std::max(rows, 1); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) {
            const QString name = QStringLiteral("v%1_%2").arg(r).arg(c);
            cells << QStringLiteral(":%1 c%2").arg(name).arg(c);
            q.setParam(name, valueOf(in, kinds[std::size_t(c)]));
        }
        q.editSql() << (r ? QStringLiteral("union all select ") : QStringLiteral("select ")) +
                           cells.join(u", ") + QStringLiteral(" from dual");
    }
    if (rows == 0) q.editSql() << QStringLiteral("where 1 = 0");
    try {
        q.open();
    } catch (const db::DatabaseError&) {
        return 0;  // the database refused the values (Oracle's rules), nothing to export
    }
    for (int c = 0; c < columns; ++c) q.setDisplayLabel(c, in.text(40));

    // In memory where the system has it: each file is synced to its disk before it is put in place.
    static const QString scratch = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                       ? QStringLiteral("/dev/shm/fuzz_exports-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/fuzz_exports-XXXXXX");
    QTemporaryDir out(scratch);
    if (!out.isValid()) bad(QStringLiteral("no scratch folder"));
    const QString csvPath = out.filePath(QStringLiteral("rows.csv"));
    {
        io::AtomicFile file(csvPath);
        dataexport::writeQueryCsv(q, file);
        file.commit();
    }
    checkCsv(q, csvPath);

    const QString xlsxPath = out.filePath(QStringLiteral("rows.xlsx"));
    try {
        dataexport::writeQueryXlsx(q, xlsxPath);
    } catch (const std::exception& e) {
        const QStringList left =
            QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (left != QStringList{QStringLiteral("rows.csv")})
            bad(QStringLiteral("a refused workbook left files: ") + left.join(u' '));
        // Only what the format cannot hold may be refused.
        if (!QByteArray(e.what()).contains("limit")) bad(QString::fromUtf8(e.what()));
        return 0;
    }
    checkXlsx(q, xlsxPath);
    return 0;
}

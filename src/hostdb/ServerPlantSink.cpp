/*
 * Gathers planted rows per table as PostgreSQL COPY text in memory, then loads each table with
 * COPY FROM STDIN. table() lowercases the Oracle name into the server's schema.table and keeps one
 * Table per name, in the order the names were first asked for. Each run() adds one tab-separated,
 * newline-ended line whose values come from appendCopyText. finish() sends each buffer in 1 MiB
 * pieces and throws at the first table the server refuses.
 */
#include "ServerPlantSink.h"

#include <QDate>
#include <QDateTime>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/db/DatabaseError.h"
#include "platform/db/postgres/PgHandles.h"

namespace hostdb {

namespace {

using db::postgres::Result;

// Puts the caller's context before libpq's last error on this connection, trimmed of its trailing
// newline, and throws; it never returns.
[[noreturn]] void failWith(PGconn* connection, const QString& what) {
    throw db::DatabaseError(QStringLiteral("%1: %2").arg(
        what, QString::fromUtf8(PQerrorMessage(connection)).trimmed()));
}

// Escapes the four bytes that COPY's text format treats as special and copies every other byte
// unchanged, including the bytes of multi-byte UTF-8 characters: a value holding a, TAB, b is
// written as a, backslash, t, b.
void appendEscaped(QByteArray& line, const QByteArray& utf8) {
    for (char c : utf8) {
        switch (c) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += c;
        }
    }
}

}  // namespace

class ServerPlantSink::Table : public PlantTable {
public:
    explicit Table(QByteArray name) : name_(std::move(name)) {}

    // COPY without a column list fills every column by position, so values must come in the
    // table's column order and in its full count.
    void run(std::initializer_list<QVariant> row) override {
        bool first = true;
        for (const QVariant& v : row) {
            if (!first) rows_ += '\t';
            first = false;
            appendCopyText(rows_, v);
        }
        rows_ += '\n';
    }

    const QByteArray& name() const { return name_; }

    void load(PGconn* connection) {
        const QByteArray copy = "COPY " + name_ + " FROM STDIN";
        Result start(PQexec(connection, copy.constData()));
        if (PQresultStatus(start.get()) != PGRES_COPY_IN)
            failWith(connection, QStringLiteral("cannot load %1").arg(QString::fromLatin1(name_)));
        // 1 << 20 bytes is 1 MiB, so a 2.5 MiB buffer goes out as 1 MiB, 1 MiB and 0.5 MiB. An
        // empty buffer sends nothing and the COPY is still ended.
        constexpr qsizetype kChunk = 1 << 20;
        for (qsizetype at = 0; at < rows_.size(); at += kChunk) {
            const int size = int(std::min(kChunk, rows_.size() - at));
            if (PQputCopyData(connection, rows_.constData() + at, size) != 1)
                failWith(connection,
                         QStringLiteral("cannot load %1").arg(QString::fromLatin1(name_)));
        }
        if (PQputCopyEnd(connection, nullptr) != 1)
            failWith(connection, QStringLiteral("cannot load %1").arg(QString::fromLatin1(name_)));
        // Reads every pending result until PQgetResult gives null, even after one has failed, so
        // the connection is idle again before the error is thrown.
        bool failed = false;
        while (Result done{PQgetResult(connection)})
            failed |= PQresultStatus(done.get()) != PGRES_COMMAND_OK;
        if (failed)
            failWith(connection, QStringLiteral("cannot load %1").arg(QString::fromLatin1(name_)));
        // Cleared only after a successful load; after a throw the rows stay in the buffer.
        rows_ = QByteArray();
    }

private:
    QByteArray name_;
    QByteArray rows_;
};

ServerPlantSink::ServerPlantSink(PGconn* connection, QStringList erpUsers)
    : connection_(connection), users_(std::move(erpUsers)) {}

ServerPlantSink::~ServerPlantSink() = default;

PlantTable& ServerPlantSink::table(const char* oracleName) {
    // "KORVA_PEC.LOTE_ABATE" becomes "korva_pec.lote_abate", the server's schema-qualified table.
    // A linear search means a repeated name, in any case, reaches the same Table and the same
    // buffer.
    const QByteArray name = QByteArray(oracleName).toLower();
    for (const auto& t : tables_)
        if (t->name() == name) return *t;
    return *tables_.emplace_back(std::make_unique<Table>(name));
}

void ServerPlantSink::finish() {
    // Stops at the first table that throws, and the tables after it are not loaded.
    for (const auto& t : tables_) t->load(connection_);
}

void ServerPlantSink::appendCopyText(QByteArray& line, const QVariant& value) {
    if (value.isNull()) {
        line += "\\N";
        return;
    }
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            line += value.toByteArray();
            break;
        case QMetaType::Bool:
            line += value.toBool() ? "1" : "0";
            break;
        case QMetaType::Double: {
            // The shortest text that reads back as the same double: the generator's 1234.56 is the
            // server's exact 1234.56, and both databases give the same double back.
            const double v = value.toDouble();
            // NaN and infinities have no numeric form, so they raise the same overflow message the
            // ERP expects.
            if (!std::isfinite(v))
                throw db::DatabaseError(QStringLiteral("ORA-01426: numeric overflow"));
            std::array<char, 32> text{};
            const auto end = std::to_chars(text.data(), text.data() + text.size(), v).ptr;
            line.append(text.data(), end - text.data());
            break;
        }
        case QMetaType::QDate:
            line += value.toDate().toString(u"yyyy-MM-dd").toLatin1() + " 00:00:00";
            break;
        case QMetaType::QDateTime:
            line += value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss").toLatin1();
            break;
        case QMetaType::QByteArray:
            // COPY text reads two backslashes as one, so the server gets \x and the hex digits,
            // which is bytea's hex input: the bytes 01 AB arrive as \x01ab.
            line += "\\\\x" + value.toByteArray().toHex();
            break;
        default:
            appendEscaped(line, value.toString().toUtf8());
    }
}

}  // namespace hostdb

/*
 * Free functions that each run one statement on the "Data_Base" connection and turn its first row
 * into a value. They return the server time, the current company with its name and logo, the
 * database user, and a general single-field lookup. The statement texts come from
 * HostStatements.h. decodeLogo and variantToText are pure helpers that the lookups use for
 * conversion.
 */
#include "ServerLookups.h"

#include <QRegularExpression>
#include <QtEndian>

#include "HostStatements.h"
#include "platform/app/ModuleFormats.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

namespace session {

double GetDataHoraServidor() {
    db::Query q(QStringLiteral("Data_Base"));
    q.editSql() << QString::fromLatin1(host::kServerDateTime);
    q.open();
    // The server timestamp is converted to the module's day number before the query is closed.
    const double value = app::toDayNumber(q.fieldByName(QStringLiteral("Data")).asDateTime());
    q.close();
    return value;
}

QVariant GetEmpresaAtual() {
    db::Query q(QStringLiteral("Data_Base"));
    q.editSql() << QString::fromLatin1(host::kCurrentCompany);
    q.open();
    return QVariant(qint32(q.fieldByName(QStringLiteral("EMPRESA")).asInteger()));
}

QString GetNomeEmpresa(double codigo) {
    // A code of zero or below means all companies, and no query is run.
    if (codigo <= 0) return QStringLiteral("<Todas>");
    db::Query q(QStringLiteral("Data_Base"));
    q.editSql() << QString::fromLatin1(host::kCompanyName);
    q.setParamFloat(QStringLiteral("empresa"), codigo);
    q.open();
    // When no row is found, the name is empty rather than an error.
    QString name = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("NOME")).asString();
    // Every letter in capitals, accented ones too ("FRIGORÍFICO", not "FRIGORíFICO").
    return name.toUpper();
}

std::optional<QImage> decodeLogo(const QByteArray& blob) {
    QByteArray image = blob;
    // A blob shorter than 8 bytes cannot carry the header and is tried as BMP as it stands.
    if (blob.size() >= 8) {
        const auto* p = reinterpret_cast<const uchar*>(blob.constData());
        // The header is accepted only when its fields read 1, 0x0100 and the count of bytes after
        // it. Example: a 1000-byte blob needs 992 in bytes 4 to 7, and then those 8 bytes are
        // dropped.
        const bool header = qFromLittleEndian<quint16>(p) == 1 &&
                            qFromLittleEndian<quint16>(p + 2) == 0x0100 &&
                            qFromLittleEndian<quint32>(p + 4) == quint32(blob.size() - 8);
        if (header) image = blob.mid(8);
    }
    QImage result;
    // Only BMP is tried; data that does not decode gives nullopt.
    if (!result.loadFromData(image, "BMP")) return std::nullopt;
    return result;
}

std::optional<QImage> GetLogotipoEmpresa() {
    // Any std::exception from the query or the decoding becomes no logo.
    try {
        db::Query q(QStringLiteral("Data_Base"));
        q.editSql() << QString::fromLatin1(host::kCompanyLogo[0])
                    << QString::fromLatin1(host::kCompanyLogo[1]);
        q.open();
        if (q.isEmpty()) return std::nullopt;
        const db::Field logo = q.fieldByName(QStringLiteral("LOGOTIPO"));
        if (logo.isNull()) return std::nullopt;
        return decodeLogo(logo.value().toByteArray());
    } catch (const std::exception&) {
        return std::nullopt;  // the report prints without a logo
    }
}

QString GetUsuarioBanco() {
    db::Query q(QStringLiteral("Data_Base"));
    q.editSql() << QString::fromLatin1(host::kDatabaseUser);
    q.open();
    return q.fieldByName(QStringLiteral("USER")).asString();
}

QString variantToText(const QVariant& value) {
    if (value.isNull()) return {};
    // Doubles, floats and dates go through ModuleFormats so the bound text follows the module's
    // number and date formats; other types use QVariant::toString.
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return app::ModuleFormats::instance().numberToText(value.toDouble());
        case QMetaType::QDate:
            return app::ModuleFormats::instance().dateToText(value.toDate());
        default:
            return value.toString();
    }
}

QVariant GetValorCampo(const QString& table, const QString& field, const QString& key,
                       const QString& extra, const QVariant& value) {
    // The names become part of the statement: only plain (dotted) names are taken.
    static const QRegularExpression plainName(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)*$"));
    // Example: "KORVA_FIS.EMPRESA" passes, while "EMPRESA E" fails on the space and throws
    // DatabaseError before any query is built.
    for (const QString* name : {&table, &field, &key})
        if (!plainName.match(*name).hasMatch())
            throw db::DatabaseError(QStringLiteral("Invalid name in lookup: %1").arg(*name));
    db::Query q(QStringLiteral("data_base"));
    q.editSql() << QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table +
                       QStringLiteral(" WHERE ") + key + QStringLiteral(" = :1");
    if (!extra.isEmpty()) q.editSql() << QStringLiteral("AND (") + extra + u')';
    // The value is always bound as text; a null value binds an empty string.
    q.setParamString(QStringLiteral("1"), variantToText(value));
    q.open();
    // No matching row gives a null QVariant; otherwise only the first column of the first row is
    // returned.
    if (q.isEmpty()) return {};
    return q.field(0).value();
}

}  // namespace session

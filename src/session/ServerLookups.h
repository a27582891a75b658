#pragma once

#include <QImage>
#include <QString>
#include <QVariant>
#include <optional>

namespace session {

// Small questions to the database server, one short-lived query each, nothing cached.
// A database failure propagates, except from GetLogotipoEmpresa, which never fails.

double GetDataHoraServidor();           // day-based date-time
QVariant GetEmpresaAtual();             // integer (a null company reads as 0)
QString GetNomeEmpresa(double codigo);  // upper-cased name; "<Todas>" for 0 or less
std::optional<QImage> GetLogotipoEmpresa();
QString GetUsuarioBanco();
// The first column of the first row of `table` whose `key` equals `value`, or null.
QVariant GetValorCampo(const QString& table, const QString& field, const QString& key,
                       const QString& extra, const QVariant& value);

// The variant-to-text rule used for lookup keys: numbers in their shortest decimal form under
// the module's number format (15.0 is "15").
QString variantToText(const QVariant& value);

// Reads a logo blob: an optional 8-byte header (count 1, type 0x0100, size of the rest), then a
// Windows bitmap. Null when the bytes hold no readable image.
std::optional<QImage> decodeLogo(const QByteArray& blob);

}  // namespace session

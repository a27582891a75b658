#include "Field.h"

#include <QLocale>

#include "../numeric/DecimalRounding.h"
#include "DatabaseError.h"
#include "Query.h"

namespace db {

QString Field::fieldName() const {
    return query_->column(index_).name;
}
FieldType Field::dataType() const {
    return query_->column(index_).type;
}
QString Field::displayLabel() const {
    return query_->displayLabel(index_);
}
void Field::setDisplayLabel(const QString& label) {
    const_cast<Query*>(query_)->setDisplayLabel(index_, label);
}

QVariant Field::value() const {
    return query_->valueAt(query_->recNo(), index_);
}
bool Field::isNull() const {
    return value().isNull();
}

double Field::asFloat() const {
    const QVariant v = value();
    if (v.isNull()) return 0.0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw DatabaseError(
                QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                    .arg(v.toString(), fieldName()));
        return d;
    }
    return v.toDouble();
}

qint64 Field::asInteger() const {
    const QVariant v = value();
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::Double) return qRound64(v.toDouble());
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 i = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw DatabaseError(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                                    .arg(v.toString(), fieldName()));
        return i;
    }
    return v.toLongLong();
}

QString Field::asString() const {
    const QVariant v = value();
    if (v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
            return QString::number(v.toDouble(), 'g', 15);
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                            : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
        default:
            return v.toString();
    }
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    throw DatabaseError(QStringLiteral("Field '%1' is not a date").arg(fieldName()));
}

QString Field::displayText() const {
    const QVariant v = value();
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return QLocale().toString(v.toDouble(), 'g', 15);
    return asString();
}

}  // namespace db

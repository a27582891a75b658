#include "ColumnValues.h"

#include <bit>

namespace db {

void ColumnValues::appendNull() {
    kinds_.push_back(Kind::Null);
    payload_.push_back(0);
}

void ColumnValues::appendInteger(qint64 v) {
    kinds_.push_back(Kind::Integer);
    payload_.push_back(std::bit_cast<std::uint64_t>(v));
}

void ColumnValues::appendDouble(double v) {
    kinds_.push_back(Kind::Double);
    payload_.push_back(std::bit_cast<std::uint64_t>(v));
}

std::uint32_t ColumnValues::textIndex(const QString& v) {
    if (textLookup_.isEmpty() && !texts_.empty()) {  // dropped by finish() or textsToDates()
        for (std::size_t t = 0; t < texts_.size(); ++t)
            textLookup_.insert(texts_[t], std::uint32_t(t));
    }
    const auto found = textLookup_.constFind(v);
    if (found != textLookup_.constEnd()) return *found;
    const auto index = std::uint32_t(texts_.size());
    texts_.push_back(v);
    textLookup_.insert(v, index);
    return index;
}

void ColumnValues::appendText(const QString& v) {
    const std::uint32_t index = textIndex(v);
    kinds_.push_back(Kind::Text);
    payload_.push_back(index);
}

void ColumnValues::appendDateTime(const QDateTime& v) {
    kinds_.push_back(Kind::DateTime);
    payload_.push_back(dates_.size());
    dates_.push_back(v);
}

void ColumnValues::append(const QVariant& v) {
    if (!v.isValid()) return appendNull();
    if (v.isNull()) {  // a null of some type keeps its type
        kinds_.push_back(Kind::Other);
        payload_.push_back(others_.size());
        others_.push_back(v);
        return;
    }
    switch (v.typeId()) {
        case QMetaType::LongLong:
            return appendInteger(v.toLongLong());
        case QMetaType::Double:
            return appendDouble(v.toDouble());
        case QMetaType::QString:
            return appendText(v.toString());
        case QMetaType::QDateTime:
            return appendDateTime(v.toDateTime());
        default:
            kinds_.push_back(Kind::Other);
            payload_.push_back(others_.size());
            others_.push_back(v);
    }
}

QVariant ColumnValues::value(std::size_t row) const {
    const std::uint64_t p = payload_[row];
    switch (kinds_[row]) {
        case Kind::Null:
            return {};
        case Kind::Integer:
            return qlonglong(std::bit_cast<qint64>(p));
        case Kind::Double:
            return std::bit_cast<double>(p);
        case Kind::Text:
            return texts_[p];
        case Kind::DateTime:
            return dates_[p];
        case Kind::Other:
            return others_[p];
    }
    return {};
}

void ColumnValues::integersToDoubles() {
    for (std::size_t r = 0; r < kinds_.size(); ++r) {
        if (kinds_[r] != Kind::Integer) continue;
        kinds_[r] = Kind::Double;
        payload_[r] = std::bit_cast<std::uint64_t>(double(std::bit_cast<qint64>(payload_[r])));
    }
}

void ColumnValues::textsToDates(
    const std::function<std::optional<QDateTime>(const QString&)>& toDate) {
    // Each distinct text is read once; its rows then point at its date, and a text no row holds
    // any more goes.
    std::vector<std::uint64_t> newIndex(texts_.size());
    std::vector<bool> isDate(texts_.size(), false);
    std::vector<QString> kept;
    for (std::size_t t = 0; t < texts_.size(); ++t) {
        if (std::optional<QDateTime> date = toDate(texts_[t])) {
            isDate[t] = true;
            newIndex[t] = dates_.size();
            dates_.push_back(*std::move(date));
        } else {
            newIndex[t] = kept.size();
            kept.push_back(std::move(texts_[t]));
        }
    }
    for (std::size_t r = 0; r < kinds_.size(); ++r) {
        if (kinds_[r] != Kind::Text) continue;
        if (isDate[payload_[r]]) kinds_[r] = Kind::DateTime;
        payload_[r] = newIndex[payload_[r]];
    }
    texts_ = std::move(kept);
    textLookup_ = {};
}

void ColumnValues::finish() {
    textLookup_ = {};
    kinds_.shrink_to_fit();
    payload_.shrink_to_fit();
    texts_.shrink_to_fit();
    dates_.shrink_to_fit();
    others_.shrink_to_fit();
}

}  // namespace db

#include "ColumnValues.h"

#include <algorithm>
#include <bit>

namespace db {

namespace {
// A payload fits the narrow form when it is the sign extension of its low 32 bits: small
// integers, indices, a double 0.
bool fitsNarrow(std::uint64_t p) {
    const auto v = std::bit_cast<qint64>(p);
    return v == qint64(std::int32_t(v));
}
}  // namespace

ColumnValues::Kind ColumnValues::kind(std::size_t row) const {
    if (!kinds_.empty()) return kinds_[row];
    return nulls_[row] ? Kind::Null : only_;
}

std::uint64_t ColumnValues::payload(std::size_t row) const {
    return wide_ ? widePayload_[row] : std::bit_cast<std::uint64_t>(qint64(narrowPayload_[row]));
}

void ColumnValues::widen() {
    widePayload_.reserve(narrowPayload_.size());
    for (const std::int32_t p : narrowPayload_)
        widePayload_.push_back(std::bit_cast<std::uint64_t>(qint64(p)));
    narrowPayload_ = {};
    wide_ = true;
}

void ColumnValues::setPayload(std::size_t row, std::uint64_t p) {
    if (!wide_ && !fitsNarrow(p)) widen();
    if (wide_)
        widePayload_[row] = p;
    else
        narrowPayload_[row] = std::int32_t(std::bit_cast<qint64>(p));
}

void ColumnValues::mixKinds() {
    kinds_.reserve(nulls_.size());
    for (std::size_t r = 0; r < nulls_.size(); ++r)
        kinds_.push_back(nulls_[r] ? Kind::Null : only_);
}

void ColumnValues::push(Kind k, std::uint64_t p) {
    if (k != Kind::Null && kinds_.empty()) {
        if (only_ == Kind::Null)
            only_ = k;
        else if (only_ != k)
            mixKinds();
    }
    if (!kinds_.empty()) kinds_.push_back(k);
    nulls_.push_back(k == Kind::Null);
    if (!wide_ && !fitsNarrow(p)) widen();
    if (wide_)
        widePayload_.push_back(p);
    else
        narrowPayload_.push_back(std::int32_t(std::bit_cast<qint64>(p)));
}

void ColumnValues::appendNull() {
    push(Kind::Null, 0);
}

void ColumnValues::appendInteger(qint64 v) {
    push(Kind::Integer, std::bit_cast<std::uint64_t>(v));
}

void ColumnValues::appendDouble(double v) {
    push(Kind::Double, std::bit_cast<std::uint64_t>(v));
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
    push(Kind::Text, textIndex(v));
}

void ColumnValues::appendDateTime(const QDateTime& v) {
    push(Kind::DateTime, dates_.size());
    dates_.push_back(v);
}

void ColumnValues::append(const QVariant& v) {
    if (!v.isValid()) return appendNull();
    if (v.isNull()) {  // a null of some type keeps its type
        push(Kind::Other, others_.size());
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
            push(Kind::Other, others_.size());
            others_.push_back(v);
    }
}

QVariant ColumnValues::value(std::size_t row) const {
    switch (kind(row)) {
        case Kind::Null:
            return {};
        case Kind::Integer:
            return qlonglong(std::bit_cast<qint64>(payload(row)));
        case Kind::Double:
            return std::bit_cast<double>(payload(row));
        case Kind::Text:
            return texts_[payload(row)];
        case Kind::DateTime:
            return dates_[payload(row)];
        case Kind::Other:
            return others_[payload(row)];
    }
    return {};
}

void ColumnValues::integersToDoubles() {
    if (kinds_.empty() && only_ != Kind::Integer) return;
    for (std::size_t r = 0; r < size(); ++r) {
        if (kind(r) != Kind::Integer) continue;
        const auto d = double(std::bit_cast<qint64>(payload(r)));
        setPayload(r, std::bit_cast<std::uint64_t>(d));
        if (!kinds_.empty()) kinds_[r] = Kind::Double;
    }
    if (kinds_.empty()) only_ = Kind::Double;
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
    const bool allDates = kept.empty();
    texts_ = std::move(kept);
    textLookup_ = {};
    if (kinds_.empty() && only_ != Kind::Text) return;
    if (kinds_.empty() && !allDates) mixKinds();  // some rows keep their text
    for (std::size_t r = 0; r < size(); ++r) {
        if (kind(r) != Kind::Text) continue;
        const std::uint64_t t = payload(r);
        setPayload(r, newIndex[t]);
        if (!kinds_.empty() && isDate[t]) kinds_[r] = Kind::DateTime;
    }
    if (kinds_.empty()) only_ = Kind::DateTime;
}

void ColumnValues::finish() {
    textLookup_ = {};
    kinds_.shrink_to_fit();
    nulls_.shrink_to_fit();
    narrowPayload_.shrink_to_fit();
    widePayload_.shrink_to_fit();
    texts_.shrink_to_fit();
    dates_.shrink_to_fit();
    others_.shrink_to_fit();
}

}  // namespace db

#include "XlsxWorkbook.h"

#include <xlsxwriter.h>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace xlsx {

namespace {

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// "_xHHHH_" in a text, which a spreadsheet reads as the character HHHH.
bool startsEscape(const QString& text, qsizetype i) {
    if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k)
        if (!isHexDigit(text[k])) return false;
    return true;
}

// Text as an xlsx cell carries it. A character XML 1.0 forbids (a control character other than
// tab, line feed and carriage return, U+FFFE, U+FFFF, half a surrogate pair) becomes U+FFFD, so
// the cell shows that something was there and keeps what follows (a NUL would end the library's C
// string). The library writes a carriage return as the format's escape "_x000D_"; a text that
// itself reads like such an escape gets its underscore escaped ("_x005F_"), so it stays as typed.
// The format reads a cell's text the same way whether it is shared or inline (both are escaped
// strings), so the inline strings of the constant-memory mode are escaped alike.
QByteArray xmlText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (startsEscape(text, i)) {
            out += QStringLiteral("_x005F_");  // the underscore, escaped
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[++i];
            continue;
        }
        const bool allowed = c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c < 0xD800) ||
                             (c >= 0xE000 && c <= 0xFFFD);
        out += allowed ? QChar(c) : QChar(QChar::ReplacementCharacter);
    }
    return out.toUtf8();
}

// Days an xlsx date can hold (its 1900 date system): 1 January 1900 to 31 December 9999.
bool fitsTheSheet(const QDate& date) {
    return date.isValid() && date.year() >= 1900 && date.year() <= 9999;
}

lxw_datetime toLibrary(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    return lxw_datetime{d.year(), d.month(),  d.day(),
                        t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

}  // namespace

Workbook::Workbook(const QString& target) : file_(target) {
    open();
}

Workbook::Workbook(io::AtomicFile& file) : file_(file) {
    open();
}

void Workbook::open() {
    // The library's scratch files go beside the temporary file: a stream's folder (/dev) is no
    // place for them.
    temporaryFolder_ = QFile::encodeName(QFileInfo(file_->temporaryPath()).absolutePath());
    lxw_workbook_options options{};
    options.tmpdir = temporaryFolder_.data();
    // Rows go to the scratch files as they are written, not into a table of every cell.
    options.constant_memory = LXW_TRUE;
    book_ = workbook_new_opt(QFile::encodeName(file_->temporaryPath()).constData(), &options);
    if (!book_) fail(QStringLiteral("the workbook cannot be created"));
}

Workbook::~Workbook() {
    if (book_) lxw_workbook_free(book_);  // unsaved: nothing reaches the target
}

void Workbook::fail(const QString& why) const {
    throw io::FileWriteError(("cannot write " + file_->target() + ": " + why).toStdString());
}

void Workbook::check(int libraryError) const {
    if (libraryError != LXW_NO_ERROR)
        fail(QString::fromUtf8(lxw_strerror(lxw_error(libraryError))));
}

Sheet Workbook::addSheet(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    lxw_worksheet* sheet =
        workbook_add_worksheet(book_, name.isEmpty() ? nullptr : utf8.constData());
    if (!sheet) fail(QStringLiteral("the worksheet \"%1\" cannot be added").arg(name));
    return Sheet(*this, sheets_.emplace_back(Sheet::Rows{sheet}));
}

lxw_format* Workbook::dateFormat() {
    if (!dateFormat_) {
        dateFormat_ = workbook_add_format(book_);
        if (!dateFormat_) fail(QStringLiteral("out of memory"));
        format_set_num_format(dateFormat_, "dd/mm/yyyy");
    }
    return dateFormat_;
}

lxw_format* Workbook::dateTimeFormat() {
    if (!dateTimeFormat_) {
        dateTimeFormat_ = workbook_add_format(book_);
        if (!dateTimeFormat_) fail(QStringLiteral("out of memory"));
        format_set_num_format(dateTimeFormat_, "dd/mm/yyyy hh:mm:ss");
    }
    return dateTimeFormat_;
}

void Workbook::save() {
    // workbook_close writes the file and frees the workbook, whatever it returns.
    const lxw_error closed = workbook_close(std::exchange(book_, nullptr));
    check(closed);
    file_.finish();
}

lxw_worksheet* Sheet::at(int row, int column) {
    // The library drops a cell of a row it has written out without a word.
    if (row < rows_->current)
        book_->fail(
            QStringLiteral("row %1, column %2 comes after row %3: rows are written in order")
                .arg(row + 1)
                .arg(column + 1)
                .arg(rows_->current + 1));
    rows_->current = row;
    return rows_->sheet;
}

void Sheet::writeNumber(int row, int column, double value) {
    if (!std::isfinite(value))
        book_->fail(QStringLiteral("the number in row %1, column %2 is not finite (an overflow)")
                        .arg(row + 1)
                        .arg(column + 1));
    book_->check(
        worksheet_write_number(at(row, column), lxw_row_t(row), lxw_col_t(column), value, nullptr));
}

void Sheet::writeText(int row, int column, const QString& text) {
    book_->check(worksheet_write_string(at(row, column), lxw_row_t(row), lxw_col_t(column),
                                        xmlText(text).constData(), nullptr));
}

void Sheet::writeDateTime(int row, int column, const QDateTime& value) {
    const bool midnight = value.time() == QTime(0, 0);
    if (!fitsTheSheet(value.date())) {
        // Before 1900 a sheet has no date: the text the date format would show.
        if (!value.isValid())
            book_->fail(QStringLiteral("the date in row %1, column %2 is not a valid date")
                            .arg(row + 1)
                            .arg(column + 1));
        writeText(row, column,
                  value.toString(midnight ? QStringLiteral("dd/MM/yyyy")
                                          : QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        return;
    }
    lxw_datetime dt = toLibrary(value);
    lxw_format* format = midnight ? book_->dateFormat() : book_->dateTimeFormat();
    book_->check(
        worksheet_write_datetime(at(row, column), lxw_row_t(row), lxw_col_t(column), &dt, format));
}

void Sheet::writeDate(int row, int column, const QDate& value) {
    writeDateTime(row, column, QDateTime(value, QTime(0, 0)));
}

void Sheet::setColumnWidth(int column, double width) {
    book_->check(
        worksheet_set_column(rows_->sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr));
}

}  // namespace xlsx

#include "XlsxWorkbook.h"

#include <xlsxwriter.h>
#include <QFile>
#include <QFileInfo>

namespace xlsx {

namespace {

lxw_datetime toLibrary(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    return lxw_datetime{d.year(), d.month(),  d.day(),
                        t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

}  // namespace

Workbook::Workbook(const QString& target) : file_(target) {
    temporaryFolder_ = QFile::encodeName(QFileInfo(file_.target()).absolutePath());
    lxw_workbook_options options{};
    options.tmpdir = temporaryFolder_.data();
    book_ = workbook_new_opt(QFile::encodeName(file_.temporaryPath()).constData(), &options);
    if (!book_) fail(QStringLiteral("the workbook cannot be created"));
}

Workbook::~Workbook() {
    if (book_) lxw_workbook_free(book_);  // unsaved: nothing reaches the target
}

void Workbook::fail(const QString& why) const {
    throw io::FileWriteError(("cannot write " + file_.target() + ": " + why).toStdString());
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
    return Sheet(*this, sheet);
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
    file_.commit();
}

void Sheet::writeNumber(int row, int column, double value) {
    book_->check(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), value, nullptr));
}

void Sheet::writeText(int row, int column, const QString& text) {
    book_->check(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column),
                                        text.toUtf8().constData(), nullptr));
}

void Sheet::writeDateTime(int row, int column, const QDateTime& value) {
    lxw_datetime dt = toLibrary(value);
    lxw_format* format =
        value.time() == QTime(0, 0) ? book_->dateFormat() : book_->dateTimeFormat();
    book_->check(worksheet_write_datetime(sheet_, lxw_row_t(row), lxw_col_t(column), &dt, format));
}

void Sheet::writeDate(int row, int column, const QDate& value) {
    writeDateTime(row, column, QDateTime(value, QTime(0, 0)));
}

void Sheet::setColumnWidth(int column, double width) {
    book_->check(
        worksheet_set_column(sheet_, lxw_col_t(column), lxw_col_t(column), width, nullptr));
}

}  // namespace xlsx

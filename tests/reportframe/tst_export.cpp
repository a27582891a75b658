// Report export: the xlsx file read back by an independent reader, the automation export through
// a recording spreadsheet application, the PDF file, and the export dialog.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <limits>
#include <map>

#include "platform/app/ModuleApplication.h"
#include "platform/app/ModuleFormats.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/xlsx/XlsxWorkbook.h"
#include "report/LayoutLoader.h"
#include "report/Report.h"
#include "reportframe/Print_Form5.h"
#include "reportframe/RelatorioExportar.h"
#include "reportframe/SpreadsheetApplication.h"
#include "support/ErpFixture.h"
#include "support/ModalDriver.h"
#include "support/RecordingUi.h"
#include "support/XlsxReader.h"

using Cell = reportframe::SpreadsheetApplication::Cell;

namespace {

// One row of every kind and one of nulls; the second field carries a display label of its own.
const char* kRows =
    "select 'Açougue São João' \"Descrição\", 1234.5 \"Peso\", 42 \"Cabeças\", '2024-03-10 "
    "00:00:00' \"Data Abate\", "
    "'2024-03-10 14:30:00' \"Pesagem\", '00123' \"Código\" from dual "
    "union all select null, null, null, null, null, null from dual";

// Question asked after a successful exportar_excel2; the answer decides whether the new
// spreadsheet is opened, so most xlsx tests set answerYes to false. The embedded "\r\n" is
// compared exactly.
const QString kCompleted =
    QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");
// Shown with the Information icon when exportar_excel2 cannot write, e.g. a missing folder or a
// closed query; no completion question follows.
const QString kXlsxFailed = QStringLiteral(
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou "
    "OpenOffice.");
// Asked with the Warning icon by the automation and PDF exports when the target already exists;
// exportar_excel2 replaces the file without asking it.
const QString kOverwrite =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
// Success message of the automation and PDF exports; exportar_excel2 asks kCompleted instead and
// shows no message.
const QString kExported = QStringLiteral("Relatório exportado com sucesso");
// Shown by the export dialog for an empty or blank path, for both formats, before any question or
// file is written.
const QString kNoPath =
    QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");

// Hour and minute default to zero, so at(2024, 3, 10) is midnight, which is how date-only values
// come back from the reader.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// What the automation export did to the spreadsheet applications it started.
struct SpreadsheetLog {
    // Only newWorkbook, saveAs and quit are logged here, in call order; cells and widths are kept
    // in the maps below.
    QStringList calls;
    // Keyed by (row, column) as exportar_excel passes them: header in row 1, data from row 2,
    // columns from 1.
    std::map<std::pair<int, int>, Cell> cells;
    // Holds only the columns whose width was set; columnWidth answers 8.43 for the rest, so a
    // column that never widens is absent.
    std::map<int, double> widths;
    // The export writes no row 0, so the default of 0 never fails; 3 fails on the row of nulls
    // after the header and first row are written.
    int failAtRow = 0;  // setCell on this row throws
    bool failOnSave = false;
};

// A spreadsheet application that writes no file; every effect lands in a log owned by the test, so
// the log must outlive each instance the factory makes.
class RecordingSpreadsheet : public reportframe::SpreadsheetApplication {
public:
    explicit RecordingSpreadsheet(SpreadsheetLog& log) : log_(log) {}
    void newWorkbook() override { log_.calls << "newWorkbook"; }
    // The width rule compares text lengths against this value, so the 8.43 default decides which
    // columns are widened.
    double columnWidth(int column) const override {
        const auto it = log_.widths.find(column);
        return it == log_.widths.end() ? 8.43 : it->second;
    }
    void setColumnWidth(int column, double width) override { log_.widths[column] = width; }
    // Throws before recording, so no cell of the failing row reaches the log and the exception
    // leaves exportar_excel.
    void setCell(int row, int column, const Cell& value) override {
        if (row == log_.failAtRow) throw std::runtime_error("the application stopped answering");
        log_.cells[{row, column}] = value;
    }
    // Throws before logging, so a failed save leaves no "saveAs" entry, and the tests then check
    // that quit was not called either.
    void saveAs(const QString& path) override {
        if (log_.failOnSave) throw std::runtime_error("the file cannot be saved");
        log_.calls << "saveAs " + path;
    }
    void quit() override { log_.calls << "quit"; }

private:
    SpreadsheetLog& log_;
};

// A portrait layout with one detail band holding one label, enough for exportar_pdf to produce a
// PDF from the one-row pipeline.
const QByteArray kLayout = R"({"orientation": "portrait", "margins": [10, 10, 10, 10],
  "detail": {"height": 10, "components": [{"kind": "label", "text": "EXPORTADO", "left": 0, "top": 0, "width": 50, "height": 5}]}})";

// A pipeline of exactly one record whose fields are all invalid QVariants, so the detail band
// prints once with no data.
class OneRow : public report::DataPipeline {
public:
    int rowCount() const override { return 1; }
    QVariant value(int, const QString&) const override { return {}; }
};

// Returns an empty array when the file cannot be opened, so comparisons with "older" or "%PDF"
// fail instead of aborting.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Seeds a file with known content so a test can tell whether an export replaced it or left it
// alone.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

}  // namespace

// initTestCase runs once and init before every test function and every data row, so query_ and
// dir_ are fresh each time while the database and report_ are shared.
class TestExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Set before report_ copies the module formats below; a report built earlier would keep
        // the previous separators.
        app::ModuleFormats::instance().setNumberSeparators(u',', u'.');
        application_ = std::make_unique<app::ModuleApplication>();
        // The connection parameters come from the fixture's path and secrets, so nothing of the
        // kind is written in this file.
        database_ = std::make_unique<db::Database>("Data_Base");
        database_->setParams({"SERVER NAME=" + fixture_.path(),
                              "USER NAME=" + fixture_.secrets().userName,
                              "PASSWORD=" + fixture_.secrets().password});
        report_ =
            std::make_unique<report::Report>(report::loadLayout(kLayout), report::ReportEvents{});
        // oneRow_ is declared before report_, so it is destroyed after the report that points to
        // it.
        report_->setPipeline(&oneRow_);
        report_->setFormats(app::ModuleFormats::instance().formats());  // as the module does
    }
    // Destroys in reverse order of creation: the report, then the database, then the application.
    void cleanupTestCase() {
        report_.reset();
        database_.reset();
        application_.reset();
    }
    void init() {
        // A new query each time, because exports leave it at eof and one test closes it.
        query_ = std::make_unique<db::Query>();
        query_->editSql() << kRows;
        query_->open();
        // Field 1 is "Peso"; the exports must use this display label as the header, so the
        // expected header reads "Peso (kg)".
        query_->setDisplayLabel(1, "Peso (kg)");
        // Replacing the unique_ptr removes the previous directory, so each test's directory
        // listings start empty.
        dir_ = std::make_unique<QTemporaryDir>();
    }

    // ---- xlsx file ----

    void xlsxHoldsTheRowsByFieldType() {
        testing::RecordingUi ui;
        // Declines the completion question, so no desktop application is asked to open the file.
        ui.answerYes = false;
        reportframe::TF_Print_Form5 w;
        const QString path = dir_->filePath("relatorio.xlsx");
        w.exportar_excel2(*query_, path);
        QCOMPARE(ui.messages, QStringList());
        QCOMPARE(ui.questions, QStringList{kCompleted});
        QCOMPARE(ui.questionTitles, QStringList{".:: Processo Concluído ::."});
        // Zero means each busy indicator raised during the export was lowered again.
        QCOMPARE(ui.busyDepth, 0);
        QVERIFY(ui.desktopOpened.isEmpty());
        // The export walks the query; afterwards it is at eof with recNo 1, which is the position
        // these checks fix.
        QVERIFY(query_->eof());
        QCOMPARE(query_->recNo(), 1);

        const testing::XlsxContents book = testing::readXlsx(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        // exportar_excel2 writes a data sheet named "Relatório" and a second, empty "Sheet2".
        QCOMPARE(book.sheets.size(), 2);
        QCOMPARE(book.sheets[0].name, QString("Relatório"));
        QCOMPARE(book.sheets[1].name, QString("Sheet2"));
        QCOMPARE(book.sheets[1].rows, QList<QVariantList>());
        // Header from display labels; a number with a fraction as double, an integer as qlonglong,
        // date-times as QDateTime, and "00123" kept as text with its zeros. In the null row, null
        // texts are empty cells, while null numbers and dates are written as 0.
        const QList<QVariantList> expected{
            {QString("Descrição"), QString("Peso (kg)"), QString("Cabeças"), QString("Data Abate"),
             QString("Pesagem"), QString("Código")},
            {QString("Açougue São João"), 1234.5, qlonglong(42), at(2024, 3, 10),
             at(2024, 3, 10, 14, 30), QString("00123")},
            {QVariant(), qlonglong(0), qlonglong(0), qlonglong(0), qlonglong(0), QVariant()},
        };
        QCOMPARE(book.sheets[0].rows, expected);
        // Each kind as its own type, not only an equal value.
        QCOMPARE(book.sheets[0].rows[1][1].typeId(), QMetaType::Double);
        QCOMPARE(book.sheets[0].rows[1][2].typeId(), QMetaType::LongLong);
        QCOMPARE(book.sheets[0].rows[1][3].typeId(), QMetaType::QDateTime);
        QCOMPARE(book.sheets[0].rows[1][5].typeId(), QMetaType::QString);
    }

    void xlsxOfAnEmptyQueryHasTheHeaderOnly() {
        testing::RecordingUi ui;
        ui.answerYes = false;
        db::Query empty;
        // "where 1 = 0" yields no rows but still defines the columns, so only the header can be
        // written.
        empty.editSql() << "select 1 \"Lote\", 'x' \"Espécie\" from dual where 1 = 0";
        empty.open();
        reportframe::TF_Print_Form5 w;
        const QString path = dir_->filePath("vazio.xlsx");
        w.exportar_excel2(empty, path);
        const testing::XlsxContents book = testing::readXlsx(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheets.size(), 2);
        // Even with no rows the header row is written and both sheets exist; the automation export
        // of an empty query writes no header at all.
        QCOMPARE(book.sheets[0].rows, (QList<QVariantList>{{QString("Lote"), QString("Espécie")}}));
    }

    void xlsxReplacesAnExistingFileWithoutAsking() {
        testing::RecordingUi ui;
        ui.answerYes = false;
        const QString path = dir_->filePath("existente.xlsx");
        // "older" is not an xlsx file, so a readable book afterwards proves it was replaced.
        writeFile(path, "older");
        reportframe::TF_Print_Form5 w;
        w.exportar_excel2(*query_, path);
        QCOMPARE(ui.questions, QStringList{kCompleted});  // the completion question only
        const testing::XlsxContents book = testing::readXlsx(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        // Header plus the data row and the row of nulls.
        QCOMPARE(book.sheets[0].rows.size(), 3);
    }

    void xlsxFailureIsReportedAndWritesNothing_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("openQuery");
        // A relative path under a folder that does not exist inside the temporary directory.
        QTest::newRow("missing folder") << "sem/pasta/relatorio.xlsx" << true;
        QTest::newRow("query not open") << "fechada.xlsx" << false;
    }

    void xlsxFailureIsReportedAndWritesNothing() {
        QFETCH(QString, path);
        QFETCH(bool, openQuery);
        testing::RecordingUi ui;
        // The next init opens a new query, so closing this one does not affect later tests.
        if (!openQuery) query_->close();
        reportframe::TF_Print_Form5 w;
        w.exportar_excel2(*query_, dir_->filePath(path));
        QCOMPARE(ui.messages, QStringList{kXlsxFailed});
        QCOMPARE(ui.icons, QList<ui::Icon>{ui::Icon::Information});
        QVERIFY(ui.questions.isEmpty());
        QCOMPARE(ui.busyDepth, 0);
        // QDir::Hidden also lists dot-files, so a hidden partial file left by the failed write
        // would show here.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The window's exports follow the rule of every writer: a link is written through and stays,
    // a device is written to (a full one fails) and never replaced by a file.
    void exportsFollowTheOutputRule_data() {
        // "automation" is exportar_excel with the default in-process application, since no factory
        // is set here.
        QTest::addColumn<QString>("exportKind");  // excel2, automation, pdf
        QTest::addColumn<bool>("toFullDevice");
        QTest::newRow("xlsx through a link") << "excel2" << false;
        QTest::newRow("automation through a link") << "automation" << false;
        QTest::newRow("pdf through a link") << "pdf" << false;
        QTest::newRow("xlsx to /dev/full") << "excel2" << true;
        QTest::newRow("pdf to /dev/full") << "pdf" << true;
    }

    void exportsFollowTheOutputRule() {
        QFETCH(QString, exportKind);
        QFETCH(bool, toFullDevice);
        testing::RecordingUi ui;
        // The automation and PDF exports must replace the existing link target, so they get Yes;
        // for excel2 Yes would only open the spreadsheet.
        ui.answerYes = exportKind != "excel2";  // replace, but do not open the spreadsheet
        const QString extension = exportKind == "pdf" ? ".pdf" : ".xlsx";
        const QString real = dir_->filePath("real" + extension);
        const QString link = dir_->filePath("link" + extension);
        writeFile(real, "older");
        // QFile::link makes a symbolic link here, so writing to link must reach real.
        QVERIFY(QFile::link(real, link));
        const QString target = toFullDevice ? QString("/dev/full") : link;
        reportframe::TF_Print_Form5 w;
        bool failed = false;
        // A full device may be reported either by an exception or by the kXlsxFailed message; the
        // check after the block accepts both.
        try {
            if (exportKind == "excel2") w.exportar_excel2(*query_, target);
            // A column count of 0 exports every column, as automationWritesCellsByTheirText shows
            // with all six.
            if (exportKind == "automation") w.exportar_excel(*query_, target, 0);
            if (exportKind == "pdf") w.exportar_pdf(*report_, target);
        } catch (const std::exception& e) {
            failed = true;
            QVERIFY2(
                QString::fromUtf8(e.what()).contains("cannot write /dev/full: the disk is full"),
                e.what());
        }
        // The device must still not be a regular file, i.e. the export wrote to it instead of
        // replacing it.
        QVERIFY(!QFileInfo("/dev/full").isFile());
        // The link must still be a link, i.e. the new content went through it into real.
        QVERIFY(QFileInfo(link).isSymLink());
        if (toFullDevice) {
            // Writing to the device leaves the link's target untouched.
            QCOMPARE(contents(real), QByteArray("older"));
            QVERIFY(failed || ui.messages == QStringList{kXlsxFailed});
        } else {
            QVERIFY(!failed);
            if (exportKind == "pdf") {
                QVERIFY(contents(real).startsWith("%PDF"));
            } else {
                const testing::XlsxContents book = testing::readXlsx(real);
                QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
            }
        }
        // No hidden ".*.partial" file may remain after either a success or a failure.
        QCOMPARE(QDir(dir_->path()).entryList({".*.partial"}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    void answeringYesOpensTheSpreadsheet_data() {
        QTest::addColumn<bool>("desktopOpens");
        QTest::addColumn<bool>("officeStarts");
        QTest::addColumn<int>("programs");
        QTest::addColumn<QStringList>("warnings");
        const QStringList none;
        // When the desktop opens the file, soffice is not started.
        QTest::newRow("desktop application") << true << true << 0 << none;
        // The desktop fails, so soffice is started with the path and no warning appears.
        QTest::newRow("LibreOffice") << false << true << 1 << none;
        // Both fail: soffice was still attempted once, and a warning titled ".:: Advertência ::."
        // follows.
        QTest::newRow("neither")
            << false << false << 1
            << QStringList{
                   "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                   "Verifique se algum destes softwares estão instalado!"};
    }

    void answeringYesOpensTheSpreadsheet() {
        QFETCH(bool, desktopOpens);
        QFETCH(bool, officeStarts);
        QFETCH(int, programs);
        QFETCH(QStringList, warnings);
        testing::RecordingUi ui;
        ui.desktopOpens = desktopOpens;
        ui.programStarts = officeStarts;
        reportframe::TF_Print_Form5 w;
        const QString path = dir_->filePath("abrir.xlsx");
        w.exportar_excel2(*query_, path);
        // The desktop opener is tried first in every row, with the exported path.
        QCOMPARE(ui.desktopOpened, QStringList{path});
        QCOMPARE(ui.programsStarted.size(), programs);
        if (programs) QCOMPARE(ui.programsStarted[0], (QStringList{"soffice", path}));
        QCOMPARE(ui.messages, warnings);
        QCOMPARE(ui.titles,
                 warnings.isEmpty() ? QStringList() : QStringList{".:: Advertência ::."});
    }

    // ---- automation ----

    void automationWritesCellsByTheirText() {
        testing::RecordingUi ui;
        SpreadsheetLog log;
        reportframe::TF_Print_Form5 w;
        // Each application the export creates records into the same log, which outlives the
        // window.
        w.setSpreadsheetApplication([&log] { return std::make_unique<RecordingSpreadsheet>(log); });
        const QString path = dir_->filePath("automacao.xlsx");
        w.exportar_excel(*query_, path, 0);
        // The application is told to create, save to the given path and quit, in that order.
        QCOMPARE(log.calls, (QStringList{"newWorkbook", "saveAs " + path, "quit"}));
        // Integers become doubles (42.0), the null row is written as empty texts rather than
        // skipped, and the date-time without a time of day becomes a QDate.
        const std::map<std::pair<int, int>, Cell> expected{
            {{1, 1}, QString("Descrição")},
            {{1, 2}, QString("Peso (kg)")},
            {{1, 3}, QString("Cabeças")},
            {{1, 4}, QString("Data Abate")},
            {{1, 5}, QString("Pesagem")},
            {{1, 6}, QString("Código")},
            {{2, 1}, QString("Açougue São João")},
            {{2, 2}, 1234.5},
            {{2, 3}, 42.0},
            {{2, 4}, QDate(2024, 3, 10)},              // a date-time at midnight is a date
            {{2, 5}, QString("10/03/2024 14:30:00")},  // one with a time of day is text
            {{2, 6}, 123.0},                           // a code of digits is a number
            {{3, 1}, QString()},
            {{3, 2}, QString()},
            {{3, 3}, QString()},
            {{3, 4}, QString()},
            {{3, 5}, QString()},
            {{3, 6}, QString()},
        };
        QVERIFY(log.cells == expected);
        // Label length + 3 where the label is wider than the column, value length + 10 likewise.
        const std::map<int, double> widths{{1, 26.0}, {2, 12.0}, {4, 13.0}, {5, 29.0}};
        // Column 1: "Descrição" (9) is wider than 8.43, giving 12, then the 16-character name
        // gives 26. Column 5: "Pesagem" fits, but the 19-character date-time text gives 29.
        // Columns 3 and 6 never widen, so they are absent.
        QVERIFY(log.widths == widths);
        // The file is new, so no overwrite question comes before the success message.
        QCOMPARE(ui.messages, QStringList{kExported});
        QCOMPARE(ui.busyDepth, 0);
        QVERIFY(ui.questions.isEmpty());
    }

    void automationExportsTheLeadingColumns() {
        testing::RecordingUi ui;
        SpreadsheetLog log;
        reportframe::TF_Print_Form5 w;
        w.setSpreadsheetApplication([&log] { return std::make_unique<RecordingSpreadsheet>(log); });
        w.exportar_excel(*query_, dir_->filePath("duas.xlsx"), 2);
        // With 2 columns: 3 rows (header, data, nulls) of 2 cells each is 6.
        QCOMPARE(int(log.cells.size()), 6);
        // Column 2 is written, and column 3 is not.
        QVERIFY(log.cells.count({2, 2}) && !log.cells.count({2, 3}));
    }

    void automationOfAnEmptyQueryWritesNoHeader() {
        testing::RecordingUi ui;
        SpreadsheetLog log;
        db::Query empty;
        empty.editSql() << "select 1 \"Lote\" from dual where 1 = 0";
        empty.open();
        reportframe::TF_Print_Form5 w;
        w.setSpreadsheetApplication([&log] { return std::make_unique<RecordingSpreadsheet>(log); });
        const QString path = dir_->filePath("vazio.xlsx");
        w.exportar_excel(empty, path, 0);
        // Unlike exportar_excel2, an empty query gets no header row here, yet the workbook is
        // still created, saved and closed.
        QVERIFY(log.cells.empty());
        QCOMPARE(log.calls, (QStringList{"newWorkbook", "saveAs " + path, "quit"}));
        QCOMPARE(ui.messages, QStringList{kExported});
    }

    void automationAsksBeforeReplacing_data() {
        QTest::addColumn<bool>("answerYes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }

    void automationAsksBeforeReplacing() {
        QFETCH(bool, answerYes);
        testing::RecordingUi ui;
        ui.answerYes = answerYes;
        SpreadsheetLog log;
        const QString path = dir_->filePath("existente.xlsx");
        writeFile(path, "older");
        reportframe::TF_Print_Form5 w;
        w.setSpreadsheetApplication([&log] { return std::make_unique<RecordingSpreadsheet>(log); });
        w.exportar_excel(*query_, path, 0);
        QCOMPARE(ui.questions, QStringList{kOverwrite});
        QCOMPARE(ui.questionIcons, QList<ui::Icon>{ui::Icon::Warning});
        // With No the application is never created, so the question comes before any spreadsheet
        // work.
        QCOMPARE(log.calls.isEmpty(), !answerYes);
        QCOMPARE(log.cells.empty(), !answerYes);
        QCOMPARE(ui.messages, answerYes ? QStringList{kExported} : QStringList());
        // Even with Yes the file keeps "older", because the recording saveAs writes nothing; only
        // the log shows the export ran.
        QCOMPARE(contents(path), QByteArray("older"));  // the recording application writes no file
    }

    void automationFailureRestoresTheCursorAndLeaves_data() {
        QTest::addColumn<int>("failAtRow");
        QTest::addColumn<bool>("failOnSave");
        // Row 3 is the row of nulls, so the header and the first data row were already written.
        QTest::newRow("while writing rows") << 3 << false;
        // failAtRow 0 matches no row, so every row is written and only saveAs throws.
        QTest::newRow("while saving") << 0 << true;
    }

    void automationFailureRestoresTheCursorAndLeaves() {
        QFETCH(int, failAtRow);
        QFETCH(bool, failOnSave);
        testing::RecordingUi ui;
        SpreadsheetLog log;
        log.failAtRow = failAtRow;
        log.failOnSave = failOnSave;
        reportframe::TF_Print_Form5 w;
        w.setSpreadsheetApplication([&log] { return std::make_unique<RecordingSpreadsheet>(log); });
        // The exception must leave exportar_excel; the checks below show it still lowered the busy
        // indicator, showed no success message and never called quit.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 w.exportar_excel(*query_, dir_->filePath("falha.xlsx"), 0));
        QCOMPARE(ui.busyDepth, 0);
        QVERIFY(ui.messages.isEmpty());
        QVERIFY(!log.calls.contains("quit"));
    }

    // Without a factory, exportar_excel uses its in-process application, which writes a real xlsx
    // file.
    void inProcessApplicationSavesAnXlsxFile() {
        testing::RecordingUi ui;
        reportframe::TF_Print_Form5 w;
        const QString path = dir_->filePath("aplicacao.xlsx");
        w.exportar_excel(*query_, path, 0);
        QCOMPARE(ui.messages, QStringList{kExported});
        const testing::XlsxContents book = testing::readXlsx(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        // One sheet here, against the two that exportar_excel2 writes.
        QCOMPARE(book.sheets.size(), 1);
        QCOMPARE(book.sheets[0].rows.size(), 2);  // the row of nulls is all empty cells
        // Whole numbers read back as qlonglong, although the application was given 42.0 and 123.0;
        // the date-time with a time of day stays text.
        const QVariantList expected{
            QString("Açougue São João"),    1234.5,        qlonglong(42), at(2024, 3, 10),
            QString("10/03/2024 14:30:00"), qlonglong(123)};
        QCOMPARE(book.sheets[0].rows[1], expected);
    }

    // The writer refuses what an xlsx file cannot hold as a number; the older file stays.
    void spreadsheetWriterRefusesNumbersThatAreNotFinite() {
        const QString path = dir_->filePath("infinito.xlsx");
        writeFile(path, "older");
        try {
            // Either writeNumber or save may throw; both lie inside the try block, and QFAIL is
            // reached only if neither does.
            xlsx::Workbook book(path);
            xlsx::Sheet sheet = book.addSheet();
            sheet.writeNumber(0, 0, 1.5);
            sheet.writeNumber(1, 2, std::numeric_limits<double>::infinity());
            book.save();
            QFAIL("an infinite number was written");
        } catch (const io::FileWriteError& e) {
            // The reported position is 1-based: index (1, 2) becomes "row 2, column 3".
            QVERIFY2(QString(e.what()).contains("row 2, column 3 is not finite"), e.what());
        }
        QCOMPARE(contents(path), QByteArray("older"));
        // No partial or second file is left beside the original.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"infinito.xlsx"});
    }

    // Rows reach the file as they are written (the library's constant-memory mode: texts inline,
    // no table of shared strings kept until the end), and read back as written.
    void spreadsheetWriterWritesRowByRow() {
        const QString path = dir_->filePath("linhas.xlsx");
        {
            xlsx::Workbook book(path);
            xlsx::Sheet sheet = book.addSheet(QStringLiteral("Dados"));
            // Set before any row is written, since rows are streamed to the file as they come.
            sheet.setColumnWidth(1, 20);
            sheet.writeText(0, 0, QStringLiteral("NOME"));
            sheet.writeText(0, 1, QStringLiteral("VALOR"));
            sheet.writeText(1, 0, QStringLiteral("Açougue"));
            sheet.writeNumber(1, 1, 12.5);
            // Row 2 is skipped, and row 3 is written column 1 before column 0: within a row the
            // order is free, only an earlier row is refused.
            sheet.writeNumber(3, 1, -7);  // a row left empty between
            sheet.writeDate(3, 0, QDate(2024, 3, 10));
            book.save();
        }
        const testing::XlsxContents book = testing::readXlsx(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheets[0].rows.size(), 4);
        QCOMPARE(book.sheets[0].rows[0], (QVariantList{QString("NOME"), QString("VALOR")}));
        QCOMPARE(book.sheets[0].rows[1], (QVariantList{QString("Açougue"), 12.5}));
        // The skipped row reads back as two empty cells.
        QCOMPARE(book.sheets[0].rows[2], (QVariantList{QVariant(), QVariant()}));
        // The date comes back as a midnight QDateTime and -7 as qlonglong.
        QCOMPARE(book.sheets[0].rows[3], (QVariantList{at(2024, 3, 10), qlonglong(-7)}));

        // Python's zipfile lists the package parts and prints the sheet XML, independently of the
        // writer and reader used above.
        QProcess parts;
        parts.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys, zipfile\n"
                                    "z = zipfile.ZipFile(sys.argv[1])\n"
                                    "print(' '.join(sorted(z.namelist())))\n"
                                    "print(z.read('xl/worksheets/sheet1.xml').decode())"),
                     path});
        // A 60 s limit, so a stuck interpreter fails the check instead of hanging the run.
        QVERIFY(parts.waitForFinished(60000));
        const QString listing = QString::fromUtf8(parts.readAllStandardOutput());
        QVERIFY2(!listing.contains("sharedStrings"), qPrintable(listing));
        // The text is stored inline in the sheet rather than as an index into a shared table.
        QVERIFY2(listing.contains("t=\"inlineStr\"><is><t>Açougue</t></is>"), qPrintable(listing));
    }

    // A cell of a row before the current one would be lost: it is refused, the older file stays.
    void spreadsheetWriterRefusesAnEarlierRow() {
        const QString path = dir_->filePath("ordem.xlsx");
        writeFile(path, "older");
        try {
            xlsx::Workbook book(path);
            xlsx::Sheet sheet = book.addSheet();
            // Row index 3 is reported as "row 4"; the text below at index (1, 2) becomes "row 2,
            // column 3".
            sheet.writeNumber(3, 0, 1);
            sheet.writeText(1, 2, QStringLiteral("tarde demais"));
            book.save();
            QFAIL("a cell of an earlier row was taken");
        } catch (const io::FileWriteError& e) {
            QVERIFY2(QString(e.what()).contains("row 2, column 3 comes after row 4"), e.what());
        }
        // The refused write leaves the original content and no extra file.
        QCOMPARE(contents(path), QByteArray("older"));
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"ordem.xlsx"});
    }

    // ---- PDF ----

    void pdfAsksBeforeReplacing_data() {
        QTest::addColumn<bool>("answerYes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }

    void pdfAsksBeforeReplacing() {
        QFETCH(bool, answerYes);
        testing::RecordingUi ui;
        ui.answerYes = answerYes;
        const QString path = dir_->filePath("relatorio.pdf");
        writeFile(path, "older");
        reportframe::TF_Print_Form5 w;
        w.exportar_pdf(*report_, path);
        QCOMPARE(ui.questions, QStringList{kOverwrite});
        // With No the older file stays; with Yes a PDF replaces it.
        QCOMPARE(contents(path).startsWith("%PDF"), answerYes);
        QCOMPARE(ui.messages, answerYes ? QStringList{kExported} : QStringList());
        // Exporting to PDF opens no print setup.
        QCOMPARE(ui.printSetups, 0);
    }

    void pdfOfANewFileAsksNothing() {
        testing::RecordingUi ui;
        const QString path = dir_->filePath("novo.pdf");
        reportframe::TF_Print_Form5 w;
        w.exportar_pdf(*report_, path);
        QVERIFY(ui.questions.isEmpty());
        QVERIFY(contents(path).startsWith("%PDF"));
        // report_ is shared, so its device stays PdfFile for the tests that follow.
        QCOMPARE(report_->device(), report::Device::PdfFile);
        QCOMPARE(ui.messages, QStringList{kExported});
    }

    void pdfFailureLeavesWithoutSuccess() {
        testing::RecordingUi ui;
        reportframe::TF_Print_Form5 w;
        // The missing folder makes the export throw; no success message is shown and the busy
        // indicator is back to zero.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 w.exportar_pdf(*report_, dir_->filePath("sem/pasta/x.pdf")));
        QVERIFY(ui.messages.isEmpty());
        QCOMPARE(ui.busyDepth, 0);
    }

    // ---- dialog ----

    void dialogReportsAFailedPdfExportAndStaysOpen() {
        testing::RecordingUi ui;
        reportframe::TF_RelatorioExportar dialog;
        // A PDF export needs only the report; Q_Registro is left unset.
        dialog.ppRelatorio = report_.get();
        dialog.show();
        dialog.cxComboFormaExportar()->setCurrentText("PDF");
        dialog.caminho()->setText(dir_->filePath("sem/pasta/relatorio"));
        dialog.B_Localiza()->click();
        QCOMPARE(ui.icons, QList<ui::Icon>{ui::Icon::Critical});  // the application's error display
        // The typed path had no extension; the error names the .pdf file the dialog tried to
        // write.
        QVERIFY2(ui.messages.value(0).contains("relatorio.pdf"), qPrintable(ui.messages.value(0)));
        QVERIFY(dialog.isVisible());
    }

    void dialogRefusesAMissingPath_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }

    void dialogRefusesAMissingPath() {
        QFETCH(QString, path);
        testing::RecordingUi ui;
        reportframe::TF_RelatorioExportar dialog;
        dialog.Q_Registro = query_.get();
        dialog.ppRelatorio = report_.get();
        dialog.show();
        // The window must be active, or the focus check below could never pass.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The same refusal is checked for both formats on the same dialog.
        for (const char* format : {"Excel", "PDF"}) {
            ui.messages.clear();
            dialog.cxComboFormaExportar()->setCurrentText(format);
            dialog.caminho()->setText(path);
            dialog.B_Localiza()->click();
            QCOMPARE(ui.messages, QStringList{kNoPath});
            // QTRY_VERIFY waits, because focus moves through queued events.
            QTRY_VERIFY(dialog.caminho()->hasFocus());
            QVERIFY(ui.questions.isEmpty());
        }
        QVERIFY(dialog.isVisible());
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // No file named with the blanks appears in the working directory either.
        QCOMPARE(QDir::current().entryList({"   *"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // An .xlsx ending in any case is replaced by .pdf, a missing one is added, an existing .pdf is
    // kept, and any other extension gets .pdf appended.
    void dialogPdfNameEndsInPdf_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "relatorio"
                                      << "relatorio.pdf";
        QTest::newRow("save dialog's xlsx") << "relatorio.xlsx"
                                            << "relatorio.pdf";
        QTest::newRow("xlsx in capitals") << "relatorio.XLSX"
                                          << "relatorio.pdf";
        QTest::newRow("already pdf") << "relatorio.pdf"
                                     << "relatorio.pdf";
        QTest::newRow("other extension") << "relatorio.txt"
                                         << "relatorio.txt.pdf";
    }

    void dialogPdfNameEndsInPdf() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        testing::RecordingUi ui;
        reportframe::TF_RelatorioExportar dialog;
        dialog.ppRelatorio = report_.get();
        dialog.show();
        dialog.cxComboFormaExportar()->setCurrentText("PDF");
        dialog.caminho()->setText(dir_->filePath(typed));
        dialog.B_Localiza()->click();
        // Exactly one file is written, under the expected name.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
        QVERIFY(contents(dir_->filePath(written)).startsWith("%PDF"));
        QCOMPARE(ui.messages, QStringList{kExported});
        QVERIFY(dialog.isVisible());
    }

    void dialogTakesTheSaveDialogsChoice_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("expected");
        QTest::newRow("chosen") << "/tmp/escolhido.xlsx"
                                << "/tmp/escolhido.xlsx";
        // An empty choice means the save dialog was cancelled, so the typed path must stay.
        QTest::newRow("cancelled") << ""
                                   << "/antes/relatorio";
    }

    void dialogTakesTheSaveDialogsChoice() {
        QFETCH(QString, choice);
        QFETCH(QString, expected);
        testing::RecordingUi ui;
        ui.saveDialogChoice = choice;
        reportframe::TF_RelatorioExportar dialog;
        dialog.show();
        dialog.cxComboFormaExportar()->setCurrentText(
            "PDF");  // the choice goes in for either format
        dialog.caminho()->setText("/antes/relatorio");
        // The save dialog starts from the current path text and always offers the xlsx suffix,
        // even with PDF chosen.
        dialog.b_arquivo()->click();
        QCOMPARE(ui.saveDialogs, QStringList{"/antes/relatorio"});
        QCOMPARE(ui.saveDialogSuffixes, QStringList{"xlsx"});
        QCOMPARE(dialog.caminho()->text(), expected);
    }

    void dialogExportsExcelAgainWithTheSameSheets() {
        testing::RecordingUi ui;
        ui.answerYes = false;
        reportframe::TF_RelatorioExportar dialog;
        dialog.Q_Registro = query_.get();
        // Chosen before show, to prove that showing resets the format to Excel.
        dialog.cxComboFormaExportar()->setCurrentText("PDF");
        dialog.show();
        QCOMPARE(dialog.cxComboFormaExportar()->currentText(),
                 QString("Excel"));  // showing selects Excel
        for (const char* name : {"primeira.xlsx", "segunda.xlsx"}) {
            dialog.caminho()->setText(dir_->filePath(name));
            dialog.B_Localiza()->click();
            QVERIFY(dialog.isVisible());
            const testing::XlsxContents book = testing::readXlsx(dir_->filePath(name));
            QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
            // A second export through the same dialog must not add another empty sheet.
            QCOMPARE(book.sheets.size(), 2);  // one empty sheet each time, not one more per export
            QCOMPARE(book.sheets[0].rows.size(), 3);
        }
        // One completion question for each export, both declined.
        QCOMPARE(ui.questions.size(), 2);
    }

    void exportarRelatorioShowsTheDialogModally() {
        testing::RecordingUi ui;
        reportframe::TF_Print_Form5 w;
        QPointer<reportframe::TF_RelatorioExportar> shown;
        QPointer<reportframe::TF_Print_Form5> engine;
        QStringList seen;
        // The callback runs while the dialog is modal; it reads its state, then closes it with
        // B_Sair so exportar_relatorio can return.
        testing::whenModal<reportframe::TF_RelatorioExportar>(
            [&](reportframe::TF_RelatorioExportar& dialog) {
                shown = &dialog;
                // The engine is the window the dialog exports through; it must exist but stay
                // hidden.
                engine = shown->engine();
                seen << shown->windowTitle() << shown->B_Localiza()->text()
                     << QString::number(shown->b_detalhe()->isHidden() &&
                                        shown->b_imprime()->isHidden())
                     << QString::number(shown->Q_Registro == query_.get() &&
                                        shown->ppRelatorio == report_.get())
                     << QString::number(shown->NumeroTotalColunas)
                     << QString::number(engine && !engine->isVisible());
                shown->B_Sair()->click();
            });
        // The 3 must arrive in the dialog's NumeroTotalColunas.
        w.exportar_relatorio(query_.get(), report_.get(), 3);
        QCOMPARE(seen, (QStringList{"Exportar", "&Salvar", "1", "1", "3", "1"}));
        // QPointer becomes null on deletion, and QTRY waits for it, so the dialog and its engine
        // are released after closing, not when the window is.
        QTRY_VERIFY(!shown && !engine);  // released with its engine
    }

private:
    // Declared first, so it exists before initTestCase reads its path and secrets and is destroyed
    // last.
    testing::ErpFixture fixture_;
    std::unique_ptr<app::ModuleApplication> application_;
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<db::Query> query_;
    std::unique_ptr<QTemporaryDir> dir_;
    // Declared before report_, so the pipeline outlives the report that refers to it.
    OneRow oneRow_;
    std::unique_ptr<report::Report> report_;
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"

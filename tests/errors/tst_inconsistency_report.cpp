// The accounting inconsistency window and report, the error window's accounting path, and the
// embedded ERP's accounting error, with the module synchronized on the host's connection.
#include <sqlite3.h>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "errors/Erro.h"
#include "errors/ProcessarContabilizacaoInconsistencia.h"
#include "module/ModuleLifecycle.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/ModuleFormats.h"
#include "platform/db/Query.h"
#include "reports/RDemonstrativoCompraV4.h"
#include "session/DataModuleLibrary.h"
#include "support/ErpFixture.h"
#include "support/ModalDriver.h"
#include "support/RecordingUi.h"

using errors::TF_ProcessarContabilizacaoInconsistencia;

namespace {

// Parameters are bound by name before the statement runs; with none given the SQL runs as written.
void exec(const QString& sql, const db::ParamValues& params = {}) {
    db::Query q;
    q.editSql() << sql;
    for (const auto& [name, value] : params) q.setParam(name, value);
    q.execSql();
}

int count(const QString& table) {
    db::Query q;
    // The table name is pasted straight into the SQL, so it can carry a schema prefix such as
    // korva_fis.
    q.editSql() << "select count(*) from " + table;
    q.open();
    return q.field(0).value().toInt();
}

// Words of 4 to 11 letters with accents, `length` characters in all: the description of a posting
// that failed, long enough to wrap.
QString description(int length) {
    // The words repeat in a cycle of fifteen, each joined by one blank.
    static const QStringList words{"Lançamento", "contábil",  "sem",   "conta",      "débito",
                                   "crédito",    "histórico", "não",   "encontrado", "para",
                                   "nota",       "fiscal",    "série", "único",      "período"};
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += (text.isEmpty() ? "" : " ") + words[i % words.size()];
    // The cut can fall inside a word: description(15) builds "Lançamento contábil" (19 characters)
    // and returns "Lançamento cont".
    text.truncate(length);
    return text;
}

// One inconsistency recorded as the ERP keeps them.
void record(int company, const QString& date, int key, const QString& kind, const QString& document,
            const QString& text) {
    exec(
        "insert into korva_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, "
        "especie, documento, descricao_erro) "
        "values (:e, :d, :c, :k, :doc, :t)",
        {{"e", company}, {"d", date}, {"c", key}, {"k", kind}, {"doc", document}, {"t", text}});
}

// One inconsistency the online posting of this session found and left pending.
void pending(const QString& kind, const QString& text) {
    // The session id comes from temp.sys_session; without a SESSION_ID row the select gives
    // nothing and no row is inserted.
    exec(
        "insert into korva_fis.inconsistencia_pendente (sessao, codigo_empresa, data, chave, "
        "especie, documento, descricao_erro) "
        "select value, 1, '2024-09-25 00:00:00', 77, :k, 'NF 1234', :t from temp.sys_session where "
        "key = 'SESSION_ID'",
        {{"k", kind}, {"t", text}});
}

// The text of one page, from the PDF, with every run of white space made one blank.
QString pdfText(const QString& path, int page = 0) {
    QProcess p;
    QStringList args;
    // Page 0 means the whole document; any other page is passed as both the first and the last
    // page, and "-" sends the text to standard output.
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    p.start("pdftotext", args << path << "-");
    p.waitForFinished();
    // Collapsing white space lets a description broken over several printed lines match as one
    // string.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

int pdfPages(const QString& path) {
    QProcess p;
    p.start("pdfinfo", {path});
    p.waitForFinished();
    const QRegularExpressionMatch m =
        QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(p.readAllStandardOutput()));
    // Returns -1 when no "Pages:" line shows up in the output, for example when pdfinfo cannot
    // run.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The lines of the description memo on a page, top to bottom.
QStringList memoLines(const report::Page& page) {
    std::vector<const report::PageItem*> lines;
    // The memo's lines are the text items whose left edge sits at the memo column's x position,
    // within 1e-6 mm.
    for (const report::PageItem& i : page.items)
        if (i.kind == report::PageItem::Kind::Text &&
            std::abs(i.rectMm.left() - (6.35 + 107.95)) < 1e-6)
            lines.push_back(&i);
    // The lines are ordered by their top edge, and stable_sort keeps items with the same top in
    // their page order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](auto* a, auto* b) { return a->rectMm.top() < b->rectMm.top(); });
    QStringList out;
    for (const report::PageItem* i : lines) out << i->text;
    out.removeAll("Descrição");  // the column caption
    return out;
}

// The print dialog, answered: the printer becomes a PDF file (this machine has no printer).
class PdfPrintingUi : public testing::RecordingUi {
public:
    explicit PdfPrintingUi(QString path) : path_(std::move(path)) {}
    // The printer is turned into a PDF file before RecordingUi gives the dialog's answer, so an
    // accepted dialog writes to `path_`.
    bool printSetup(QPrinter& printer, QWidget* parent) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path_);
        return RecordingUi::printSetup(printer, parent);
    }

private:
    QString path_;
};

// Notes every showing of the inconsistency window, with its rows and what the database holds
// then, and closes it.
class ShowingWatcher : public QObject {
public:
    // The filter is installed on the application, so it sees every object's events, including
    // windows made inside the code under test.
    ShowingWatcher() { qApp->installEventFilter(this); }
    ~ShowingWatcher() override { qApp->removeEventFilter(this); }

    int shown = 0;
    int rowsShown = -1;
    int recordedWhileShown = -1;
    bool modal = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window is recognised by its object name; the static_cast relies on that name
        // belonging to TF_ProcessarContabilizacaoInconsistencia.
        if (event->type() == QEvent::Show &&
            watched->objectName() == "F_ProcessarContabilizacaoInconsistencia") {
            auto* w = static_cast<TF_ProcessarContabilizacaoInconsistencia*>(watched);
            ++shown;
            rowsShown = w->cxGrid1()->model()->rowCount();
            // The count is taken while the window shows, to check that the pending rows were
            // already recorded in the table by then.
            recordedWhileShown = count("korva_fis.inconsistencia_contabilizacao");
            modal = w->isModal();
            // The click is queued so that it runs after the show has finished and the window's own
            // loop is running, which then closes it.
            QMetaObject::invokeMethod(
                w, [w] { w->B_Sair()->click(); }, Qt::QueuedConnection);
        }
        // Returning false lets the Show event go on, so the window shows normally.
        return false;
    }
};

}  // namespace

class TestInconsistencyReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Comma as the decimal point and dot as the group separator; cleanup puts these back after
        // footerCountsTheRows changes them.
        app::ModuleFormats::instance().setNumberSeparators(u',', u'.');
        host_ = fixture_.logon();
        module::loadModule();
        // The module opens its database through the host's own SQLite handle, so sqlite3_exec on
        // host_ and db::Query see the same tables and the same temp.sys_session.
        module::DBSync(
            [this] { return db::sqlite::SqliteConnection::adopt(host_->nativeHandle()); });
        exec(
            "insert into korva_fis.empresa (codigo_empresa, razao_social, codigo_pais) values (1, "
            "'Frigorífico Modelo Ltda', 55)");
        // Company 1 has to exist before it is selected; its name is the caption companyCaption
        // expects in capitals.
        session::DataModule_Library->SetEmpresa(1);
    }

    void cleanupTestCase() {
        // LibExit runs before unloadModule, so the module shuts down before it is unloaded.
        module::LibExit();
        module::unloadModule();
    }

    void cleanup() {
        // Both tables, the fixed clock and the company are reset after every test, because the
        // tests fill the tables and change the clock, the company and the separators.
        exec("delete korva_fis.inconsistencia_contabilizacao");
        exec("delete korva_fis.inconsistencia_pendente");
        exec("delete from temp.sys_session where key = 'CLOCK_FIXED'");
        session::DataModule_Library->SetEmpresa(1);
        app::ModuleFormats::instance().setNumberSeparators(u',', u'.');
    }

    // --- the window -----------------------------------------------------------------------------

    void gridShowsSixColumnsAndTheFirst250Characters() {
        const QString longText = description(300);
        record(1, "2024-09-25 00:00:00", 4711, "NFE", "NF 998877", longText);
        record(1, "2024-09-24 00:00:00", 12, "ACERTO", "AC 3", "Conta de débito inexistente");
        const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> w(
            new TF_ProcessarContabilizacaoInconsistencia);
        QCOMPARE(w->windowTitle(), QString("Inconsistências Contábeis"));
        QCOMPARE(w->B_Imprime()->text(), QString("&Imprime"));
        QCOMPARE(w->B_Imprime()->toolTip(), QString("Imprimir o relatório"));
        QAbstractItemModel* m = w->cxGrid1()->model();
        QCOMPARE(m->columnCount(), 6);
        const QStringList captions{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"};
        // Only the first five widths are fixed; the last column, Descrição, stretches to fill the
        // rest of the grid.
        const int widths[] = {76, 74, 69, 126, 146};
        for (int c = 0; c < 6; ++c)
            QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), captions[c]);
        for (int c = 0; c < 5; ++c) QCOMPARE(w->cxGrid1()->columnWidth(c), widths[c]);
        QCOMPARE(w->cxGrid1()->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
        QVERIFY(w->cxGrid1()->horizontalHeader()->stretchLastSection());
        QCOMPARE(m->rowCount(), 2);
        // By date: the older row first.
        QCOMPARE(m->index(0, 2).data().toInt(), 12);
        QCOMPARE(m->index(1, 0).data().toInt(), 1);
        QCOMPARE(m->index(1, 1).data().toString(), QString("25/09/2024"));
        QCOMPARE(m->index(1, 3).data().toString(), QString("NFE"));
        QCOMPARE(m->index(1, 4).data().toString(), QString("NF 998877"));
        // The grid shows only the first 250 of the 300 characters; the printed report shows them
        // all.
        QCOMPARE(m->index(1, 5).data().toString(), longText.left(250));
        QCOMPARE(m->index(1, 5).data().toString().size(), 250);
        QCOMPARE(w->footerTotal()->text(), QString("Total:2"));
    }

    void printedReportShowsTheWholeDescriptionWrapped() {
        const QString longText = description(300);
        record(1, "2024-09-25 00:00:00", 4711, "NFE", "NF 998877", longText);
        const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> w(
            new TF_ProcessarContabilizacaoInconsistencia);
        // The report's pages are laid out in memory, so the memo lines can be checked without
        // printing.
        const std::vector<report::Page> pages = w->Relatorio().pages();
        QCOMPARE(pages.size(), std::size_t(1));
        QCOMPARE(QSizeF(pages[0].widthMm, pages[0].heightMm), QSizeF(210, 297));  // A4 portrait
        const QStringList lines = memoLines(pages[0]);
        QVERIFY2(lines.size() >= 3, qPrintable(lines.join('|')));
        // Joining the lines with one blank gives back the whole text, so every break fell on a
        // blank and nothing was lost.
        QCOMPARE(lines.join(' '), longText);  // the whole text, broken at blanks
        for (const report::PageItem& i : pages[0].items)
            if (lines.contains(i.text)) QVERIFY(i.rectMm.right() <= 6.35 + 107.95 + 85.461 + 1e-9);
        // The same in the PDF file.
        QTemporaryDir dir;
        w->Relatorio().setFileName(dir.filePath("inconsistencias.pdf"));
        w->Relatorio().printToFile();
        // The PDF holds the whole description exactly once.
        QCOMPARE(pdfText(dir.filePath("inconsistencias.pdf")).count(longText), 1);
    }

    void companyCaption_data() {
        QTest::addColumn<int>("company");
        QTest::addColumn<QString>("caption");
        QTest::newRow("0 is every company") << 0 << "<Todas>";
        QTest::newRow("the company's name in capitals") << 1 << "FRIGORÍFICO MODELO LTDA";
    }

    void companyCaption() {
        QFETCH(int, company);
        QFETCH(QString, caption);
        // Company 0 stands for every company and gives "<Todas>"; any other code gives that
        // company's name in capitals.
        session::DataModule_Library->SetEmpresa(company);
        const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> w(
            new TF_ProcessarContabilizacaoInconsistencia);
        QCOMPARE(w->sEmpresaContabil(), caption);
        const QStringList header = w->Relatorio().pages().at(0).texts();
        // On the printed header the caption is the text that follows the "Empresa:" label.
        QCOMPARE(header.at(header.indexOf("Empresa:") + 1), caption);
    }

    void periodCaptionIsTheServerDateTwice() {
        // A CLOCK_FIXED row in temp.sys_session sets the date that the window reads as the
        // server's date.
        exec(
            "insert or replace into temp.sys_session values ('CLOCK_FIXED', '2024-09-25 "
            "23:59:59')");
        const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> w(
            new TF_ProcessarContabilizacaoInconsistencia);
        QCOMPARE(w->sPeriodoContabil(), QString("25/09/2024 a 25/09/2024"));
        const QStringList header = w->Relatorio().pages().at(0).texts();
        QCOMPARE(header.at(header.indexOf("Período:") + 1), QString("25/09/2024 a 25/09/2024"));
    }

    void footerCountsTheRows_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("footer");
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        // 1234 gets the group separator; 999 has too few digits for one.
        QTest::newRow("Brazil, 1234") << brazil << 1234 << "Total:1.234";
        QTest::newRow("Brazil, 999: no separator") << brazil << 999 << "Total:999";
        QTest::newRow("Brazil, none") << brazil << 0 << "Total:0";
        QTest::newRow("United States, 1234")
            << QLocale(QLocale::English, QLocale::UnitedStates) << 1234 << "Total:1,234";
    }

    void footerCountsTheRows() {
        QFETCH(QLocale, locale);
        QFETCH(int, rows);
        QFETCH(QString, footer);
        // The separators are taken from the locale: Brazil groups with a dot, the United States
        // with a comma.
        app::ModuleFormats::instance().setNumberSeparators(locale.decimalPoint().at(0),
                                                           locale.groupSeparator().at(0));
        const QByteArray fill =
            QString(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                "insert into korva_fis__inconsistencia_contabilizacao "
                "select 1, '2024-09-25 00:00:00', i, 'NFE', 'NF ' || i, 'sem conta' from n")
                .arg(rows)
                .toUtf8();
        // The CTE's first row, i = 1, is produced even when %1 is 0, so the fill is skipped for
        // zero rows to keep the table empty.
        if (rows > 0)
            QCOMPARE(
                sqlite3_exec(host_->nativeHandle(), fill.constData(), nullptr, nullptr, nullptr),
                SQLITE_OK);
        const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> w(
            new TF_ProcessarContabilizacaoInconsistencia);
        QCOMPARE(w->cxGrid1()->model()->rowCount(), rows);
        QCOMPARE(w->footerTotal()->text(), footer);
    }

    void printingAsksForThePrinterFirst_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("dialog accepted: printed") << true;
        QTest::newRow("dialog cancelled: nothing printed") << false;
    }

    // Several rows, one of them with a description longer than the rest of the first page.
    void printingAsksForThePrinterFirst() {
        QFETCH(bool, accept);
        QTemporaryDir dir;
        const QString path = dir.filePath("impresso.pdf");
        PdfPrintingUi ui(path);
        ui.acceptPrintDialog = accept;
        // For row i the date is day 10 + i % 20, the kind alternates NFE/ACERTO, and the
        // description has 40 + (i * 37) % 200 characters; i = 1 gives day 11, NFE, "NF 1001" and
        // 77 characters.
        for (int i = 1; i <= 40; ++i)
            record(1, QString("2024-09-%1 00:00:00").arg(10 + i % 20, 2, 10, QChar('0')), i,
                   i % 2 ? "NFE" : "ACERTO", QString("NF %1").arg(1000 + i),
                   description(40 + (i * 37) % 200));
        // Markers at both ends show where the 6000-character description starts and where it ends
        // in the PDF.
        const QString longest = "INICIODADESCRICAO " + description(6000) + " FIMDADESCRICAO";
        // Its date, the 30th, is later than any other row's, so it is printed last.
        record(1, "2024-09-30 00:00:00", 999, "NFE", "NF 999", longest);  // the last row
        exec(
            "insert or replace into temp.sys_session values ('CLOCK_FIXED', '2024-09-29 "
            "10:00:00')");
        const std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> w(
            new TF_ProcessarContabilizacaoInconsistencia);
        // The print dialog is asked for exactly once, and the file is written only when the dialog
        // is accepted.
        w->B_Imprime()->click();
        QCOMPARE(ui.printSetups, 1);
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.messages.join('\n')));
        QCOMPARE(QFile::exists(path), accept);
        if (!accept) return;
        // When INCONSISTENCY_REPORT_PDF is set, a copy of the printed file is kept at that path.
        if (const QString keep = qEnvironmentVariable("INCONSISTENCY_REPORT_PDF");
            !keep.isEmpty()) {
            QFile::remove(keep);
            QVERIFY(QFile::copy(path, keep));  // for a look at the pages
        }
        const int pages = pdfPages(path);
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        const QString first = pdfText(path, 1);
        QVERIFY(first.contains("Relação Inconsistências Contabilização"));
        QVERIFY(first.contains("Empresa: FRIGORÍFICO MODELO LTDA"));
        QVERIFY(first.contains("Período: 29/09/2024 a 29/09/2024"));
        QVERIFY(first.contains("Emissão:"));
        QVERIFY(first.contains("Pag.: 1"));
        // The last row's description starts on one page and ends on the next.
        const QString all = pdfText(path);
        // The end marker is on the last page and the start marker is not; the start is on one of
        // the two pages before it, since the description can cover three pages.
        QVERIFY(pdfText(path, pages).contains("FIMDADESCRICAO"));
        QVERIFY(!pdfText(path, pages).contains("INICIODADESCRICAO"));
        QVERIFY(pdfText(path, pages - 1).contains("INICIODADESCRICAO") ||
                pdfText(path, pages - 2).contains("INICIODADESCRICAO"));
        // The title is counted once per page, so it is printed at the top of every page.
        QCOMPARE(all.count("Relação Inconsistências Contabilização"), pages);
    }

    // --- the error window's accounting path -----------------------------------------------------

    void accountingError_data() {
        QTest::addColumn<int>("pendingRows");
        QTest::addColumn<int>("earlierRows");  // of an earlier posting, still in the table
        QTest::addColumn<bool>("windowFails");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("with rows: shown, then cleared") << 2 << 1 << false << 1 << QString();
        QTest::newRow("only earlier rows: shown, then cleared")
            << 0 << 1 << false << 1 << QString();
        QTest::newRow("without rows: nothing shown, cleared") << 0 << 0 << false << 0 << QString();
        // An unreadable fixed clock makes the window fail as it is built; the tables are still
        // cleared, and the failure is the one message shown.
        QTest::newRow("the window cannot be made: cleared, the failure shown")
            << 2 << 1 << true << 0 << "Field 'Data' is not a date";
    }

    void accountingError() {
        QFETCH(int, pendingRows);
        QFETCH(int, earlierRows);
        QFETCH(bool, windowFails);
        QFETCH(int, shown);
        QFETCH(QString, message);
        testing::RecordingUi ui;
        for (int i = 0; i < pendingRows; ++i) pending(i ? "ACERTO" : "NFE", description(280 + i));
        for (int i = 0; i < earlierRows; ++i)
            record(1, "2024-09-20 00:00:00", 5, "NFE", "NF 5", "antiga");
        if (windowFails)
            exec("insert or replace into temp.sys_session values ('CLOCK_FIXED', 'sem relógio')");
        // The error window's memo and technical message are saved to check that the accounting
        // path leaves them as they were.
        const QString memoBefore = errors::F_Erro->memoText();
        const QString technicalBefore = errors::F_Erro->sMensagemTecnica();
        ShowingWatcher watcher;
        // As a window's handler fails: through the application object to Translate.
        app::runHandler(nullptr, [] {
            throw std::runtime_error("ORA-20100: CTB_ONLINE: lançamento rejeitado");
        });
        QCOMPARE(watcher.shown, shown);
        if (shown) {
            // The window lists the pending rows together with the earlier ones, and all of them
            // were already in the recorded table when it showed.
            QCOMPARE(watcher.rowsShown, pendingRows + earlierRows);
            QCOMPARE(watcher.recordedWhileShown, pendingRows + earlierRows);
            QVERIFY(watcher.modal);
        }
        QCOMPARE(count("korva_fis.inconsistencia_contabilizacao"), 0);
        QCOMPARE(count("korva_fis.inconsistencia_pendente"), 0);
        QCOMPARE(ui.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        // The error window itself shows nothing and keeps its last error.
        QVERIFY(!errors::F_Erro->isVisible());
        QCOMPARE(errors::F_Erro->memoText(), memoBefore);
        QCOMPARE(errors::F_Erro->sMensagemTecnica(), technicalBefore);
        // Running the posted deferred deletes first lets the check find the window released.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!errors::F_ProcessarContabilizacaoInconsistencia);  // released
    }

    void markerInLowerCaseIsAnOrdinaryError() {
        testing::RecordingUi ui;
        pending("NFE", "sem conta");
        ShowingWatcher watcher;
        // The error window is shown with exec(), so the hook that closes it has to be set before
        // the handler fails.
        closeErrorWindowWhenShown();
        app::runHandler(nullptr, [] { throw std::runtime_error("ctb_online: minúsculas"); });
        // In lower case the marker is not recognised, so the message reaches the error window as
        // it was thrown.
        QCOMPARE(errors::F_Erro->sMensagemTecnica(), QString("ctb_online: minúsculas"));
        QCOMPARE(errors::F_Erro->memoText(),
                 QString("ctb_online: minúsculas"));  // no translation known
        QCOMPARE(watcher.shown, 0);
        QCOMPARE(count("korva_fis.inconsistencia_pendente"), 1);  // neither recorded nor cleared
        QCOMPARE(count("korva_fis.inconsistencia_contabilizacao"), 0);
    }

    void recordingFailureClearsNothing() {
        testing::RecordingUi ui;
        pending("NFE", "sem conta");
        // Renaming the table through the raw handle makes recording the pending rows fail.
        sqlite3_exec(host_->nativeHandle(),
                     "alter table korva_fis__inconsistencia_contabilizacao rename to fora", nullptr,
                     nullptr, nullptr);
        ShowingWatcher watcher;
        app::runHandler(nullptr, [] { throw std::runtime_error("CTB_ONLINE"); });
        // The name is put back before any check, so a failing check cannot leave the table renamed
        // for the later tests.
        sqlite3_exec(host_->nativeHandle(),
                     "alter table fora rename to korva_fis__inconsistencia_contabilizacao", nullptr,
                     nullptr, nullptr);
        QCOMPARE(watcher.shown, 0);
        // The failure is reported in one message naming the table, and the pending row stays.
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY2(ui.messages[0].contains("inconsistencia_contabilizacao", Qt::CaseInsensitive),
                 qPrintable(ui.messages[0]));
        QCOMPARE(count("korva_fis.inconsistencia_pendente"), 1);
    }

    // What the demo host does: the posting left inconsistencies pending, so the ERP refuses the
    // report window's company check with its accounting error; the window's handler fails, and
    // the inconsistencies are shown and cleared.
    void reportOpenedAfterAFailedPostingShowsTheInconsistencies() {
        testing::RecordingUi ui;
        // One production line and a user-company link give the report window's company check and
        // its production-line list something to read.
        exec(
            "insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, "
            "ativa, tipo_processo) "
            "values (1, 1, 'ABATE BOVINOS', 1, 'M')");
        exec("insert into korva.usuario_empresa (usuario, codigo_empresa) values (:u, 1)",
             {{"u", fixture_.secrets().userName}});
        pending("NFE", description(400));
        ShowingWatcher watcher;
        QPointer<reports::TF_RDemonstrativo_CompraV4> report =
            app::ModuleApplication::instance()->createWindow<reports::TF_RDemonstrativo_CompraV4>();
        // The first show fails with the accounting error because a row is pending, so the
        // inconsistency window shows once with that row.
        report->show();  // FormShow reads the production lines
        QCOMPARE(watcher.shown, 1);
        QCOMPARE(watcher.rowsShown, 1);
        QVERIFY(ui.messages.isEmpty());
        QCOMPARE(count("korva_fis.inconsistencia_pendente"), 0);
        QCOMPARE(count("korva_fis.inconsistencia_contabilizacao"), 0);
        // Cleared: the next showing reads the lines.
        report->hide();
        report->show();
        // With the pending row cleared, the second show loads the production line and no
        // inconsistency window shows.
        QCOMPARE(report->DBLookupComboBox1()->count(), 1);
        QCOMPARE(watcher.shown, 1);
        // The window was made with createWindow, so it is deleted through the QPointer before its
        // rows are removed.
        delete report.data();
        exec("delete korva.usuario_empresa");
        exec("delete korva_pcp.linha_producao");
    }

private:
    // Closes the error window once it runs modally (it is shown with exec()).
    static void closeErrorWindowWhenShown() {
        // SpeedButton1Click is the button that closes the error window once it runs modally.
        testing::whenModal<errors::TF_Erro>(
            [](errors::TF_Erro& shown) { shown.SpeedButton1Click(); });
    }

    testing::ErpFixture fixture_;
    // Declared after fixture_, so the host connection is destroyed before the fixture.
    std::unique_ptr<db::sqlite::SqliteConnection> host_;
};

QTEST_MAIN(TestInconsistencyReport)
#include "tst_inconsistency_report.moc"

// The window bases: the click guard of the report toolbar, Enter moving between fields, Esc,
// ordering a consult query by a column title, and the base's texts in the three languages.
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "controls/NumEdit.h"
#include "platform/app/LanguageDispatcher.h"
#include "platform/app/ModuleApplication.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "reportframe/Global_Form5.h"
#include "reportframe/Print_Form5.h"
#include "support/ErpFixture.h"
#include "support/RecordingUi.h"

namespace {

// A report window as the module's report windows are: Imprime runs the Visualiza handler.
class ReportWindow : public reportframe::TF_Print_Form5 {
public:
    // Each OnExit from the field appends "exit", so the tests can see where the field's exit falls
    // relative to the handler during a click. The widgets are created in the order field, next,
    // memo, which is the order Enter is expected to move focus between them.
    ReportWindow() {
        field = new controls::TNumEdit(this);
        field->setObjectName("NumEditFornecedor");
        field->setGeometry(10, 50, 80, 22);
        next = new QLineEdit(this);
        next->setGeometry(10, 80, 80, 22);
        memo = new QPlainTextEdit(this);
        memo->setGeometry(10, 110, 200, 40);
        connect(field, &controls::TNumEdit::OnExit, this, [this] { events << "exit"; });
        bindImprimeToVisualiza();
    }
    // The field may still have the focus when the window goes: its focus-out must not reach the
    // event list, gone by then.
    ~ReportWindow() override { disconnect(field, nullptr, this, nullptr); }
    // Records which toolbar button was the sender, then calls the test's hook. The hook runs while
    // the click guard is still engaged, so a test can click again from inside it or throw from it.
    void B_VisualizaClick(QObject* sender) override {
        events << (sender == B_Imprime() ? "handler:Imprime" : "handler:Visualiza");
        if (onHandler) onHandler();
    }
    controls::TNumEdit* field;
    QLineEdit* next;
    QPlainTextEdit* memo;
    QStringList events;
    // Both hooks start empty, so by default the handler only records and the show step does only
    // the base's work.
    std::function<void()> onHandler;
    std::function<void()> onShow;

protected:
    // The base show step runs first, so a throwing onShow stands for a failure raised after the
    // base has already done its part of showing.
    void FormShow(QObject* sender) override {
        TF_Print_Form5::FormShow(sender);
        if (onShow) onShow();
    }
};

// Focus only counts once the window is active, hence the wait before setFocus. QTRY_VERIFY polls
// because the focus change arrives through events. On failure the QVERIFY macros return from this
// helper only, and the calling test carries on.
void showAndFocus(QWidget& window, QWidget* focus) {
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());
}

}  // namespace

class TestFormBases : public QObject {
    Q_OBJECT

private slots:
    // A window whose show step fails shows the failure and closes: nothing half filled in stays
    // up behind the message. One that shows without failing stays.
    void aWindowWhoseShowFailsCloses_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("show fails") << true;
        QTest::newRow("show succeeds") << false;
    }
    // Runs once per data row. The "show fails" row expects the window hidden and exactly one
    // message; the "show succeeds" row expects it visible and no message.
    void aWindowWhoseShowFailsCloses() {
        QFETCH(bool, fails);
        testing::RecordingUi ui;
        ReportWindow window;
        if (fails)
            window.onShow = [] {
                throw std::runtime_error("CTB_ONLINE: inconsistências pendentes");
            };
        window.show();
        QCoreApplication::processEvents();  // the queued close, if any, runs
        QCOMPARE(window.isVisible(), !fails);
        QCOMPARE(ui.messages,
                 fails ? QStringList{"CTB_ONLINE: inconsistências pendentes"} : QStringList());
    }

    // QtTest calls this before any test slot, whatever the declaration order, so the first
    // data-driven test also runs with the application in place.
    void initTestCase() { application_ = std::make_unique<app::ModuleApplication>(); }
    void cleanupTestCase() { application_.reset(); }

    // Trace: the Visualiza click takes focus from the field ("exit"), and the handler runs. Inside
    // it, focus returns to the field, and the Imprime click is ignored by the guard, so no
    // "handler:Imprime" appears. That ignored click still takes the focus, which gives the second
    // "exit". When the handler returns, the guard is released silently.
    void clickWhileHandlerRunsIsIgnoredButTakesTheFocus() {
        testing::RecordingUi ui;
        ReportWindow w;
        showAndFocus(w, w.field);
        w.onHandler = [&] {
            w.onHandler = nullptr;
            w.field->setFocus();  // the user went back into the field while the report ran
            QTRY_VERIFY(w.field->hasFocus());
            w.B_Imprime()->click();
        };
        w.B_Visualiza()->click();
        QCOMPARE(w.events, (QStringList{"exit", "handler:Visualiza", "exit"}));
        QVERIFY(!w.BotaoClicado());
        QVERIFY(ui.messages.isEmpty());
        w.B_Imprime()->click();  // once the handler is over, the next click runs
        QCOMPARE(w.events.last(), QString("handler:Imprime"));
    }

    // The first call throws. Its text reaches the recorded message list, and the guard must still
    // be released, so the second click reaches the handler and calls becomes 2.
    void afterAFailingHandlerTheNextClickRuns() {
        testing::RecordingUi ui;
        ReportWindow w;
        int calls = 0;
        w.onHandler = [&] {
            if (++calls == 1) throw std::runtime_error("consulta falhou");
        };
        w.B_Visualiza()->click();
        QCOMPARE(ui.messages, QStringList{"consulta falhou"});
        QVERIFY(!w.BotaoClicado());
        w.B_Visualiza()->click();
        QCOMPARE(calls, 2);
    }

    // The window is never shown, so the click runs without any focus change and the only event is
    // the handler entry naming Imprime.
    void imprimeBoundToTheVisualizaHandlerIsTheSender() {
        ReportWindow w;
        w.B_Imprime()->click();
        QCOMPARE(w.events, QStringList{"handler:Imprime"});
    }

    // Enter must be consumed by the window: focus moves on, the field neither refuses the key nor
    // changes its text.
    void enterMovesToTheNextFieldAndNeverReachesIt() {
        ReportWindow w;
        showAndFocus(w, w.field);
        w.field->setText("12");
        QSignalSpy refused(w.field, &controls::TNumEdit::keyRefused);
        QTest::keyClick(w.field, Qt::Key_Return);
        QTRY_VERIFY(w.next->hasFocus());
        QCOMPARE(refused.count(), 0);
        QCOMPARE(w.field->text(), QString("12"));
    }

    // In a plain-text memo, Enter stays a line break and focus does not move.
    void enterInAMemoIsALineBreak() {
        ReportWindow w;
        showAndFocus(w, w.memo);
        QTest::keyClicks(w.memo, "a");
        QTest::keyClick(w.memo, Qt::Key_Return);
        QTest::keyClicks(w.memo, "b");
        QCOMPARE(w.memo->toPlainText(), QString("a\nb"));
        QVERIFY(w.memo->hasFocus());
    }

    // The grid is 2 rows by 3 columns. From (1,1), Enter goes to column 2, and a second Enter
    // wraps to column 0 on the same row 1 rather than moving down a row.
    void enterInTheLastGridColumnWrapsToTheFirst() {
        ReportWindow w;
        QStandardItemModel model(2, 3);
        auto* grid = new QTableView(&w);
        grid->setModel(&model);
        grid->setGeometry(220, 50, 200, 100);
        showAndFocus(w, grid);
        grid->setCurrentIndex(model.index(1, 1));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->currentIndex().column(), 2);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->currentIndex().column(), 0);
        QCOMPARE(grid->currentIndex().row(), 1);
    }

    // Esc is expected to go through the Sair button: its clicked signal fires exactly once, and
    // the window then hides.
    void escClosesASingleWindowThroughSair() {
        reportframe::TF_Single_Form5 w;
        auto* edit = new QLineEdit(&w);
        edit->move(10, 50);
        int sair = 0;
        connect(w.B_Sair(), &QToolButton::clicked, [&] { ++sair; });
        showAndFocus(w, edit);
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(sair, 1);
        QTRY_VERIFY(!w.isVisible());
    }

    // Trace: the first title click appends the WHERE and ORDER BY marker comments and an ORDER BY
    // on the quoted title, then opens the query. The test then adds a condition after the WHERE
    // marker. The next click keeps it and replaces only the ORDER BY line. A title containing
    // quotes has each quote doubled: Say "Hi" becomes "Say ""Hi""".
    void titleClickOrdersTheConsultQuery() {
        testing::ErpFixture fixture;
        db::Database database("Data_Base");
        database.setParams({"SERVER NAME=" + fixture.path(),
                            "USER NAME=" + fixture.secrets().userName,
                            "PASSWORD=" + fixture.secrets().password});
        reportframe::TF_Consult_Form5 w;
        db::Query q;
        q.editSql() << "select nome \"Nome\", codigo_entidade \"Código\" from korva_ven.entidade";
        w.CliqueTitulo(q, "Código");
        QCOMPARE(q.sql(),
                 (QStringList{
                     "select nome \"Nome\", codigo_entidade \"Código\" from korva_ven.entidade",
                     "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"Código\""}));
        QVERIFY(q.active());
        q.editSql().insert(2, "where 1 = 1");
        w.CliqueTitulo(q, "Nome");
        QCOMPARE(q.sql().mid(1), (QStringList{"/* Clausula WHERE */", "where 1 = 1",
                                              "/* Clausula ORDER BY */", "ORDER BY \"Nome\""}));
        q.setSql({"select nome \"Say \"\"Hi\"\"\" from korva_ven.entidade"});
        w.CliqueTitulo(q, "Say \"Hi\"");
        QCOMPARE(q.sql().last(), QString("ORDER BY \"Say \"\"Hi\"\"\""));
        QVERIFY(q.active());
    }

    // A language outside the known values falls back to the Portuguese texts, shown here with 7.
    void baseTextsFollowTheLanguage() {
        app::LanguageDispatcher dispatcher;
        reportframe::TF_Print_Form5 w;
        w.siLang_F_Print_Form5().follow(&dispatcher);
        dispatcher.setActiveLanguage(app::LanguageDispatcher::Spanish);
        QCOMPARE(w.windowTitle(), QString("Reporte"));
        QCOMPARE(w.B_Visualiza()->text(), QString("&Ver"));
        QCOMPARE(w.B_Sair()->toolTip(), QString("Cierre la ventana"));
        dispatcher.setActiveLanguage(app::LanguageDispatcher::English);
        QCOMPARE(w.B_Sair()->text(), QString("E&xit"));
        QCOMPARE(w.B_Imprime()->text(), QString("&Print"));
        dispatcher.setActiveLanguage(7);  // out of range: Portuguese
        QCOMPARE(w.B_Visualiza()->text(), QString("&Visualiza"));
    }

    // Portuguese expects the same two titles as English, and the Critical title is "Error" in all
    // three rows.
    void messageBoxTitlesFollowTheLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("information");
        QTest::newRow("Portuguese") << 1 << "Warning"
                                    << "Information";
        QTest::newRow("Spanish") << 2 << "Advertencia"
                                 << "Información";
        QTest::newRow("English") << 3 << "Warning"
                                 << "Information";
    }

    void messageBoxTitlesFollowTheLanguage() {
        QFETCH(int, language);
        QFETCH(QString, warning);
        QFETCH(QString, information);
        ui::setDialogLanguage(language);
        QCOMPARE(ui::dialogTitle(ui::Icon::Warning), warning);
        QCOMPARE(ui::dialogTitle(ui::Icon::Information), information);
        QCOMPARE(ui::dialogTitle(ui::Icon::Critical), QString("Error"));
        // Puts language 1 back so later tests do not inherit the row's language.
        ui::setDialogLanguage(1);
    }

    // Calls the handler directly without showing the window. The recording UI counts one trip
    // through the print setup dialog.
    void printerSetUpGoesThroughThePrintDialog() {
        testing::RecordingUi ui;
        reportframe::TF_Print_Form5 w;
        w.B_ConfiguraClick(&w);
        QCOMPARE(ui.printSetups, 1);
    }

private:
    // Lives for the whole run and is destroyed in cleanupTestCase, after the last test slot.
    std::unique_ptr<app::ModuleApplication> application_;
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFormBases)
#include "tst_formbases.moc"

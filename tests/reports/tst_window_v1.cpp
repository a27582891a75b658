// The first version's window on the hand-made plant: what it adds to the version-3 window (whose
// shared behaviour tst_window_v3 covers): the currency row by the installation's country, the
// currency search and label, and the currency reaching the query and the report.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "PurchaseFixtureV1.h"
#include "controls/NumEdit.h"
#include "controls/PesquisaGlobal5.h"
#include "module/ModuleLifecycle.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/ModuleFormats.h"
#include "platform/db/Query.h"
#include "reportframe/Preview.h"
#include "reports/RDemonstrativoCompra.h"
#include "reportviewer/ReportViewer.h"
#include "session/DataModuleLibrary.h"
#include "support/ModalDriver.h"
#include "support/ModuleSession.h"
#include "support/RecordingUi.h"

using reports::TF_RDemonstrativo_Compra;

using testing::whileModal;

class TestWindowV1 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testing::startModuleSession(fixture_, 2); }

    void cleanupTestCase() { testing::endModuleSession(); }

    void init() { ui_ = std::make_unique<testing::RecordingUi>(); }

    void cleanup() {
        delete window_.data();
        ui_.reset();
    }

    void currencyRowByCountry_data() {
        QTest::addColumn<QVariant>("country");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Brazil") << QVariant(55) << false;
        QTest::newRow("Uruguay") << QVariant(598) << true;
        QTest::newRow("empty code") << QVariant() << true;
    }

    void currencyRowByCountry() {
        QFETCH(QVariant, country);
        QFETCH(bool, shown);
        fixture_.setCountry(country, 2);  // the installation's own currency: the dollar
        openWindow();
        for (QWidget* w : std::initializer_list<QWidget*>{window_->Label10(), window_->NumEdit4(),
                                                          window_->b_moeda(), window_->Label9()})
            QCOMPARE(w->isVisible(), shown);
        // Shown, the currency row takes the period's place and the rows above move up.
        QCOMPARE(window_->DBLookupComboBox1()->y(), shown ? 46 : 70);
        QCOMPARE(window_->cxDateEdit1()->y(), shown ? 72 : 96);
        QCOMPARE(window_->NumEdit4()->geometry(),
                 shown ? QRect(128, 96, 70, 21) : QRect(387, 96, 70, 21));
        QCOMPARE(window_->b_moeda()->x(), shown ? 201 : 460);
        QCOMPARE(window_->Label9()->x(), shown ? 227 : 486);
        QCOMPARE(window_->Label10()->geometry().right() + 1, shown ? 123 : 382);
        // Hidden, the field still binds 0 (emptied, it reads 0 like the others): every currency,
        // the order without one counted in the installation's dollars.
        window_->NumEdit4()->setText("");
        window_->NumEdit1()->setText(" ");
        const QStringList texts = previewedTexts();
        QCOMPARE(window_->NumEdit4()->text(), QString("0"));
        QCOMPARE(window_->NumEdit1()->text(), QString("0"));
        QCOMPARE(window_->Q_Relatorio().param("MOEDA").toDouble(), 0.0);
        QCOMPARE(window_->Q_Relatorio().recordCount(), 4);
        QCOMPARE(texts.contains("Moeda"), shown);
        QCOMPARE(texts.contains("DÓLAR …") || texts.contains("DÓLAR AMERICANO"), shown);
    }

    void currencySearchAndLabel() {
        fixture_.setCountry(598);
        openWindow();
        whileModal<controls::TF_PesquisaGlobal5>([](controls::TF_PesquisaGlobal5& d) {
            d.Word_Search()->setText("PESO");
            d.B_Localiza()->click();
        });
        window_->b_moeda()->click();
        QCOMPARE(window_->NumEdit4()->Value(), 3.0);
        QCOMPARE(window_->Label9()->text(), QString("PESO URUGUAYO"));
        // No order is in pesos: nothing to list.
        previewedTexts();
        QCOMPARE(window_->Q_Relatorio().param("MOEDA").toDouble(), 3.0);
        QCOMPARE(window_->Q_Relatorio().recordCount(), 0);

        // Typed and left: the label follows; 0 is every currency again.
        for (auto [typed, label] :
             {std::pair{"2", "DÓLAR AMERICANO"}, std::pair{"9", ""}, std::pair{"0", "<Todas>"}}) {
            window_->NumEdit4()->setFocus();
            QTRY_VERIFY(window_->NumEdit4()->hasFocus());
            window_->NumEdit4()->selectAll();
            QTest::keyClicks(window_->NumEdit4(), typed);
            window_->NumEdit1()->setFocus();
            QTRY_COMPARE(window_->Label9()->text(), QString::fromUtf8(label));
        }
    }

    void captionsInTheThreeLanguages() {
        fixture_.setCountry(55);
        openWindow();
        QCOMPARE(window_->windowTitle(), QString("Demonstrativo de Compras"));
        auto& dispatcher = session::DataModule_Library->siLangDispatcher_Main();
        const auto captionOf = [this](const char* name) {
            return window_->findChild<QLabel*>(name)->text();
        };
        dispatcher.setActiveLanguage(2);  // Spanish
        QCOMPARE(captionOf("Label1"), QString("Línea de Producción"));
        QCOMPARE(captionOf("Label3"), QString("Ganadeiro"));
        QCOMPARE(captionOf("Label9"), QString("< Todo >"));
        dispatcher.setActiveLanguage(3);  // English
        QCOMPARE(captionOf("Label4"), QString("Country"));
        QCOMPARE(captionOf("Label10"), QString("Currency"));
        QCOMPARE(window_->windowTitle(), QString("Demonstrativo de Compras"));
        dispatcher.setActiveLanguage(1);
        QCOMPARE(captionOf("Label1"), QString("Linha de Produção"));
    }

private:
    void openWindow() {
        window_ = testing::openWindow<TF_RDemonstrativo_Compra>();
        window_->cxDateEdit1()->setDate(QDate(2024, 3, 10));
        window_->cxDateEdit2()->setDate(QDate(2024, 3, 11));
        QCOMPARE(window_->DBLookupComboBox1()->currentText(),
                 QString("ABATE POR QUILO"));  // the session's company first
    }

    // Previews the report and returns the texts of its first page.
    QStringList previewedTexts() {
        QStringList texts;
        whileModal<reportframe::TF_Preview>([&](reportframe::TF_Preview& p) {
            QTRY_VERIFY(p.ppViewer1()->pageCount() > 0);
            texts = p.ppViewer1()->currentPage()->texts();
        });
        window_->B_Visualiza()->click();
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_))
            QTest::qFail("the window never came back", __FILE__, __LINE__);
        return texts;
    }

    testing::PurchaseFixtureV1 fixture_;
    std::unique_ptr<testing::RecordingUi> ui_;
    QPointer<TF_RDemonstrativo_Compra> window_;
};

QTEST_MAIN(TestWindowV1)
#include "tst_window_v1.moc"

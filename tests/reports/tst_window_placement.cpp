// Every window of the module opens in the middle of a 1024x768 screen, whole: nothing below the
// screen's bottom or beyond its sides.
#include <QScreen>
#include <QTest>

#include "PurchaseFixture.h"
#include "controls/PesquisaGlobal.h"
#include "controls/PesquisaGlobal5.h"
#include "errors/Erro.h"
#include "errors/ProcessarContabilizacaoInconsistencia.h"
#include "reportframe/Preview.h"
#include "reportframe/RelatorioExportar.h"
#include "reports/RDemonstrativoCompra.h"
#include "reports/RDemonstrativoCompraV3.h"
#include "reports/RDemonstrativoCompraV4.h"
#include "support/ModuleSession.h"
#include "support/RecordingUi.h"

namespace {

// Each row carries a factory, not a window: the window is built through the module application's
// createWindow only when the test runs the row, after initTestCase has started the module session.
template <class W>
std::function<QWidget*()> maker() {
    return
        [] { return static_cast<QWidget*>(app::ModuleApplication::instance()->createWindow<W>()); };
}

}  // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Every centring figure below assumes this exact 1024x768 primary screen at the origin, so
        // the whole case stops here on any other screen.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
        // Starts the module session on the fixture before any window is made; cleanupTestCase ends
        // it.
        testing::startModuleSession(fixture_, 1);
    }

    void cleanupTestCase() { testing::endModuleSession(); }

    void windowOpensCentredAndWhole_data() {
        QTest::addColumn<std::function<QWidget*()>>("make");
        QTest::newRow("version 4") << maker<reports::TF_RDemonstrativo_CompraV4>();
        QTest::newRow("version 3") << maker<reports::TF_RDemonstrativo_CompraV3>();
        QTest::newRow("first version") << maker<reports::TF_RDemonstrativo_Compra>();
        QTest::newRow("inconsistencies")
            << maker<errors::TF_ProcessarContabilizacaoInconsistencia>();
        QTest::newRow("export") << maker<reportframe::TF_RelatorioExportar>();
        // The preview, error and both search windows are made with new rather than through
        // createWindow.
        QTest::newRow("preview") << std::function<QWidget*()>(
            [] { return static_cast<QWidget*>(new reportframe::TF_Preview); });
        QTest::newRow("error") << std::function<QWidget*()>(
            [] { return static_cast<QWidget*>(new errors::TF_Erro); });
        QTest::newRow("search") << std::function<QWidget*()>(
            [] { return static_cast<QWidget*>(new controls::TF_PesquisaGlobal5); });
        QTest::newRow("global search") << std::function<QWidget*()>(
            [] { return static_cast<QWidget*>(new controls::TF_PesquisaGlobal); });
    }

    void windowOpensCentredAndWhole() {
        QFETCH(std::function<QWidget*()>, make);
        testing::RecordingUi ui;
        // The unique_ptr deletes the window when the row ends, so each row measures its window
        // alone.
        const std::unique_ptr<QWidget> window(make());
        window->show();
        // The frame geometry is read only after the window is exposed, since it includes the
        // window system's frame.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The available geometry leaves out the room the system reserves on the screen, so a
        // window must fit inside that, not the full 1024x768.
        const QRect screen = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        QVERIFY2(screen.contains(frame),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 is not within the screen")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())));
        // Centred: the free room left and right (above and below) differs by a frame's width.
        const int horizontal = (frame.left() - screen.left()) - (screen.right() - frame.right());
        // For example, a frame from 112 to 911 on a screen from 0 to 1023 leaves 112 on each side:
        // 112 - 112 = 0.
        const int vertical = (frame.top() - screen.top()) - (screen.bottom() - frame.bottom());
        // Up to 4 pixels across and 40 down pass as centred.
        QVERIFY2(std::abs(horizontal) <= 4 && std::abs(vertical) <= 40,
                 qPrintable(QStringLiteral("off centre by %1 across and %2 down")
                                .arg(horizontal)
                                .arg(vertical)));
    }

private:
    testing::PurchaseFixture fixture_;
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"

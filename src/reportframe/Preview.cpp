#include "Preview.h"
#include "platform/app/ScreenPlacement.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/NumEdit.h"
#include "controls/ToolbarStrip.h"
#include "platform/app/ModuleApplication.h"
#include "report/Report.h"
#include "reportviewer/ReportPrinting.h"
#include "reportviewer/ReportViewer.h"

namespace reportframe {

namespace {
const QStringList kZoomItems = {"Largura da Página",
                                "Página Inteira",
                                "Tamanho Normal",
                                "10%",
                                "25%",
                                "50%",
                                "75%",
                                "100%",
                                "150%"};
}

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent) {
    app::ScreenPlacement::install(this);
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    resize(979, 692);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setFixedHeight(55);
    bSair_ = new QToolButton(toolbar);
    bSair_->setObjectName(QStringLiteral("B_Sair"));
    bSair_->setText(QStringLiteral("&Sair"));
    bSair_->setToolTip(QStringLiteral("Fechar a janela"));
    bSair_->setGeometry(0, 2, 65, 50);
    bImprime_ = new QToolButton(toolbar);
    bImprime_->setObjectName(QStringLiteral("B_Imprime"));
    bImprime_->setText(QStringLiteral("&Imprime"));
    bImprime_->setToolTip(QStringLiteral("Imprimir o relatório"));
    bImprime_->setGeometry(65, 2, 65, 50);
    bExportar_ = new QToolButton(toolbar);
    bExportar_->setObjectName(QStringLiteral("B_Exportar"));
    bExportar_->setText(QStringLiteral("E&xportar"));
    bExportar_->setToolTip(QStringLiteral("Exportar o relatório (planilha, PDF ou CSV)"));
    bExportar_->setGeometry(130, 2, 65, 50);
    bExportar_->hide();  // only for a report that can be exported
    for (QToolButton* b : {bSair_, bImprime_, bExportar_}) {
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(controls::ToolbarStrip::buttonStyle());
    }
    auto* paging = new QLabel(QStringLiteral("Paginação"), toolbar);
    paging->setGeometry(205, 2, 150, 14);
    paging->setStyleSheet(QStringLiteral("color: navy;"));
    auto pageButton = [&](const QString& name, const QString& text, const QString& hint, int x) {
        auto* b = new QToolButton(toolbar);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(x, 20, 25, 25);
        return b;
    };
    QToolButton* first = pageButton("SpeedButton3", "|<", "Primeira página", 205);
    QToolButton* prior = pageButton("SpeedButton4", "<", "Página anterior", 231);
    pageField_ = new controls::TNumEdit(toolbar);
    pageField_->setObjectName(QStringLiteral("NumEdit1"));
    pageField_->setToolTip(QStringLiteral("Ir para a página ..."));
    pageField_->setAlignmentMode(Qt::AlignCenter);
    pageField_->setDecimals(0);
    pageField_->setGeometry(258, 20, 40, 24);
    QFont bold = pageField_->font();
    bold.setBold(true);
    bold.setPointSize(10);
    pageField_->setFont(bold);
    pageField_->setValue(1);
    QToolButton* next = pageButton("SpeedButton5", ">", "Próxima página", 301);
    QToolButton* last = pageButton("SpeedButton6", ">|", "Última página", 327);
    auto* zoomLabel = new QLabel(QStringLiteral("Zoom"), toolbar);
    zoomLabel->setGeometry(365, 2, 130, 14);
    zoomLabel->setStyleSheet(QStringLiteral("color: navy;"));
    zoom_ = new QComboBox(toolbar);
    zoom_->setObjectName(QStringLiteral("AdrockComboBox1"));
    zoom_->setToolTip(QStringLiteral("Zoom"));
    zoom_->addItems(kZoomItems);
    // At least as wide as its longest item in this platform's font ("Largura da Página").
    zoom_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    zoom_->setGeometry(365, 20, std::max(124, zoom_->sizeHint().width()), 24);
    zoomLabel->setFixedWidth(zoom_->width());
    layout->addWidget(toolbar);

    viewer_ = new report::ReportViewer(this);
    viewer_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(viewer_, 1);
    auto* statusBar = new QWidget(this);
    statusBar->setFixedHeight(15);
    status_ = new QLabel(QStringLiteral("..."), statusBar);
    status_->setObjectName(QStringLiteral("L_Status"));
    status_->setGeometry(11, 0, 600, 15);
    status_->setStyleSheet(QStringLiteral("font-weight: bold; color: black;"));
    layout->addWidget(statusBar);

    auto run = [this](std::function<void()> fn) {
        return [this, fn] { app::runHandler(this, fn); };
    };
    connect(bSair_, &QToolButton::clicked, this, run([this] { close(); }));
    connect(bImprime_, &QToolButton::clicked, this, run([this] { B_ImprimeClick(); }));
    connect(bExportar_, &QToolButton::clicked, this, run([this] {
                if (exportReport_) exportReport_();
            }));
    connect(first, &QToolButton::clicked, this, run([this] { viewer_->firstPage(); }));
    connect(prior, &QToolButton::clicked, this, run([this] { viewer_->priorPage(); }));
    connect(next, &QToolButton::clicked, this, run([this] { viewer_->nextPage(); }));
    connect(last, &QToolButton::clicked, this, run([this] { viewer_->lastPage(); }));
    connect(zoom_, &QComboBox::currentIndexChanged, this, run([this] { AdrockComboBox1Change(); }));
    connect(viewer_, &report::ReportViewer::pageChanged, this,
            [this](int page) { pageField_->setValue(page); });
    connect(viewer_, &report::ReportViewer::statusChanged, status_, &QLabel::setText);
    connect(pageField_, &controls::TNumEdit::OnEnter, this, run([this] { NumEdit1Enter(); }));
    connect(pageField_, &controls::TNumEdit::OnExit, this, run([this] { NumEdit1Exit(); }));
    connect(pageField_, &controls::TNumEdit::OnKeyDown, this,
            [this](QKeyEvent* e) { NumEdit1KeyDown(e); });

    auto action = [&](const QString& caption, const QKeySequence& key, std::function<void()> fn) {
        auto* a = new QAction(caption, this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, run(std::move(fn)));
        addAction(a);
    };
    action(QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P),
           [this] { bImprime_->click(); });
    action(QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G), [this] {
        pageField_->setFocus();
        pageField_->selectAll();  // the number typed next replaces the page shown
    });
    action(QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z),
           [this] { zoom_->setFocus(); });
    action(QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape), [this] { bSair_->click(); });
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setTabOrder(pageField_, zoom_);
    // The text fields would take Ctrl+Z as undo and Ctrl+G for themselves; the window's menu keys
    // win.
    for (QLineEdit* field : findChildren<QLineEdit*>()) field->installEventFilter(this);
}

// The page field loses the focus while the dialog's base class takes the children down: its
// handlers must not reach this part of the window, gone by then.
TF_Preview::~TF_Preview() {
    pageField_->disconnect(this);
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeyCombination combination = key->keyCombination();
        if (combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Z) ||
            combination == QKeyCombination(Qt::ControlModifier, Qt::Key_G)) {
            event->ignore();  // not the field's: the shortcut map runs the menu entry
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Preview::Execute(const report::Report& report) {
    report_ = &report;
    viewer_->setReport(&report);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TF_Preview::show(const report::Report& report, QWidget* owner, QPrinter* printer,
                      std::function<void()> exportReport) {
    app::ModuleApplication* application = app::ModuleApplication::instance();
    QPointer<TF_Preview> preview =
        owner || !application ? new TF_Preview(owner) : application->createWindow<TF_Preview>();
    struct Release {
        QPointer<TF_Preview>& window;
        ~Release() { app::ModuleApplication::release(window); }
    } release{preview};
    preview->printer_ = printer;
    preview->exportReport_ = std::move(exportReport);
    preview->bExportar_->setVisible(bool(preview->exportReport_));
    preview->Execute(report);
}

void TF_Preview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    executed_ = false;
    {
        const QSignalBlocker quiet(zoom_);  // the viewer already starts at page width
        zoom_->setCurrentIndex(0);
    }
    pageField_->setFocus();
    // The field had the focus already. A failure of the report is shown, never thrown out of
    // the event.
    if (pageField_->hasFocus()) app::runHandler(this, [this] { NumEdit1Enter(); });
}

void TF_Preview::NumEdit1Enter() {
    if (executed_) return;
    executed_ = true;
    try {
        viewer_->generate();
    } catch (const report::GenerationCancelled&) {
        // Nothing to show: the window goes once its own loop runs.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void TF_Preview::NumEdit1Exit() {
    viewer_->gotoPage(QString::number(pageField_->Value(), 'f', 0).toInt());
}

void TF_Preview::NumEdit1KeyDown(QKeyEvent* e) {
    QScrollBar* v = viewer_->scrollBox()->verticalScrollBar();
    QScrollBar* h = viewer_->scrollBox()->horizontalScrollBar();
    const int inc = std::max(1, v->singleStep());
    const int bottom = v->maximum();  // range less the visible height
    const bool exactlyCtrl = e->modifiers() == Qt::ControlModifier;
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            app::runHandler(this, [this] { NumEdit1Exit(); });
            break;
        case Qt::Key_Down:
            v->setValue(v->value() + inc);
            break;
        case Qt::Key_Up:
            v->setValue(v->value() - inc);
            break;
        case Qt::Key_Right:
            h->setValue(h->value() + inc);
            break;
        case Qt::Key_Left:
            h->setValue(h->value() - inc);
            break;
        case Qt::Key_PageDown:
            if (v->value() >= bottom) {
                viewer_->nextPage();
                v->setValue(0);
            } else {
                v->setValue(v->value() + 10 * inc);
            }
            break;
        case Qt::Key_PageUp:
            if (v->value() <= 0) {
                viewer_->priorPage();
                v->setValue(v->maximum());
            } else {
                v->setValue(v->value() - 10 * inc);
            }
            break;
        case Qt::Key_Home:
            if (exactlyCtrl)
                viewer_->firstPage();
            else
                v->setValue(0);
            break;
        case Qt::Key_End:
            if (exactlyCtrl)
                viewer_->lastPage();
            else
                v->setValue(v->maximum());
            break;
        default:
            break;
    }
}

void TF_Preview::AdrockComboBox1Change() {
    using Zoom = report::ReportViewer::ZoomMode;
    const QString item = zoom_->currentText();
    if (item == u"Largura da Página")
        viewer_->setZoom(Zoom::PageWidth);
    else if (item == u"Página Inteira")
        viewer_->setZoom(Zoom::WholePage);
    else if (item == u"Tamanho Normal")
        viewer_->setZoom(Zoom::Percent, 100);
    else
        viewer_->setZoom(Zoom::Percent, QString(item).remove(u'%').toInt());
    pageField_->setFocus();
}

void TF_Preview::B_ImprimeClick() {
    if (!report_) return;
    try {
        if (printer_) {
            report::printAfterDialog(*report_, *printer_, this);
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        report::printAfterDialog(*report_, printer, this);
    } catch (const report::GenerationCancelled&) {
        // cancelled by the user: nothing was printed
    }
}

}  // namespace reportframe

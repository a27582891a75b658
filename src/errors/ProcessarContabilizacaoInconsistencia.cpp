/*
 * Builds the inconsistency window in one constructor. It sets up a toolbar with a print button,
 * the query over the recorded inconsistencies, a read-only grid with a footer showing the row
 * count, and a report pipeline that reads the same query. The query is opened once during
 * construction; each opening sets the column widths and the count again. FormCreate then works out
 * the company name and the period text, which the report's caption source reads when printing
 * starts. resizeEvent keeps the grid area just below the toolbar.
 */
#include "ProcessarContabilizacaoInconsistencia.h"

#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QResizeEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ToolbarStrip.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/ModuleFormats.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "report/DisplayFormat.h"
#include "reportviewer/ReportPrinting.h"
#include "session/ServerLookups.h"

namespace errors {

QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

namespace {

// This equals the toolbar strip's fixed height, so the body starts just below it.
constexpr int kToolbarHeight = 37;

struct GridColumn {
    const char* caption;
    const char* field;
    int width;  // pixels; 0: the rest
};
// The order here is the column order of both the model and the grid. The last column, with width
// 0, gets the remaining space because the last section is stretched.
constexpr GridColumn kColumns[] = {
    {"Empresa", "CODIGO_EMPRESA", 76},
    {"Data", "DATA", 74},
    {"Chave", "CHAVE", 69},
    {"Espécie", "ESPECIE", 126},
    {"Documento", "DOCUMENTO", 146},
    {"Descrição", "DESCRICAO", 0},
};

// Returns the server's current date as text in the module's date format.
QString serverDateText() {
    return app::ModuleFormats::instance().dateToText(
        app::fromDayNumber(session::GetDataHoraServidor()).date());
}

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(885, 560);

    // The divider is 8 pixels wide at x 66, so the print button starts right after it at 66 + 8 =
    // 74.
    toolbar()->addDivider(QStringLiteral("ToolButton1"), 66);
    bImprime_ = toolbar()->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                     QStringLiteral("Imprimir o relatório"), 74);
    // The click runs through the module's handler wrapper, the same way the dialogs run their
    // handlers.
    connect(bImprime_, &QToolButton::clicked, this,
            [this] { app::runHandler(bImprime_, [this] { B_ImprimeClick(bImprime_); }); });

    inconsistencias_ = new db::Query(QStringLiteral("Data_Base"), this);
    inconsistencias_->setObjectName(QStringLiteral("Q_Inconsistencia"));
    inconsistencias_->setSql(InconsistencyReport::statement());

    body_ = new QWidget(this);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    grid_ = new QTableView(body_);
    grid_->setObjectName(QStringLiteral("cxGrid1"));
    // The model is parented to the grid, so it is deleted along with the grid.
    model_ = new db::QueryModel(inconsistencias_, grid_);
    QList<db::QueryModel::Column> columns;
    for (const GridColumn& c : kColumns)
        columns.push_back({QString::fromUtf8(c.caption), QString::fromLatin1(c.field)});
    model_->setColumns(columns);
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    // One line per row in the designed 8 pt, so that a date fits its 74 pixels.
    QFont font = grid_->font();
    font.setPointSize(8);
    grid_->setFont(font);
    grid_->setWordWrap(false);
    // Each row is the font height plus 6 pixels, with no wrapping, so every row is one line high.
    grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_);

    // The footer row: the count of rows under the first column.
    auto* footer = new QWidget(body_);
    footer->setObjectName(QStringLiteral("cxGrid1DBTableView1Footer"));
    footer->setFixedHeight(20);
    footerTotal_ = new QLabel(footer);
    footerTotal_->setObjectName(QStringLiteral("cxGrid1DBTableView1CODIGO_EMPRESAFooter"));
    // Starting at the grid's frame width lines the label up with the first column, which is 76
    // pixels wide at first.
    footerTotal_->setGeometry(grid_->frameWidth(), 2, kColumns[0].width, 16);
    layout->addWidget(footer);
    // Only an opening of the query reaches the window itself: its closing also comes while the
    // window is being destroyed (or a failed creation unwound), when this part of it is gone.
    // The header takes its sections anew on each opening, so the widths are set again.
    connect(inconsistencias_, &db::Query::opened, this, [this] {
        for (int i = 0; i < int(std::size(kColumns)); ++i)
            if (kColumns[i].width > 0) grid_->setColumnWidth(i, kColumns[i].width);
        updateTotal();
    });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, footerTotal_,
            [label = footerTotal_](int section, int, int size) {
                if (section == 0) label->setFixedWidth(size);
            });

    // The report reads the same query as the grid, so the printed rows are the grid's rows.
    pipeline_ = std::make_unique<report::QueryPipeline>(*inconsistencias_);
    report_.report().setPipeline(pipeline_.get());
    // The lambda reads the current values each time, so printing uses whatever FormCreate stored.
    report_.setCaptionSource([this] {
        return InconsistencyCaptions{sEmpresaContabil_, sPeriodoContabil_};
    });

    // Opening here sets the column widths and the count through the opened connection, before
    // FormCreate runs.
    inconsistencias_->open();  // active from creation
    FormCreate(this);
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* sender) {
    TF_Single_Form5::FormCreate(sender);
    // The current company's code is passed as a double to look up its name.
    sEmpresaContabil_ = session::GetNomeEmpresa(session::GetEmpresaAtual().toDouble());
    const QString from = serverDateText();
    const QString to = serverDateText();
    // Both ends come from the server date at the time of creation; for a date text D the period
    // reads "D a D".
    sPeriodoContabil_ = from + QStringLiteral(" a ") + to;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* sender) {
    TF_Single_Form5::FormShow(sender);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*) {
    report::Report& r = report_.report();
    r.setDevice(report::Device::Printer);
    // A high-resolution printer matches the printer device chosen for the report.
    QPrinter printer(QPrinter::HighResolution);
    // The print dialog first, as the layout asks; a failure goes to the error window.
    report::printAfterDialog(r, printer);
}

void TF_ProcessarContabilizacaoInconsistencia::updateTotal() {
    // Example: 1234 rows become "Total:" followed by 1234, grouped with the module's thousands
    // separator.
    const int rows = inconsistencias_->recordCount();
    footerTotal_->setText(report::formatValue(rows, QString::fromLatin1(kTotalFormat),
                                              app::ModuleFormats::instance().formats()));
}

void TF_ProcessarContabilizacaoInconsistencia::resizeEvent(QResizeEvent* event) {
    TF_Single_Form5::resizeEvent(event);
    // The body fills the window below the toolbar; its height is held at 0 when the window is
    // shorter than 37 pixels.
    body_->setGeometry(0, kToolbarHeight, width(), std::max(0, height() - kToolbarHeight));
}

}  // namespace errors

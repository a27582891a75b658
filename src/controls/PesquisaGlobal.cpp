#include "PesquisaGlobal.h"
#include "platform/app/ScreenPlacement.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "QueryGrid.h"
#include "SqlMarkers.h"
#include "ToolbarStrip.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/SilentAbort.h"
#include "platform/app/Ui.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"

namespace controls {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QDialog(parent) {
    app::ScreenPlacement::install(this);
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    resize(426, 336);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar_ = new ToolbarStrip(this);
    layout->addWidget(toolbar_);
    bOk_ = toolbar_->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), 0);
    auto* cancel =
        toolbar_->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(), 65);
    toolbar_->addDivider(QStringLiteral("ToolButton1"), 130);
    toolbar_->addButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), QString(), 138)
        ->hide();
    connect(bOk_, &QToolButton::clicked, this, &QDialog::accept);
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);

    panel_ = new QWidget(this);
    panel_->setFixedHeight(62);
    layout->addWidget(panel_);
    new QLabel(QStringLiteral("Modo de Pesquisa:"), panel_);
    contains_ = new QRadioButton(QStringLiteral("Conteúdo"), panel_);
    contains_->setToolTip(QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    contains_->setGeometry(100, 0, 90, 18);
    contains_->setChecked(true);
    startsWith_ = new QRadioButton(QStringLiteral("Iniciado por"), panel_);
    startsWith_->setToolTip(QStringLiteral("Considera o início do campo para executar a pesquisa"));
    startsWith_->setGeometry(190, 0, 100, 18);
    endsWith_ = new QRadioButton(QStringLiteral("Finalizado por"), panel_);
    endsWith_->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
    endsWith_->setGeometry(290, 0, 110, 18);
    search_ = new QLineEdit(QStringLiteral("%"), panel_);
    search_->setGeometry(2, 24, 300, 21);
    auto* button = new QToolButton(panel_);
    button->setObjectName(QStringLiteral("B_Pesquisa"));
    button->setText(QStringLiteral("&Pesquisar"));
    button->setGeometry(310, 24, 81, 21);
    connect(button, &QToolButton::clicked, this,
            [this] { app::runHandler(this, [this] { B_PesquisaClick(); }); });
    pesquisar_ = new QAction(QStringLiteral("&Pesquisar"), this);
    pesquisar_->setShortcut(Qt::Key_F3);
    connect(pesquisar_, &QAction::triggered, button, &QToolButton::click);
    addAction(pesquisar_);

    grid_ = new QueryGrid(this);
    layout->addWidget(grid_, 1);
    connect(grid_, &QTableView::doubleClicked, bOk_, &QToolButton::click);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (Query().active() && column < Query().fieldCount())
            app::runHandler(this, [this, column] {
                OrdenaGridPorColuna(Query(), Query().column(column).name);
            });
    });
}

db::Query& TF_PesquisaGlobal::Query() const {
    return grid_->query();
}
QTableView* TF_PesquisaGlobal::DBGrid1() const {
    return grid_;
}

void TF_PesquisaGlobal::setSearchParameter() {
    const QString text = search_->text().toUpper().trimmed();
    const QString framed = contains_->isChecked()     ? u'%' + text + u'%'
                           : startsWith_->isChecked() ? text + u'%'
                                                      : u'%' + text;
    Query().setParamString(QStringLiteral("WordSearch"), framed);
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    setSearchParameter();
    Query().close();
    Query().open();
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    app::runHandler(this, [this] {
        pesquisar_->setEnabled(WordSearch);
        search_->clear();
        panel_->setVisible(WordSearch);
        if (WordSearch) {
            search_->setFocus();
            setSearchParameter();
        }
        Query().close();
        Query().open();
    });
}

QVariant TF_PesquisaGlobal::Open() {
    if (exec() != QDialog::Accepted || !Query().active() || Query().isEmpty()) return {};
    results_ = grid_->currentRow();
    return GetResults(ResultField);
}

QVariant TF_PesquisaGlobal::GetResults(int index) const {
    if (index < 1 || index > int(results_.size())) return {};
    return results_[index - 1];
}

void TF_PesquisaGlobal::OrdenaGridPorColuna(db::Query& query, const QString& fieldName) {
    ui::BusyCursor busy;
    const QStringList oldLines = query.sql();
    QString text;
    for (const QString& line : oldLines) text += line + u'\n';
    const QString lower = text.toLower();
    const qsizetype w = lower.indexOf(QStringLiteral("where"));  // -1 when absent
    const qsizetype o = lower.indexOf(QStringLiteral("order by"));
    QString head, filter, ordering;
    if (w >= 0) {
        head = text.left(w);
        filter = o > w ? text.mid(w + 6, o - w - 6) : text.mid(w + 6, text.size() - (w + 6) - 1);
    } else {
        head = o >= 0 ? text.left(o) : text;
    }
    if (o >= 0) ordering = text.mid(o + 9, text.size() - (o + 9) - 1);
    const QString quoted = sql_markers::quotedName(fieldName);
    QString statement = head;
    if (!filter.trimmed().isEmpty()) statement += QStringLiteral(" where ") + filter.trimmed();
    const QString direction = text.contains(QStringLiteral(" order by ") + quoted +
                                            QStringLiteral(" ASC /* ORDER ASC */"))
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : QStringLiteral(" ASC /* ORDER ASC */");
    if (ordering != quoted) statement += QStringLiteral(" order by ") + quoted + direction;
    query.setSql({statement});
    try {
        query.open();
    } catch (const std::exception&) {
        ui::warning(QStringLiteral("Erro no filtro!"));
        query.setSql(oldLines);
        query.open();
        throw app::SilentAbort();
    }
}

}  // namespace controls

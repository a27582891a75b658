#include "RDemonstrativoCompraV3.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QToolButton>

#include "StatementWindowParts.h"
#include "controls/NumEdit.h"
#include "controls/PesquisaGlobal5.h"
#include "platform/app/LocalClock.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/Ui.h"
#include "platform/db/Query.h"
#include "reportframe/Preview.h"
#include "session/DataModuleLibrary.h"

namespace reports {

QPointer<TF_RDemonstrativo_CompraV3> F_RDemonstrativo_CompraV3;

namespace {
constexpr int kLabelsEnd = 106;  // the field captions end here
}

QStringList TF_RDemonstrativo_CompraV3::stateStatement() {
    return {
        "select distinct uf, ordem from (select e.uf, 1 ordem from korva_mat.estado e",
        "                                union all select '<Todos>', 0 from dual)",
        " order by ordem, uf",
    };
}

TF_RDemonstrativo_CompraV3::TF_RDemonstrativo_CompraV3(QWidget* parent) : TF_Print_Form5(parent) {
    setObjectName(QStringLiteral("F_RDemonstrativo_CompraV3"));
    setWindowTitle(QStringLiteral("Demonstrativo de Compras"));
    setFixedSize(552, 298);
    relatorio_ = new db::Query(QStringLiteral("Data_Base"), this);
    relatorio_->setSql(PurchaseStatementV3::reportStatement());
    linhas_ = new db::Query(QStringLiteral("Data_Base"), this);
    linhas_->setSql(productionLineStatement());
    estados_ = new db::Query(QStringLiteral("Data_Base"), this);
    estados_->setSql(stateStatement());

    parts::fieldLabel(this, QStringLiteral("Linha Produção"), 70, kLabelsEnd);
    lineList_ = new QComboBox(this);
    lineList_->setObjectName(QStringLiteral("DBLookupComboBox1"));
    lineList_->setGeometry(109, 70, 387, 21);
    parts::fieldLabel(this, QStringLiteral("Período"), 96, kLabelsEnd);
    std::tie(from_, to_) = parts::periodEdits(this, 96);
    parts::fieldLabel(this, QStringLiteral("Pecuarista"), 121, kLabelsEnd);
    supplier_ = parts::codeField(this, QStringLiteral("NumEdit1"), 121);
    parts::fieldLabel(this, QStringLiteral("Espécie"), 147, kLabelsEnd);
    species_ = parts::codeField(this, QStringLiteral("NumEdit3"), 147);
    parts::fieldLabel(this, QStringLiteral("Município"), 173, kLabelsEnd);
    municipality_ = parts::codeField(this, QStringLiteral("NumEdit2"), 173);
    parts::fieldLabel(this, QStringLiteral("UF"), 199, kLabelsEnd);
    stateList_ = new QComboBox(this);
    stateList_->setObjectName(QStringLiteral("DBLookupComboBox2"));
    // Wide enough for "<Todos>" and its arrow in this platform's font.
    stateList_->setGeometry(109, 199, std::max(60, stateList_->fontMetrics().horizontalAdvance(QStringLiteral("<Todos>")) + 40), 21);
    deductIcms_ = new QCheckBox(QStringLiteral("Deduzir ICMS dos valores de custo"), this);
    deductIcms_->setObjectName(QStringLiteral("ChkBxDeduzirICMS"));
    deductIcms_->setGeometry(110, 227, std::max(193, deductIcms_->sizeHint().width()), 17);
    deductIcms_->setChecked(true);
    liveAverages_ = new QCheckBox(QStringLiteral("Imprimir Média KG por Peso Vivo"), this);
    liveAverages_->setObjectName(QStringLiteral("chkImprimirMediaKGVivo"));
    liveAverages_->setGeometry(110, 246, std::max(193, liveAverages_->sizeHint().width()), 17);

    bPessoa_ = parts::searchButton(this, QStringLiteral("b_Pessoa"), 121);
    bPessoa_->setToolTip(QStringLiteral("Pesquisa Pecuaristas"));
    speedButton2_ = parts::searchButton(this, QStringLiteral("SpeedButton2"), 147);
    speedButton1_ = parts::searchButton(this, QStringLiteral("SpeedButton1"), 173);
    lbpessoa_ = parts::nameLabel(this, QStringLiteral("lbpessoa"), 121);
    label8_ = parts::nameLabel(this, QStringLiteral("Label8"), 147);
    label7_ = parts::nameLabel(this, QStringLiteral("Label7"), 173);
    setTabOrder(lineList_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, supplier_);
    setTabOrder(supplier_, species_);
    setTabOrder(species_, municipality_);
    setTabOrder(municipality_, stateList_);
    setTabOrder(stateList_, deductIcms_);
    setTabOrder(deductIcms_, liveAverages_);

    bindImprimeToVisualiza();
    parts::wireCodeField(this, supplier_, bPessoa_, [this] { b_PessoaClick(bPessoa_); },
                         [this] { NumEdit1Exit(supplier_); });
    parts::wireCodeField(this, species_, speedButton2_, [this] { SpeedButton2Click(speedButton2_); },
                         [this] { NumEdit3Exit(species_); });
    parts::wireCodeField(this, municipality_, speedButton1_, [this] { SpeedButton1Click(speedButton1_); },
                         [this] { NumEdit2Exit(municipality_); });
    parts::followLookup(lineList_, *linhas_);
    parts::followLookup(stateList_, *estados_);

    auto& t = siLang_F_Print_Form5();
    t.add(QString(), "windowTitle", windowTitle(), windowTitle(), windowTitle());  // the report's own name
    for (const char* label : {"lbpessoa", "Label8", "Label7"})
        t.add(label, "text", QString::fromUtf8(parts::kNamePlaceholder), "< Todo >", "< All >");
    if (session::DataModule_Library)
        t.follow(&session::DataModule_Library->siLangDispatcher_Main());

    pipeline_ = std::make_unique<report::QueryPipeline>(*relatorio_);
    statement_.report().setPipeline(pipeline_.get());
    statement_.setHeaderSource([this] { return headerTexts(); });
}

TF_RDemonstrativo_CompraV3::~TF_RDemonstrativo_CompraV3() {
    // The fields lose the focus while the window goes: their exit lookups must not run then.
    for (controls::TNumEdit* f : {supplier_, species_, municipality_}) f->blockSignals(true);
}

void TF_RDemonstrativo_CompraV3::FormShow(QObject* sender) {
    TF_Print_Form5::FormShow(sender);
    parts::reloadLookup(lineList_, *linhas_, QStringLiteral("DESCRICAO"), QStringLiteral("ID_LINHA_PRODUCAO"));
    parts::reloadLookup(stateList_, *estados_, QStringLiteral("UF"), QStringLiteral("UF"));
    from_->setDate(app::localNow().date());
    to_->setDate(app::localNow().date());
}

PurchaseStatementV3Header TF_RDemonstrativo_CompraV3::headerTexts() const {
    PurchaseStatementV3Header h;
    if (linhas_->active() && !linhas_->isEmpty())
        h.line = linhas_->fieldByName("DESCRICAO").asString();
    if (estados_->active() && !estados_->isEmpty())
        h.state = estados_->fieldByName("UF").asString();
    h.period = periodText(from_->text(), to_->text());
    h.species = species_->text() + " - " + label8_->text();
    h.deductIcms = deductIcms_->isChecked();
    h.liveWeightAverages = liveAverages_->isChecked();
    return h;
}

void TF_RDemonstrativo_CompraV3::search(const CodeControls& code) {
    const QVariant chosen = controls::F_PesquisaGlobal5->Open(searchStatement(code.kind), 1, 2, 1,
                                                              controls::pgWordSearch, QString());
    if (chosen.isNull()) return;
    code.field->setValue(chosen.toDouble());
    refreshLabel(code);
}

void TF_RDemonstrativo_CompraV3::refreshLabel(const CodeControls& code) {
    code.label->setText(codeName(code.kind, code.field->Value()));
}

void TF_RDemonstrativo_CompraV3::b_PessoaClick(QObject*) {
    search({supplier_, bPessoa_, lbpessoa_, CodeField::Supplier});
}
void TF_RDemonstrativo_CompraV3::SpeedButton2Click(QObject*) {
    search({species_, speedButton2_, label8_, CodeField::Species});
}
void TF_RDemonstrativo_CompraV3::SpeedButton1Click(QObject*) {
    search({municipality_, speedButton1_, label7_, CodeField::Municipality});
}
void TF_RDemonstrativo_CompraV3::NumEdit1Exit(QObject*) {
    refreshLabel({supplier_, bPessoa_, lbpessoa_, CodeField::Supplier});
}
void TF_RDemonstrativo_CompraV3::NumEdit3Exit(QObject*) {
    refreshLabel({species_, speedButton2_, label8_, CodeField::Species});
}
void TF_RDemonstrativo_CompraV3::NumEdit2Exit(QObject*) {
    refreshLabel({municipality_, speedButton1_, label7_, CodeField::Municipality});
}

void TF_RDemonstrativo_CompraV3::B_VisualizaClick(QObject* sender) {
    TF_Print_Form5::B_VisualizaClick(sender);
    relatorio_->close();
    PurchaseStatementV3Filter f;
    f.from = from_->date();
    f.to = to_->date();
    f.line = lineList_->currentData().toDouble();
    // An empty code field fails here, before the query, into the error window.
    f.supplier = codeFromText(supplier_->text());
    f.municipality = codeFromText(municipality_->text());
    f.species = codeFromText(species_->text());
    f.deductIcms = deductIcms_->isChecked();
    f.liveWeightAverages = liveAverages_->isChecked();
    const QString chosenState = estados_->active() && !estados_->isEmpty()
                                    ? estados_->fieldByName("UF").asString()
                                    : QString::fromUtf8(PurchaseStatementV3::kAllStates);
    f.state = PurchaseStatementV3::stateParameter(chosenState);
    PurchaseStatementV3::bind(*relatorio_, f);
    relatorio_->open();
    if (to_->date() < from_->date()) {
        ui::warning(QString::fromUtf8(kDateOrder), this);
        return;
    }
    VisualizaOuImprime(sender, statement_.report());
}

}  // namespace reports

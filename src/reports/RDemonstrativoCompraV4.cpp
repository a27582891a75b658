#include "RDemonstrativoCompraV4.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QToolButton>

#include "controls/NumEdit.h"
#include "controls/PesquisaGlobal5.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/Ui.h"
#include "platform/db/Query.h"
#include "reportframe/Preview.h"
#include "session/DataModuleLibrary.h"
#include "session/ServerLookups.h"

namespace reports {

QPointer<TF_RDemonstrativo_CompraV4> F_RDemonstrativo_CompraV4;

namespace {

const char* kSupplierList =
    "select * from (select e.codigo_entidade \"Código\", e.nome \"Nome\" from korva_ven.entidade e "
    "where exists (select * from korva_pec.ordem_compra_gado g  where g.id_entidade_proprietario = e.id_entidade) "
    "union all select 0, '<Todos>' from dual) order by 2";
const char* kSpeciesList =
    "select * from (select ID_ESPECIE_GADO \"Código\", DESCRICAO \"Descrição\" from KORVA_PEC.ESPECIE_GADO "
    "union all select 0, '<Todas>' from dual) order by 2";
const QString kPlaceholder = QStringLiteral("< Todas >");

QLabel* fieldLabel(QWidget* parent, const QString& text, int top) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(4, top + 3, 100, 16);  // right-aligned, ending where the fields begin
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

controls::TNumEdit* codeField(QWidget* parent, const QString& name, int top) {
    auto* f = new controls::TNumEdit(parent);
    f->setObjectName(name);
    f->setDecimals(0);
    f->setShowSeparator(true);
    f->setGeometry(109, top, 70, 21);
    f->setValue(0);
    return f;
}

QLabel* nameLabel(QWidget* parent, const QString& name, int top) {
    auto* l = new QLabel(kPlaceholder, parent);
    l->setObjectName(name);
    l->setGeometry(208, top + 4, 234, 16);
    l->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
    return l;
}

}  // namespace

TF_RDemonstrativo_CompraV4::TF_RDemonstrativo_CompraV4(QWidget* parent) : TF_Print_Form5(parent) {
    setObjectName(QStringLiteral("F_RDemonstrativo_CompraV4"));
    setWindowTitle(QStringLiteral("Demonstrativo de Compras"));
    setFixedSize(552, 298);
    relatorio_ = new db::Query(QStringLiteral("Data_Base"), this);
    relatorio_->setSql(PurchaseStatementV4::reportStatement());
    linhas_ = new db::Query(QStringLiteral("Data_Base"), this);
    linhas_->setSql(PurchaseStatementV4::productionLineStatement());

    fieldLabel(this, QStringLiteral("Linha Produção"), 93);
    lineList_ = new QComboBox(this);
    lineList_->setObjectName(QStringLiteral("DBLookupComboBox1"));
    lineList_->setGeometry(109, 93, 387, 21);
    fieldLabel(this, QStringLiteral("Período"), 119);
    from_ = new QDateEdit(this);
    to_ = new QDateEdit(this);
    for (auto [edit, name, left] : {std::tuple{from_, "cxDateEdit1", 109}, std::tuple{to_, "cxDateEdit2", 217}}) {
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edit->setCalendarPopup(true);
        edit->setGeometry(left, 119, 106, 21);
    }
    fieldLabel(this, QStringLiteral("Fornecedor"), 144);
    supplier_ = codeField(this, QStringLiteral("NumEditFornecedor"), 144);
    fieldLabel(this, QStringLiteral("Espécie"), 170);
    species_ = codeField(this, QStringLiteral("NumEditEspecie"), 170);
    bPessoa_ = new QToolButton(this);
    bPessoa_->setObjectName(QStringLiteral("b_Pessoa"));
    bPessoa_->setToolTip(QStringLiteral("Pesquisa Pecuaristas"));
    bPessoa_->setText(QStringLiteral("…"));
    bPessoa_->setAutoRaise(true);
    bPessoa_->setFocusPolicy(Qt::NoFocus);
    bPessoa_->setGeometry(182, 144, 22, 22);
    speedButton2_ = new QToolButton(this);
    speedButton2_->setObjectName(QStringLiteral("SpeedButton2"));
    speedButton2_->setText(QStringLiteral("…"));
    speedButton2_->setAutoRaise(true);
    speedButton2_->setFocusPolicy(Qt::NoFocus);
    speedButton2_->setGeometry(182, 170, 22, 22);
    lbpessoa_ = nameLabel(this, QStringLiteral("lbpessoa"), 144);
    label8_ = nameLabel(this, QStringLiteral("Label8"), 170);
    setTabOrder(lineList_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, supplier_);
    setTabOrder(supplier_, species_);

    bindImprimeToVisualiza();
    auto handler = [this](QObject* sender, void (TF_RDemonstrativo_CompraV4::*fn)(QObject*)) {
        return [this, sender, fn] { app::runHandler(sender, [this, sender, fn] { (this->*fn)(sender); }); };
    };
    connect(bPessoa_, &QToolButton::clicked, this, handler(bPessoa_, &TF_RDemonstrativo_CompraV4::b_PessoaClick));
    connect(speedButton2_, &QToolButton::clicked, this, handler(speedButton2_, &TF_RDemonstrativo_CompraV4::SpeedButton2Click));
    connect(supplier_, &controls::TNumEdit::OnExit, this, handler(supplier_, &TF_RDemonstrativo_CompraV4::NumEditFornecedorExit));
    connect(species_, &controls::TNumEdit::OnExit, this, handler(species_, &TF_RDemonstrativo_CompraV4::NumEditEspecieExit));
    // F3, whatever the modifiers, searches; the key goes on to the field all the same.
    connect(supplier_, &controls::TNumEdit::OnKeyDown, this, [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_F3) app::runHandler(bPessoa_, [this] { b_PessoaClick(bPessoa_); });
    });
    connect(species_, &controls::TNumEdit::OnKeyDown, this, [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_F3) app::runHandler(speedButton2_, [this] { SpeedButton2Click(speedButton2_); });
    });
    connect(lineList_, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (linhas_->active()) linhas_->moveTo(row);
    });

    auto& t = siLang_F_Print_Form5();
    t.add("lbpessoa", "text", kPlaceholder, "< Todo >", "< All >");
    t.add("Label8", "text", kPlaceholder, "< Todo >", "< All >");
    if (session::DataModule_Library) t.follow(&session::DataModule_Library->siLangDispatcher_Main());

    pipeline_ = std::make_unique<report::QueryPipeline>(*relatorio_);
    statement_.report().setPipeline(pipeline_.get());
    statement_.setHeaderSource([this] { return headerTexts(); });
}

TF_RDemonstrativo_CompraV4::~TF_RDemonstrativo_CompraV4() {
    // The fields lose the focus while the window goes: their exit lookups must not run then.
    supplier_->blockSignals(true);
    species_->blockSignals(true);
}

void TF_RDemonstrativo_CompraV4::FormShow(QObject* sender) {
    TF_Print_Form5::FormShow(sender);
    linhas_->close();
    linhas_->open();
    {
        const QSignalBlocker quiet(lineList_);
        lineList_->clear();
        for (int r = 0; r < linhas_->recordCount(); ++r)
            lineList_->addItem(linhas_->valueAt(r, linhas_->fieldByName("DESCRICAO").index()).toString(),
                               linhas_->valueAt(r, linhas_->fieldByName("ID_LINHA_PRODUCAO").index()));
    }
    lineList_->setCurrentIndex(linhas_->isEmpty() ? -1 : 0);
    linhas_->first();
    from_->setDate(QDate::currentDate());
    to_->setDate(QDate::currentDate());
    databaseUser_ = session::GetUsuarioBanco();
}

PurchaseStatementV4Header TF_RDemonstrativo_CompraV4::headerTexts() const {
    PurchaseStatementV4Header h;
    if (linhas_->active() && !linhas_->isEmpty()) {
        h.line = linhas_->fieldByName("DESCRICAO").asString();
        h.company = linhas_->fieldByName("CODIGO_EMPRESA").asString() + " - " + linhas_->fieldByName("RAZAO_SOCIAL").asString();
    }
    h.period = from_->text() + " a " + to_->text();
    h.supplier = supplier_->text() + " - " + lbpessoa_->text();
    h.species = species_->text() + " - " + label8_->text();
    h.user = databaseUser_;
    return h;
}

void TF_RDemonstrativo_CompraV4::search(controls::TNumEdit* field, const QString& statement, QObject*) {
    const QVariant chosen = controls::F_PesquisaGlobal5->Open(statement, 1, 2, 1, controls::pgWordSearch, QString());
    if (chosen.isNull()) return;
    field->setValue(chosen.toDouble());
    if (field == supplier_)
        NumEditFornecedorExit(field);
    else
        NumEditEspecieExit(field);
}

void TF_RDemonstrativo_CompraV4::b_PessoaClick(QObject* sender) { search(supplier_, QString::fromUtf8(kSupplierList), sender); }
void TF_RDemonstrativo_CompraV4::SpeedButton2Click(QObject* sender) { search(species_, QString::fromUtf8(kSpeciesList), sender); }

void TF_RDemonstrativo_CompraV4::NumEditFornecedorExit(QObject*) {
    const double code = supplier_->Value();
    lbpessoa_->setText(code == 0 ? QStringLiteral("<Todos>")
                                 : session::GetValorCampo("KORVA_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", QString(), code).toString());
}

void TF_RDemonstrativo_CompraV4::NumEditEspecieExit(QObject*) {
    const double code = species_->Value();
    label8_->setText(code == 0 ? QStringLiteral("<Todas>")
                               : session::GetValorCampo("KORVA_PEC.ESPECIE_GADO", "DESCRICAO", "ID_ESPECIE_GADO", QString(), code).toString());
}

void TF_RDemonstrativo_CompraV4::B_VisualizaClick(QObject* sender) {
    TF_Print_Form5::B_VisualizaClick(sender);
    for (controls::TNumEdit* field : {supplier_, species_})
        if (field->text().trimmed().isEmpty()) field->setText(QStringLiteral("0"));
    relatorio_->close();
    PurchaseStatementV4::bind(*relatorio_, {from_->date(), to_->date(), lineList_->currentData().toDouble(),
                                            supplier_->Value(), species_->Value()});
    relatorio_->open();
    if (to_->date() < from_->date()) {
        ui::warning(QString::fromUtf8(kDateOrder), this);
        return;
    }
    report::Report& r = statement_.report();
    if (sender == B_Visualiza()) {
        r.setDevice(report::Device::Screen);
        reportframe::TF_Preview::show(r, this, &printer());
        return;
    }
    r.setDevice(report::Device::Printer);
    try {
        r.print(printer());
    } catch (...) {  // a failed print says nothing; the window stays usable
    }
}

}  // namespace reports

#include "StatementWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>

#include "StatementReport.h"
#include "StatementWindowParts.h"
#include "controls/NumEdit.h"
#include "controls/PesquisaGlobal5.h"
#include "platform/app/LocalClock.h"
#include "platform/app/Ui.h"
#include "platform/db/Query.h"
#include "session/DataModuleLibrary.h"

namespace reports {

StatementWindow::StatementWindow(std::unique_ptr<StatementReport> statement,
                                 const StatementWindowLayout& layout, QWidget* parent)
    : TF_Print_Form5(parent), statement_(std::move(statement)) {
    setWindowTitle(QStringLiteral("Demonstrativo de Compras"));
    setFixedSize(layout.client);
    linhas_ = new db::Query(QStringLiteral("Data_Base"), this);
    linhas_->setSql(productionLineStatement());

    const int x = layout.fieldsLeft;
    auto caption = [this, &layout](std::size_t row, const QString& text, int top) {
        QLabel* l = parts::fieldLabel(this, text, top, layout.labelsEnd);
        if (const char* name = layout.captionNames[row])
            l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lineCaption_ = caption(0, QString::fromUtf8(layout.lineCaption), layout.lineTop);
    lineList_ = new QComboBox(this);
    lineList_->setObjectName(QStringLiteral("DBLookupComboBox1"));
    lineList_->setGeometry(x, layout.lineTop, 387, 21);
    periodCaption_ = caption(1, QStringLiteral("Período"), layout.periodTop);
    std::tie(from_, to_) = parts::periodEdits(this, layout.periodTop, x);
    caption(2, QString::fromUtf8(layout.supplierCaption), layout.supplierTop);
    supplier_ =
        parts::codeField(this, QString::fromLatin1(layout.supplierField), layout.supplierTop, x);
    caption(3, QStringLiteral("Espécie"), layout.speciesTop);
    species_ =
        parts::codeField(this, QString::fromLatin1(layout.speciesField), layout.speciesTop, x);
    bPessoa_ = parts::searchButton(this, QStringLiteral("b_Pessoa"), layout.supplierTop, x + 73);
    bPessoa_->setToolTip(QStringLiteral("Pesquisa Pecuaristas"));
    speedButton2_ =
        parts::searchButton(this, QStringLiteral("SpeedButton2"), layout.speciesTop, x + 73);
    lbpessoa_ = parts::nameLabel(this, QStringLiteral("lbpessoa"), layout.supplierTop, x + 99);
    label8_ = parts::nameLabel(this, QStringLiteral("Label8"), layout.speciesTop, x + 99);
    setTabOrder(lineList_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, supplier_);
    setTabOrder(supplier_, species_);

    bindImprimeToVisualiza();
    parts::wireCodeField(
        this, supplier_, bPessoa_, [this] { b_PessoaClick(bPessoa_); },
        [this] { refreshLabel(supplierCode()); });
    parts::wireCodeField(
        this, species_, speedButton2_, [this] { SpeedButton2Click(speedButton2_); },
        [this] { refreshLabel(speciesCode()); });
    parts::followLookup(lineList_, *linhas_);

    auto& t = siLang_F_Print_Form5();
    t.add(QString(), "windowTitle", windowTitle(), windowTitle(),
          windowTitle());  // the report's own name
    for (const char* label : {"lbpessoa", "Label8"})
        t.add(label, "text", QString::fromUtf8(parts::kNamePlaceholder), "< Todo >", "< All >");
}

StatementWindow::~StatementWindow() {
    // The fields lose the focus while the window goes: their exit lookups must not run then.
    for (controls::TNumEdit* f : findChildren<controls::TNumEdit*>()) f->blockSignals(true);
}

db::Query& StatementWindow::Q_Relatorio() const {
    return statement_->query();
}

void StatementWindow::followLanguage() {
    if (session::DataModule_Library)
        siLang_F_Print_Form5().follow(&session::DataModule_Library->siLangDispatcher_Main());
}

void StatementWindow::FormShow(QObject* sender) {
    TF_Print_Form5::FormShow(sender);
    openLists();
}

void StatementWindow::openLists() {
    parts::reloadLookup(lineList_, *linhas_, QStringLiteral("DESCRICAO"),
                        QStringLiteral("ID_LINHA_PRODUCAO"));
    from_->setDate(app::localNow().date());
    to_->setDate(app::localNow().date());
}

StatementWindow::CodeControls StatementWindow::supplierCode() const {
    return {supplier_, lbpessoa_, CodeField::Supplier};
}

StatementWindow::CodeControls StatementWindow::speciesCode() const {
    return {species_, label8_, CodeField::Species};
}

void StatementWindow::search(const CodeControls& code) {
    const QVariant chosen = controls::F_PesquisaGlobal5->Open(searchStatement(code.kind), 1, 2, 1,
                                                              controls::pgWordSearch, QString());
    if (chosen.isNull()) return;
    code.field->setValue(chosen.toDouble());
    refreshLabel(code);
}

void StatementWindow::refreshLabel(const CodeControls& code) {
    code.label->setText(codeName(code.kind, code.field->Value()));
}

void StatementWindow::b_PessoaClick(QObject*) {
    search(supplierCode());
}

void StatementWindow::SpeedButton2Click(QObject*) {
    search(speciesCode());
}

StatementFilter StatementWindow::statementFilter() const {
    StatementFilter f;
    f.from = from_->date();
    f.to = to_->date();
    f.line = lineList_->currentData().toDouble();
    f.supplier = code(supplier_);
    f.species = code(species_);
    return f;
}

StatementHeader StatementWindow::commonHeader() const {
    StatementHeader h;
    if (linhas_->active() && !linhas_->isEmpty()) {
        h.line = linhas_->fieldByName("DESCRICAO").asString();
        h.company = linhas_->fieldByName("CODIGO_EMPRESA").asString() + " - " +
                    linhas_->fieldByName("RAZAO_SOCIAL").asString();
    }
    h.period = periodText(from_->text(), to_->text());
    h.supplier = supplier_->text() + " - " + lbpessoa_->text();
    h.species = species_->text() + " - " + label8_->text();
    return h;
}

void StatementWindow::B_VisualizaClick(QObject* sender) {
    TF_Print_Form5::B_VisualizaClick(sender);
    statement_->query().close();
    for (controls::TNumEdit* field : findChildren<controls::TNumEdit*>()) parts::emptyAsZero(field);
    if (!parts::readRows(this, *statement_, [this] { openRows(); })) return;
    if (to_->date() < from_->date()) {
        ui::warning(QString::fromUtf8(kDateOrder), this);
        return;
    }
    if (parts::nothingFound(statement_->query(), this)) return;
    VisualizaOuImprime(sender, statement_->report(), &statement_->query());
}

}  // namespace reports

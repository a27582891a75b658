#include "LineStatementWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

#include "StatementWindowParts.h"
#include "controls/NumEdit.h"
#include "platform/db/Query.h"

namespace reports {

namespace {

StatementWindowLayout commonRows(const LineWindowLayout& layout) {
    return {.client = layout.client,
            .fieldsLeft = layout.fieldsLeft,
            .labelsEnd = layout.labelsEnd,
            .lineTop = 70,
            .periodTop = 96,
            .supplierTop = 121,
            .speciesTop = 147,
            .lineCaption = layout.lineCaption,
            .supplierCaption = "Pecuarista",
            .supplierField = "NumEdit1",
            .speciesField = "NumEdit3",
            .captionNames = {"Label1", "Label2", "Label3", "Label6"}};
}

}  // namespace

QStringList LineStatementWindow::stateStatement() {
    return {
        "select distinct uf, ordem from (select e.uf, 1 ordem from korva_mat.estado e",
        "                                union all select '<Todos>', 0 from dual)",
        " order by ordem, uf",
    };
}

LineStatementWindow::LineStatementWindow(std::unique_ptr<LineStatement> statement,
                                         const LineWindowLayout& layout, QWidget* parent)
    : StatementWindow(std::move(statement), commonRows(layout), parent), layout_(layout) {
    estados_ = new db::Query(QStringLiteral("Data_Base"), this);
    estados_->setSql(stateStatement());

    const int x = layout.fieldsLeft;
    auto caption = [this, &layout](const char* name, const QString& text, int top) {
        parts::fieldLabel(this, text, top, layout.labelsEnd)
            ->setObjectName(QString::fromLatin1(name));
    };
    caption("Label4", QStringLiteral("Município"), 173);
    municipality_ = parts::codeField(this, QStringLiteral("NumEdit2"), 173, x);
    caption("Label5", QStringLiteral("UF"), 199);
    stateList_ = new QComboBox(this);
    stateList_->setObjectName(QStringLiteral("DBLookupComboBox2"));
    // Wide enough for "<Todos>" and its arrow in this platform's font.
    stateList_->setGeometry(
        x, 199,
        std::max(60, stateList_->fontMetrics().horizontalAdvance(QStringLiteral("<Todos>")) + 40),
        21);
    deductIcms_ = new QCheckBox(QStringLiteral("Deduzir ICMS dos valores de custo"), this);
    deductIcms_->setObjectName(QStringLiteral("ChkBxDeduzirICMS"));
    deductIcms_->setGeometry(layout.checksLeft, layout.deductIcmsTop,
                             std::max(193, deductIcms_->sizeHint().width()), 17);
    deductIcms_->setChecked(true);
    liveAverages_ = new QCheckBox(QStringLiteral("Imprimir Média KG por Peso Vivo"), this);
    liveAverages_->setObjectName(QStringLiteral("chkImprimirMediaKGVivo"));
    liveAverages_->setGeometry(layout.checksLeft, layout.averagesTop,
                               std::max(193, liveAverages_->sizeHint().width()), 17);
    speedButton1_ = parts::searchButton(this, QStringLiteral("SpeedButton1"), 173, x + 73);
    label7_ = parts::nameLabel(this, QStringLiteral("Label7"), 173, x + 99);
    setTabOrder(speciesField(), municipality_);
    setTabOrder(municipality_, stateList_);
    setTabOrder(stateList_, deductIcms_);
    setTabOrder(deductIcms_, liveAverages_);

    parts::wireCodeField(
        this, municipality_, speedButton1_, [this] { SpeedButton1Click(speedButton1_); },
        [this] { NumEdit2Exit(municipality_); });
    parts::followLookup(stateList_, *estados_);

    siLang_F_Print_Form5().add("Label7", "text", QString::fromUtf8(parts::kNamePlaceholder),
                               "< Todo >", "< All >");
    followLanguage();

    lineStatement().setHeaderSource([this] { return headerTexts(); });
}

void LineStatementWindow::openLists() {
    StatementWindow::openLists();
    parts::reloadLookup(stateList_, *estados_, QStringLiteral("UF"), QStringLiteral("UF"));
}

LineStatementHeader LineStatementWindow::headerTexts() const {
    const StatementHeader common = commonHeader();
    LineStatementHeader h;
    h.line = common.line;
    h.company = common.company;
    if (estados_->active() && !estados_->isEmpty())
        h.state = estados_->fieldByName("UF").asString();
    h.period = common.period;
    h.species = common.species;
    h.deductIcms = deductIcms_->isChecked();
    h.liveWeightAverages = liveAverages_->isChecked();
    return h;
}

StatementWindow::CodeControls LineStatementWindow::municipalityCode() const {
    return {municipality_, label7_, CodeField::Municipality};
}

void LineStatementWindow::SpeedButton1Click(QObject*) {
    search(municipalityCode());
}
void LineStatementWindow::NumEdit1Exit(QObject*) {
    refreshLabel(supplierCode());
}
void LineStatementWindow::NumEdit3Exit(QObject*) {
    refreshLabel(speciesCode());
}
void LineStatementWindow::NumEdit2Exit(QObject*) {
    refreshLabel(municipalityCode());
}

double LineStatementWindow::code(const controls::TNumEdit* field) const {
    return codeFromText(field->text());
}

LineStatementFilter LineStatementWindow::filter() const {
    LineStatementFilter f;
    static_cast<StatementFilter&>(f) = statementFilter();
    f.municipality = code(municipality_);
    f.deductIcms = deductIcms_->isChecked();
    f.liveWeightAverages = liveAverages_->isChecked();
    const QString chosenState = estados_->active() && !estados_->isEmpty()
                                    ? estados_->fieldByName("UF").asString()
                                    : QString::fromUtf8(LineStatement::kAllStates);
    f.state = LineStatement::stateParameter(chosenState);
    return f;
}

void LineStatementWindow::openRows() {
    lineStatement().open(filter());
}

}  // namespace reports

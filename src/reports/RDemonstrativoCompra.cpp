#include "RDemonstrativoCompra.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>

#include "StatementWindowParts.h"
#include "controls/NumEdit.h"

namespace reports {

QPointer<TF_RDemonstrativo_Compra> F_RDemonstrativo_Compra;

namespace {
const LineWindowLayout kLayout{.client = QSize(552, 283),
                               .fieldsLeft = 128,
                               .labelsEnd = 123,
                               .lineCaption = "Linha de Produção",
                               .checksLeft = 129,
                               .deductIcmsTop = 225,
                               .averagesTop = 242};
}  // namespace

TF_RDemonstrativo_Compra::TF_RDemonstrativo_Compra(QWidget* parent)
    : LineStatementWindow(std::make_unique<PurchaseStatementV1>(), kLayout, parent) {
    setObjectName(QStringLiteral("F_RDemonstrativo_Compra"));
    // The currency row waits, hidden, beside the period until the country asks for it.
    label10_ = parts::fieldLabel(this, QStringLiteral("Moeda"), 96, 382);
    label10_->setObjectName(QStringLiteral("Label10"));
    currency_ = parts::codeField(this, QStringLiteral("NumEdit4"), 96, 387);
    bMoeda_ = parts::searchButton(this, QStringLiteral("b_moeda"), 96, 460);
    bMoeda_->setToolTip(QStringLiteral("Pesquisa Moeda"));
    label9_ = parts::nameLabel(this, QStringLiteral("Label9"), 96, 486);
    for (QWidget* w : std::initializer_list<QWidget*>{label10_, currency_, bMoeda_, label9_})
        w->hide();
    setTabOrder(cxDateEdit2(), currency_);
    setTabOrder(currency_, NumEdit1());
    parts::wireCodeField(
        this, currency_, bMoeda_, [this] { b_moedaClick(bMoeda_); },
        [this] { NumEdit4Exit(currency_); });

    auto& t = siLang_F_Print_Form5();
    t.add("Label1", "text", "Linha de Produção", "Línea de Producción", "Production Line");
    t.add("Label2", "text", "Período", "Período", "Period");
    t.add("Label3", "text", "Pecuarista", "Ganadeiro", "Cattle Breeder");
    t.add("Label4", "text", "Município", "Distrito", "Country");
    t.add("Label5", "text", "UF", "UF", "UF");
    t.add("Label6", "text", "Espécie", "Especies", "Species");
    t.add("Label10", "text", "Moeda", "Moneda", "Currency");
    t.add("Label9", "text", QString::fromUtf8(parts::kNamePlaceholder), "< Todo >", "< All >");
}

void TF_RDemonstrativo_Compra::FormShow(QObject* sender) {
    TF_Print_Form5::FormShow(sender);
    // A failing country query ends the opening here, in the error window.
    if (installationCountry() != kCountryBrazil) showCurrency();
    openLists();
}

void TF_RDemonstrativo_Compra::showCurrency() {
    // The line and period rows move up; the currency row takes the period's place.
    lineCaption()->move(lineCaption()->x(), 49);
    DBLookupComboBox1()->move(DBLookupComboBox1()->x(), 46);
    periodCaption()->move(periodCaption()->x(), 75);
    cxDateEdit1()->move(cxDateEdit1()->x(), 72);
    cxDateEdit2()->move(cxDateEdit2()->x(), 72);
    label10_->move(layout().labelsEnd - label10_->width(), 99);
    currency_->move(layout().fieldsLeft, 96);
    bMoeda_->move(layout().fieldsLeft + 73, 96);
    label9_->move(layout().fieldsLeft + 99, 100);
    for (QWidget* w : std::initializer_list<QWidget*>{label10_, currency_, bMoeda_, label9_})
        w->show();
    statement().setCurrencyShown(true);
}

void TF_RDemonstrativo_Compra::b_moedaClick(QObject*) {
    search({currency_, label9_, CodeField::Currency});
}

void TF_RDemonstrativo_Compra::NumEdit4Exit(QObject*) {
    refreshLabel({currency_, label9_, CodeField::Currency});
}

LineStatementFilter TF_RDemonstrativo_Compra::filter() const {
    LineStatementFilter f = LineStatementWindow::filter();
    // Read also while hidden (then it holds 0: every currency).
    f.currency = code(currency_);
    return f;
}

}  // namespace reports

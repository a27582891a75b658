#include "RDemonstrativoCompraV3.h"

namespace reports {

QPointer<TF_RDemonstrativo_CompraV3> F_RDemonstrativo_CompraV3;

namespace {
const LineWindowLayout kLayout{.client = QSize(552, 298),
                               .fieldsLeft = 109,
                               .labelsEnd = 106,
                               .lineCaption = "Linha Produção",
                               .checksLeft = 110,
                               .deductIcmsTop = 227,
                               .averagesTop = 246};
}  // namespace

TF_RDemonstrativo_CompraV3::TF_RDemonstrativo_CompraV3(QWidget* parent)
    : LineStatementWindow(std::make_unique<PurchaseStatementV3>(), kLayout, parent) {
    setObjectName(QStringLiteral("F_RDemonstrativo_CompraV3"));
}

}  // namespace reports

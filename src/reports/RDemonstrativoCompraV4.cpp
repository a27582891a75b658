#include "RDemonstrativoCompraV4.h"

#include "controls/NumEdit.h"
#include "session/ServerLookups.h"

namespace reports {

QPointer<TF_RDemonstrativo_CompraV4> F_RDemonstrativo_CompraV4;

namespace {
const StatementWindowLayout kLayout{.client = QSize(552, 298),
                                    .fieldsLeft = 109,
                                    .labelsEnd = 104,
                                    .lineTop = 93,
                                    .periodTop = 119,
                                    .supplierTop = 144,
                                    .speciesTop = 170,
                                    .lineCaption = "Linha Produção",
                                    .supplierCaption = "Fornecedor",
                                    .supplierField = "NumEditFornecedor",
                                    .speciesField = "NumEditEspecie",
                                    .captionNames = {}};
}  // namespace

TF_RDemonstrativo_CompraV4::TF_RDemonstrativo_CompraV4(QWidget* parent)
    : StatementWindow(std::make_unique<PurchaseStatementV4>(), kLayout, parent) {
    setObjectName(QStringLiteral("F_RDemonstrativo_CompraV4"));
    followLanguage();
    statement().setHeaderSource([this] {
        StatementHeader h = commonHeader();
        h.user = databaseUser_;
        return h;
    });
}

void TF_RDemonstrativo_CompraV4::FormShow(QObject* sender) {
    StatementWindow::FormShow(sender);
    databaseUser_ = session::GetUsuarioBanco();
}

void TF_RDemonstrativo_CompraV4::NumEditFornecedorExit(QObject*) {
    refreshLabel(supplierCode());
}

void TF_RDemonstrativo_CompraV4::NumEditEspecieExit(QObject*) {
    refreshLabel(speciesCode());
}

double TF_RDemonstrativo_CompraV4::code(const controls::TNumEdit* field) const {
    return field->Value();
}

void TF_RDemonstrativo_CompraV4::openRows() {
    statement().open(statementFilter());
}

}  // namespace reports

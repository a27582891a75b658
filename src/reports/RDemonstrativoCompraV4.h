#pragma once

#include <QPointer>

#include "PurchaseStatementV4.h"
#include "StatementWindow.h"

namespace controls {
class TNumEdit;
}

namespace reports {

// The parameter window of the purchase statement, version 4: the rows every version has
// (production line, slaughter dates, supplier and species); Visualiza previews the statement,
// Imprime prints it.
class TF_RDemonstrativo_CompraV4 : public StatementWindow {
    Q_OBJECT
public:
    explicit TF_RDemonstrativo_CompraV4(QWidget* parent = nullptr);

    controls::TNumEdit* NumEditFornecedor() const { return supplierField(); }
    controls::TNumEdit* NumEditEspecie() const { return speciesField(); }
    PurchaseStatementV4& statement() {
        return static_cast<PurchaseStatementV4&>(statementReport());
    }

    void FormShow(QObject* sender) override;
    void NumEditFornecedorExit(QObject* sender);
    void NumEditEspecieExit(QObject* sender);

protected:
    // The digits a code field holds (TNumEdit::Value).
    double code(const controls::TNumEdit* field) const override;
    void openRows() override;

private:
    QString databaseUser_;  // read once per showing, for the page footer
};

// The export's global reference: the window created last.
extern QPointer<TF_RDemonstrativo_CompraV4> F_RDemonstrativo_CompraV4;

}  // namespace reports

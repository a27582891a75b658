#pragma once

#include <QPointer>

#include "PurchaseStatementV4.h"
#include "reportframe/Print_Form5.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QToolButton;

namespace controls {
class TNumEdit;
}
namespace db {
class Query;
}

namespace reports {

// The parameter window of the purchase statement, version 4: production line, slaughter dates,
// supplier and species; Visualiza previews the statement, Imprime prints it.
class TF_RDemonstrativo_CompraV4 : public reportframe::TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_RDemonstrativo_CompraV4(QWidget* parent = nullptr);
    ~TF_RDemonstrativo_CompraV4() override;

    QComboBox* DBLookupComboBox1() const { return lineList_; }
    QDateEdit* cxDateEdit1() const { return from_; }
    QDateEdit* cxDateEdit2() const { return to_; }
    controls::TNumEdit* NumEditFornecedor() const { return supplier_; }
    controls::TNumEdit* NumEditEspecie() const { return species_; }
    QToolButton* b_Pessoa() const { return bPessoa_; }
    QToolButton* SpeedButton2() const { return speedButton2_; }
    QLabel* lbpessoa() const { return lbpessoa_; }
    QLabel* Label8() const { return label8_; }
    db::Query& Q_Relatorio() const { return statement_.query(); }
    db::Query& Q_LinhaProducao() const { return *linhas_; }
    PurchaseStatementV4& statement() { return statement_; }

    void FormShow(QObject* sender) override;
    void B_VisualizaClick(QObject* sender) override;
    void b_PessoaClick(QObject* sender);
    void SpeedButton2Click(QObject* sender);
    void NumEditFornecedorExit(QObject* sender);
    void NumEditEspecieExit(QObject* sender);

    static constexpr const char* kDateOrder = reports::kDateOrder;

private:
    PurchaseStatementV4Header headerTexts() const;
    void search(controls::TNumEdit* field, const QString& statement, QObject* sender);

    QComboBox* lineList_;
    QDateEdit* from_;
    QDateEdit* to_;
    controls::TNumEdit* supplier_;
    controls::TNumEdit* species_;
    QToolButton* bPessoa_;
    QToolButton* speedButton2_;
    QLabel* lbpessoa_;
    QLabel* label8_;
    db::Query* linhas_;
    PurchaseStatementV4 statement_;
    QString databaseUser_;  // read once per showing, for the page footer
};

// The export's global reference: the window created last.
extern QPointer<TF_RDemonstrativo_CompraV4> F_RDemonstrativo_CompraV4;

}  // namespace reports

#pragma once

#include <QPointer>

#include "PurchaseStatementV3.h"
#include "reportframe/Print_Form5.h"

class QCheckBox;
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

// The parameter window of the purchase statement, version 3: production line, slaughter dates,
// supplier, species, municipality and state, ICMS deduction and the weight basis of the averages;
// Visualiza previews the statement, Imprime prints it.
class TF_RDemonstrativo_CompraV3 : public reportframe::TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_RDemonstrativo_CompraV3(QWidget* parent = nullptr);
    ~TF_RDemonstrativo_CompraV3() override;

    QComboBox* DBLookupComboBox1() const { return lineList_; }
    QDateEdit* cxDateEdit1() const { return from_; }
    QDateEdit* cxDateEdit2() const { return to_; }
    controls::TNumEdit* NumEdit1() const { return supplier_; }
    controls::TNumEdit* NumEdit3() const { return species_; }
    controls::TNumEdit* NumEdit2() const { return municipality_; }
    QComboBox* DBLookupComboBox2() const { return stateList_; }
    QCheckBox* ChkBxDeduzirICMS() const { return deductIcms_; }
    QCheckBox* chkImprimirMediaKGVivo() const { return liveAverages_; }
    QToolButton* b_Pessoa() const { return bPessoa_; }
    QToolButton* SpeedButton2() const { return speedButton2_; }
    QToolButton* SpeedButton1() const { return speedButton1_; }
    QLabel* lbpessoa() const { return lbpessoa_; }
    QLabel* Label8() const { return label8_; }
    QLabel* Label7() const { return label7_; }
    db::Query& Q_Relatorio() const { return *relatorio_; }
    db::Query& Q_LinhaProducao() const { return *linhas_; }
    db::Query& Q_UF() const { return *estados_; }
    PurchaseStatementV3& statement() { return statement_; }

    void FormShow(QObject* sender) override;
    void B_VisualizaClick(QObject* sender) override;
    void b_PessoaClick(QObject* sender);
    void SpeedButton2Click(QObject* sender);
    void SpeedButton1Click(QObject* sender);
    void NumEdit1Exit(QObject* sender);
    void NumEdit3Exit(QObject* sender);
    void NumEdit2Exit(QObject* sender);

    static constexpr const char* kDateOrder = "A Data inicial não pode ser maior que a final!";
    static QStringList stateStatement();  // Q_UF

private:
    struct CodeControls {
        controls::TNumEdit* field;
        QToolButton* button;
        QLabel* label;
        CodeField kind;
    };
    PurchaseStatementV3Header headerTexts() const;
    void search(const CodeControls& code);
    void refreshLabel(const CodeControls& code);

    QComboBox* lineList_;
    QDateEdit* from_;
    QDateEdit* to_;
    controls::TNumEdit* supplier_;
    controls::TNumEdit* species_;
    controls::TNumEdit* municipality_;
    QComboBox* stateList_;
    QCheckBox* deductIcms_;
    QCheckBox* liveAverages_;
    QToolButton* bPessoa_;
    QToolButton* speedButton2_;
    QToolButton* speedButton1_;
    QLabel* lbpessoa_;
    QLabel* label8_;
    QLabel* label7_;
    db::Query* relatorio_;
    db::Query* linhas_;
    db::Query* estados_;
    PurchaseStatementV3 statement_;
    std::unique_ptr<report::QueryPipeline> pipeline_;
};

// The export's global reference: the window created last.
extern QPointer<TF_RDemonstrativo_CompraV3> F_RDemonstrativo_CompraV3;

}  // namespace reports

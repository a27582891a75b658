#pragma once

#include <QSize>
#include <memory>

#include "LineStatement.h"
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

// Where a per-line statement's window puts its controls (the versions differ by a few pixels).
struct LineWindowLayout {
    QSize client;
    int fieldsLeft;  // fields and lists; the search buttons 73 and the name labels 99 pixels
                     // further
    int labelsEnd;   // the field captions end here
    const char* lineCaption;
    int checksLeft;
    int deductIcmsTop;
    int averagesTop;
};

// The parameter window of the per-line statements (version 3, first version): production line,
// slaughter dates, supplier, species, municipality and state, ICMS deduction and the weight basis
// of the averages; Visualiza previews the statement, Imprime prints it.
class LineStatementWindow : public reportframe::TF_Print_Form5 {
    Q_OBJECT
public:
    ~LineStatementWindow() override;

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
    db::Query& Q_Relatorio() const { return statement_->query(); }
    db::Query& Q_LinhaProducao() const { return *linhas_; }
    db::Query& Q_UF() const { return *estados_; }

    void FormShow(QObject* sender) override;
    void B_VisualizaClick(QObject* sender) override;
    void b_PessoaClick(QObject* sender);
    void SpeedButton2Click(QObject* sender);
    void SpeedButton1Click(QObject* sender);
    void NumEdit1Exit(QObject* sender);
    void NumEdit3Exit(QObject* sender);
    void NumEdit2Exit(QObject* sender);

    static constexpr const char* kDateOrder = reports::kDateOrder;
    static QStringList stateStatement();  // Q_UF

protected:
    LineStatementWindow(std::unique_ptr<LineStatement> statement, const LineWindowLayout& layout,
                        QWidget* parent);

    struct CodeControls {
        controls::TNumEdit* field;
        QToolButton* button;
        QLabel* label;
        CodeField kind;
    };
    void search(const CodeControls& code);
    void refreshLabel(const CodeControls& code);
    // The filter as the window's fields hold it (an emptied field reads "0" by then).
    virtual LineStatementFilter filter() const;
    // Opens the line and state lists on their first rows and sets both dates to today.
    void openLists();

    LineStatement& lineStatement() const { return *statement_; }
    const LineWindowLayout& layout() const { return layout_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }

private:
    LineStatementHeader headerTexts() const;

    LineWindowLayout layout_;
    std::unique_ptr<LineStatement> statement_;
    QLabel* label1_;
    QLabel* label2_;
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
    db::Query* linhas_;
    db::Query* estados_;
};

}  // namespace reports

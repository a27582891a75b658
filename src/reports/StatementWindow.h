#pragma once

#include <QSize>
#include <array>
#include <memory>

#include "StatementCommon.h"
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

class StatementReport;

// Where a statement's window puts the rows every version has, and what it calls them.
struct StatementWindowLayout {
    QSize client;
    int fieldsLeft;  // fields and lists; the search buttons 73 and the name labels 99 pixels
                     // further
    int labelsEnd;   // the field captions end here
    int lineTop, periodTop, supplierTop, speciesTop;
    const char* lineCaption;
    const char* supplierCaption;
    const char* supplierField;  // the code fields' object names
    const char* speciesField;
    // The object names of the line, period, supplier and species captions (none: unnamed).
    std::array<const char*, 4> captionNames;
};

// What the parameter windows of the statements share: the production line, the period, the
// supplier and species code fields with their searches and name labels, the lists opened when the
// window shows, and Visualiza / Imprime, which read the statement's rows and preview or print
// them. Each version adds its own fields, reads its filter and words its header.
class StatementWindow : public reportframe::TF_Print_Form5 {
    Q_OBJECT
public:
    ~StatementWindow() override;

    QComboBox* DBLookupComboBox1() const { return lineList_; }
    QDateEdit* cxDateEdit1() const { return from_; }
    QDateEdit* cxDateEdit2() const { return to_; }
    QToolButton* b_Pessoa() const { return bPessoa_; }
    QToolButton* SpeedButton2() const { return speedButton2_; }
    QLabel* lbpessoa() const { return lbpessoa_; }
    QLabel* Label8() const { return label8_; }
    db::Query& Q_Relatorio() const;
    db::Query& Q_LinhaProducao() const { return *linhas_; }

    void FormShow(QObject* sender) override;
    void B_VisualizaClick(QObject* sender) override;
    void b_PessoaClick(QObject* sender);
    void SpeedButton2Click(QObject* sender);

    static constexpr const char* kDateOrder = reports::kDateOrder;

protected:
    // `statement` is the window's for its whole life.
    StatementWindow(std::unique_ptr<StatementReport> statement, const StatementWindowLayout& layout,
                    QWidget* parent);

    // A code field and the label that names its code.
    struct CodeControls {
        controls::TNumEdit* field;
        QLabel* label;
        CodeField kind;
    };
    CodeControls supplierCode() const;
    CodeControls speciesCode() const;
    // The search list of the field's kind; a chosen row writes its code and name.
    void search(const CodeControls& code);
    // The name label shows the name of the field's code.
    void refreshLabel(const CodeControls& code);

    // A code field's value as this version reads it (an emptied field reads "0" by then).
    virtual double code(const controls::TNumEdit* field) const = 0;
    // Binds what the fields hold and opens the statement's rows (the reading the person may
    // cancel runs it).
    virtual void openRows() = 0;
    // Opens the lists on their first rows and sets both dates to today.
    virtual void openLists();

    // The filter every version has, as the fields hold it.
    StatementFilter statementFilter() const;
    // The header texts every version has: the line and its company as the list holds them, the
    // period, supplier and species as the fields show them.
    StatementHeader commonHeader() const;
    // The window's texts follow the module's language from now on (once all are added).
    void followLanguage();

    StatementReport& statementReport() const { return *statement_; }
    QLabel* lineCaption() const { return lineCaption_; }
    QLabel* periodCaption() const { return periodCaption_; }
    controls::TNumEdit* supplierField() const { return supplier_; }
    controls::TNumEdit* speciesField() const { return species_; }

private:
    std::unique_ptr<StatementReport> statement_;
    QLabel* lineCaption_;
    QLabel* periodCaption_;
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
};

}  // namespace reports

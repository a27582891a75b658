#pragma once

#include <QSize>
#include <memory>

#include "LineStatement.h"
#include "StatementWindow.h"

class QCheckBox;
class QComboBox;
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

// The parameter window of the per-line statements (version 3, first version): the rows of every
// version (production line, slaughter dates, supplier, species), then municipality and state, ICMS
// deduction and the weight basis of the averages; Visualiza previews the statement, Imprime prints
// it.
class LineStatementWindow : public StatementWindow {
    Q_OBJECT
public:
    controls::TNumEdit* NumEdit1() const { return supplierField(); }
    controls::TNumEdit* NumEdit3() const { return speciesField(); }
    controls::TNumEdit* NumEdit2() const { return municipality_; }
    QComboBox* DBLookupComboBox2() const { return stateList_; }
    QCheckBox* ChkBxDeduzirICMS() const { return deductIcms_; }
    QCheckBox* chkImprimirMediaKGVivo() const { return liveAverages_; }
    QToolButton* SpeedButton1() const { return speedButton1_; }
    QLabel* Label7() const { return label7_; }
    db::Query& Q_UF() const { return *estados_; }

    void SpeedButton1Click(QObject* sender);
    void NumEdit1Exit(QObject* sender);
    void NumEdit3Exit(QObject* sender);
    void NumEdit2Exit(QObject* sender);

    static QStringList stateStatement();  // Q_UF

protected:
    LineStatementWindow(std::unique_ptr<LineStatement> statement, const LineWindowLayout& layout,
                        QWidget* parent);

    // A code field's text as a number; a text that is no number fails the report.
    double code(const controls::TNumEdit* field) const override;
    void openRows() override;
    // Opens the line and state lists on their first rows and sets both dates to today.
    void openLists() override;
    // The filter as the window's fields hold it (an emptied field reads "0" by then).
    virtual LineStatementFilter filter() const;

    LineStatement& lineStatement() const { return static_cast<LineStatement&>(statementReport()); }
    const LineWindowLayout& layout() const { return layout_; }

private:
    LineStatementHeader headerTexts() const;
    CodeControls municipalityCode() const;

    LineWindowLayout layout_;
    controls::TNumEdit* municipality_;
    QComboBox* stateList_;
    QCheckBox* deductIcms_;
    QCheckBox* liveAverages_;
    QToolButton* speedButton1_;
    QLabel* label7_;
    db::Query* estados_;
};

}  // namespace reports

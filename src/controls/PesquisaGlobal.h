#pragma once

#include <QDialog>
#include <QVariant>
#include <vector>

class QLineEdit;
class QRadioButton;
class QTableView;
class QToolButton;
class QWidget;
class QAction;

namespace db {
class Query;
class QueryModel;
}  // namespace db

namespace controls {

class ToolbarStrip;
class QueryGrid;

// The older search dialog: the caller writes the statement (with a text parameter WordSearch that
// filters an upper-cased column when the search panel is used), sets ResultField and WordSearch,
// and reads the chosen row's values through GetResults.
class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    db::Query& Query() const;
    QTableView* DBGrid1() const;
    QLineEdit* Edit_Search() const { return search_; }
    QRadioButton* RadioConteudo() const { return contains_; }
    QRadioButton* RadioInicio() const { return startsWith_; }
    QRadioButton* RadioFinal() const { return endsWith_; }
    QToolButton* B_OK() const { return bOk_; }

    int ResultField = 1;
    bool WordSearch = false;

    QVariant Open();
    QVariant GetResults(int index) const;
    void B_PesquisaClick();

    // Re-orders the grid's query by a column: a second click on the same column turns the order
    // round; a statement that then fails to open is put back, after "Erro no filtro!".
    static void OrdenaGridPorColuna(db::Query& query, const QString& fieldName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setSearchParameter();

    ToolbarStrip* toolbar_;
    QToolButton* bOk_;
    QWidget* panel_;
    QLineEdit* search_;
    QRadioButton* contains_;
    QRadioButton* startsWith_;
    QRadioButton* endsWith_;
    QAction* pesquisar_;
    QueryGrid* grid_;
    std::vector<QVariant> results_;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;

}  // namespace controls

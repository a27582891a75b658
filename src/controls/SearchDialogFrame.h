#pragma once

#include <QDialog>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableView;
class QToolButton;
class QWidget;

namespace db {
class Query;
class QueryModel;
}  // namespace db

namespace controls {

class ToolbarStrip;
class QueryGrid;

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// What the search dialogs share: the toolbar (OK, Cancela, hidden Tabela), the read-only grid over
// their query on "Data_Base", the search panel (column, operator, value, case choice) and the
// building of the filter. The value always goes to the database as a bound parameter, and column
// names are quoted, so nothing typed can change the statement.
class SearchDialogFrame : public QDialog {
    Q_OBJECT
public:
    db::Query& Query() const;
    QTableView* DBGrid1() const;
    QToolButton* B_OK() const { return bOk_; }
    QToolButton* B_Cancela() const { return bCancela_; }
    QComboBox* ComboBox1() const { return columns_; }
    QComboBox* ComboBox2() const { return operators_; }
    QLineEdit* Word_Search() const { return wordSearch_; }
    QRadioButton* RadioMaiuscula() const { return radioUpper_; }
    QRadioButton* RadioMinuscula() const { return radioLower_; }
    QRadioButton* RadioIdentico() const { return radioSame_; }
    QWidget* Panel1() const { return panel_; }

    // The comparison part of a search clause for an operator of the list, with the value as the
    // parameter :pesquisa; `value` receives what to bind (the trimmed text, framed by '%' for
    // "Contendo", "Iniciado" and "Finalizado").
    static QString Predicado(const QString& operador, const QString& valor, QString& value);

    static constexpr const char* kSearchParameter = "pesquisa";

protected:
    SearchDialogFrame(QWidget* parent, const QString& objectName, const QSize& size,
                      int buttonWidth, const QStringList& operatorTexts);

    // Puts a new filter on the selected column in the statement and opens it.
    void applySearch();
    // Re-orders by a column title (the filter stays).
    void orderByColumn(int column);
    // The value of 1-based column `field` of the current row.
    QVariant currentValue(int field) const;
    // The search the field's Enter runs (then the focus goes to the list).
    virtual void searchFromField() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    ToolbarStrip* toolbar() const { return toolbar_; }
    QueryGrid* grid() const { return grid_; }
    // Widens the column and operator lists to their longest entries in this platform's font
    // (never below their set widths) and moves the search field over, shortening it down to
    // what still takes a word.
    void fitSearchRow();
    // Runs a handler of the dialog through the module's handler wrapper.
    void handle(const std::function<void()>& fn);

private:
    ToolbarStrip* toolbar_;
    QToolButton* bOk_;
    QToolButton* bCancela_;
    QWidget* panel_;
    QComboBox* columns_;
    QComboBox* operators_;
    QLineEdit* wordSearch_;
    QRadioButton* radioUpper_;
    QRadioButton* radioLower_;
    QRadioButton* radioSame_;
    QueryGrid* grid_;
};

}  // namespace controls

#pragma once

#include <QWidget>

class QToolButton;
class QAbstractItemView;

namespace db {
class Query;
}

namespace reportframe {}  // namespace reportframe
namespace controls {
class ToolbarStrip;
}
namespace reportframe {

// The white toolbar strip at the top of a window, with no behaviour.
class TF_Global_Form5 : public QWidget {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

protected:
    controls::ToolbarStrip* toolbar() const { return toolbar_; }

private:
    controls::ToolbarStrip* toolbar_;
};

// A single-record window: B_Sair, Esc closes through B_Sair, Enter moves to the next field.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* B_Sair() const { return bSair_; }
    void B_SairClick(QObject* sender);
    void Sair1Click(QObject* sender);
    // Lets the application handle the events already pending. A descendant runs its own
    // FormCreate, which calls this first, at the end of its constructor; a failure there leaves
    // the constructor, so no half-made window is shown.
    virtual void FormCreate(QObject* sender);
    virtual void FormShow(QObject* sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QToolButton* bSair_;
};

// A consult window: Localizar, Detalhes, Imprime and a hidden Gráfico, and ordering of a grid's
// query by the clicked column title.
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);

    QToolButton* B_Localiza() const { return bLocaliza_; }
    QToolButton* b_detalhe() const { return bDetalhe_; }
    QToolButton* b_imprime() const { return bImprime_; }
    QToolButton* b_grafico() const { return bGrafico_; }

    // Ends the editing of the current field (its exit handling runs); descendants call it first.
    virtual void B_LocalizaClick(QObject* sender);
    // Re-orders `query` by `fieldName` and opens it again.
    void CliqueTitulo(db::Query& query, const QString& fieldName);

private:
    QToolButton* bLocaliza_;
    QToolButton* bDetalhe_;
    QToolButton* bImprime_;
    QToolButton* bGrafico_;
};

}  // namespace reportframe

#include "PesquisaGlobal2.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include "SqlMarkers.h"
#include "ToolbarStrip.h"
#include "platform/db/Query.h"

namespace controls {

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : SearchDialogFrame(parent, QStringLiteral("F_PesquisaGlobal2"), QSize(705, 440), 76,
                        {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}) {
    setWindowTitle(QStringLiteral("Pesquisa"));
    toolbar()->addDivider(QStringLiteral("ToolButton2"), 152);
    toolbar()
        ->addButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), QString(), 160, 76)
        ->hide();
    Panel1()->setFixedHeight(51);
    ComboBox1()->move(2, 3);
    ComboBox2()->move(150, 3);
    Word_Search()->move(234, 3);
    RadioMaiuscula()->setGeometry(2, 30, 100, 16);
    RadioMinuscula()->setGeometry(110, 30, 100, 16);
    RadioIdentico()->setGeometry(220, 30, 100, 16);
    bPesquisa_ = new QToolButton(Panel1());
    bPesquisa_->setObjectName(QStringLiteral("B_Pesquisa"));
    bPesquisa_->setText(QStringLiteral("&Pesquisar"));
    bPesquisa_->setGeometry(350, 27, 81, 21);
    connect(bPesquisa_, &QToolButton::clicked, this,
            [this] { handle([this] { B_PesquisaClick(); }); });
    auto* pesquisar = new QAction(QStringLiteral("&Pesquisar"), this);
    pesquisar->setShortcut(Qt::Key_F3);
    connect(pesquisar, &QAction::triggered, bPesquisa_, &QToolButton::click);
    addAction(pesquisar);
    fitSearchRow();
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style) {
    db::Query& q = Query();
    q.close();
    q.setSql({QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), sql_markers::kWhere,
              sql_markers::kOrderBy});
    q.open();
    Panel1()->setVisible(Style == pgWordSearch);
    if (Style == pgWordSearch) {
        ComboBox1()->clear();
        for (int c = 0; c < q.fieldCount(); ++c) ComboBox1()->addItem(q.column(c).name);
        ComboBox1()->setCurrentIndex(DefaultField - 1);
        ComboBox2()->setCurrentIndex(DefaultOperator - 1);
        fitSearchRow();
    }
    QVariant result;
    if (exec() == QDialog::Accepted) result = currentValue(ResultField);
    q.close();
    return result;
}

void TF_PesquisaGlobal2::showEvent(QShowEvent* event) {
    SearchDialogFrame::showEvent(event);
    if (Word_Search()->isVisibleTo(this)) Word_Search()->setFocus();
}

}  // namespace controls

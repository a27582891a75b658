#include "PesquisaGlobal5.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "QueryGrid.h"
#include "SqlMarkers.h"
#include "ToolbarStrip.h"
#include "platform/app/SilentAbort.h"
#include "platform/db/Query.h"

namespace controls {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : SearchDialogFrame(parent, QStringLiteral("F_PesquisaGlobal5"), QSize(540, 438), 65,
                        {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}) {
    setWindowTitle(QStringLiteral("Pesquisa "));
    toolbar()->addDivider(QStringLiteral("ToolButton2"), 130);
    bLocaliza_ = toolbar()->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                      QStringLiteral("Localiza um registro"), 139);
    bLocaliza_->setEnabled(false);
    toolbar()
        ->addButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), QString(), 204)
        ->hide();
    connect(bLocaliza_, &QToolButton::clicked, this,
            [this] { handle([this] { B_LocalizaClick(); }); });
    connect(Word_Search(), &QLineEdit::textChanged, this,
            [this](const QString& text) { bLocaliza_->setEnabled(!text.isEmpty()); });

    // F3 searches even while the button is disabled (an empty search lists every row).
    localizar_ = new QAction(QStringLiteral("&Localizar"), this);
    localizar_->setShortcut(Qt::Key_F3);
    localizar_->setShortcutContext(Qt::WindowShortcut);
    connect(localizar_, &QAction::triggered, this,
            [this] { handle([this] { B_LocalizaClick(); }); });
    addAction(localizar_);
    connect(&Query(), &db::Query::opened, this, [this] { QueryAfterOpen(); });
    fitSearchRow();
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString& OrderField) {
    db::Query& q = Query();
    q.close();
    QStringList sql{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"),
                    sql_markers::kWhere, sql_markers::kOrderBy};
    if (!OrderField.isEmpty())
        sql << QStringLiteral("ORDER BY ") + sql_markers::quotedName(OrderField.trimmed());
    q.setSql(sql);
    q.open();
    if (Style == pgWordSearch) {
        bLocaliza_->show();
        Panel1()->show();
        localizar_->setEnabled(true);
        ComboBox1()->clear();
        for (int c = 0; c < q.fieldCount(); ++c) ComboBox1()->addItem(q.column(c).name);
        ComboBox1()->setCurrentIndex(DefaultField - 1);
        for (int i = ComboBox1()->count() - 1; i >= 0; --i)
            if (ComboBox1()->itemText(i).toUpper() == u"ROWID") {
                ComboBox1()->removeItem(i);
                break;
            }
        ComboBox2()->setCurrentIndex(DefaultOperator - 1);
        fitSearchRow();
        tag_ = 1;
    } else {
        bLocaliza_->hide();
        Panel1()->hide();
        localizar_->setEnabled(false);
        tag_ = 0;
    }
    QVariant result;
    if (exec() == QDialog::Accepted) result = currentValue(ResultField);
    q.close();
    return result;
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event) {
    SearchDialogFrame::showEvent(event);
    if (tag_ == 1) {
        Word_Search()->setFocus();
        Word_Search()->selectAll();
    } else {
        DBGrid1()->setFocus();
    }
}

void TF_PesquisaGlobal5::QueryAfterOpen() {
    for (int c = 0; c < Query().fieldCount(); ++c)
        DBGrid1()->setColumnHidden(c, Query().column(c).name.toUpper() == u"ROWID");
    grid()->fitColumns();  // again, without the hidden column
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    applySearch();
    // One row chooses itself; several leave the list open, silently.
    if (Query().isEmpty()) return;
    grid()->selectFirstRow();
    if (Query().recordCount() > 1) {
        // The user goes on in the list: arrows move, Enter chooses.
        DBGrid1()->setFocus();
        throw app::SilentAbort();
    }
    B_OK()->click();
}

}  // namespace controls

#include "SearchDialogFrame.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "SqlMarkers.h"
#include "ToolbarStrip.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/Ui.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"

namespace controls {

SearchDialogFrame::SearchDialogFrame(QWidget* parent, const QString& objectName, const QSize& size, int buttonWidth,
                                     const QStringList& operatorTexts)
    : QDialog(parent) {
    setObjectName(objectName);
    resize(size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar_ = new ToolbarStrip(this);
    layout->addWidget(toolbar_);
    bOk_ = toolbar_->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), 0, buttonWidth);
    bCancela_ = toolbar_->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(), buttonWidth, buttonWidth);
    connect(bOk_, &QToolButton::clicked, this, &QDialog::accept);
    connect(bCancela_, &QToolButton::clicked, this, &QDialog::reject);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setFixedHeight(54);
    layout->addWidget(panel_);
    columns_ = new QComboBox(panel_);
    columns_->setObjectName(QStringLiteral("ComboBox1"));
    columns_->setGeometry(2, 8, 145, 21);
    operators_ = new QComboBox(panel_);
    operators_->setObjectName(QStringLiteral("ComboBox2"));
    operators_->setGeometry(152, 8, 81, 21);
    operators_->addItems(operatorTexts);
    wordSearch_ = new QLineEdit(panel_);
    wordSearch_->setObjectName(QStringLiteral("Word_Search"));
    wordSearch_->setGeometry(237, 7, 196, 21);
    radioUpper_ = new QRadioButton(QStringLiteral("&Maiúsculas"), panel_);
    radioUpper_->setObjectName(QStringLiteral("RadioMaiuscula"));
    radioUpper_->setGeometry(435, 2, 100, 16);
    radioUpper_->setChecked(true);
    radioLower_ = new QRadioButton(QStringLiteral("Mi&núsculas"), panel_);
    radioLower_->setObjectName(QStringLiteral("RadioMinuscula"));
    radioLower_->setGeometry(435, 18, 100, 16);
    radioSame_ = new QRadioButton(QStringLiteral("&Idêntico"), panel_);
    radioSame_->setObjectName(QStringLiteral("RadioIdentico"));
    radioSame_->setGeometry(435, 34, 100, 16);

    query_ = new db::Query(QStringLiteral("Data_Base"), this);
    query_->setObjectName(QStringLiteral("Query"));
    model_ = new db::QueryModel(query_, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setSectionsClickable(true);
    layout->addWidget(grid_, 1);
    connect(grid_, &QTableView::doubleClicked, bOk_, &QToolButton::click);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { handle([this, column] { orderByColumn(column); }); });
}

void SearchDialogFrame::handle(const std::function<void()>& fn) { app::runHandler(this, fn); }

QString SearchDialogFrame::Predicado(const QString& operador, const QString& valor, QString& value) {
    const QString v = valor.trimmed();
    const QString parameter = u':' + QString::fromLatin1(kSearchParameter);
    if (operador == u"Contendo") {
        value = u'%' + v + u'%';
        return QStringLiteral("LIKE ") + parameter + u' ';
    }
    if (operador == u"Iniciado") {
        value = v + u'%';
        return QStringLiteral("LIKE ") + parameter + u' ';
    }
    if (operador == u"Finalizado") {
        value = u'%' + v;
        return QStringLiteral("LIKE ") + parameter + u' ';
    }
    static const QStringList comparisons = {"=", "<", "<=", ">", ">=", "<>"};
    if (!comparisons.contains(operador))  // the list holds nothing else
        throw std::invalid_argument("unknown search operator");
    value = v;
    return operador + u' ' + parameter + u' ';
}

void SearchDialogFrame::applySearch() {
    ui::BusyCursor busy;
    const QString column = sql_markers::quotedName(columns_->currentText());
    QString typed = wordSearch_->text();
    QString expression = column;
    if (radioUpper_->isChecked()) {
        typed = typed.toUpper();
        expression = QStringLiteral("Upper(") + column + u')';
    } else if (radioLower_->isChecked()) {
        typed = typed.toLower();
        expression = QStringLiteral("Lower(") + column + u')';
    }
    QString value;
    const QString predicate = Predicado(operators_->currentText(), typed, value);
    QStringList sql = std::as_const(*query_).sql();
    sql_markers::setFilter(sql, QStringLiteral("WHERE ") + expression + u' ' + predicate);
    query_->setSql(sql);
    query_->setParamString(QString::fromLatin1(kSearchParameter), value);
    query_->open();
}

void SearchDialogFrame::orderByColumn(int column) {
    if (!query_->active() || column < 0 || column >= query_->fieldCount()) return;
    ui::BusyCursor busy;
    const QString fieldName = query_->column(column).name;
    QStringList sql = std::as_const(*query_).sql();
    sql_markers::orderBy(sql, fieldName, false);
    query_->setSql(sql);
    query_->open();
}

QVariant SearchDialogFrame::currentValue(int field) const {
    if (!query_->active() || query_->isEmpty() || field < 1 || field > query_->fieldCount()) return {};
    const QModelIndex current = grid_->currentIndex();
    const int row = current.isValid() ? current.row() : query_->recNo();
    return query_->valueAt(row, field - 1);
}

}  // namespace controls

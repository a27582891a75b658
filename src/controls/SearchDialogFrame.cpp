#include "SearchDialogFrame.h"
#include "platform/app/ScreenPlacement.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <QKeyEvent>

#include "QueryGrid.h"
#include "SqlMarkers.h"
#include "ToolbarStrip.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/Ui.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"

namespace controls {

SearchDialogFrame::SearchDialogFrame(QWidget* parent, const QString& objectName, const QSize& size,
                                     int buttonWidth, const QStringList& operatorTexts)
    : QDialog(parent) {
    app::ScreenPlacement::install(this);
    setObjectName(objectName);
    resize(size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar_ = new ToolbarStrip(this);
    layout->addWidget(toolbar_);
    bOk_ = toolbar_->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), 0,
                               buttonWidth);
    bCancela_ = toolbar_->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                    QString(), buttonWidth, buttonWidth);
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

    grid_ = new QueryGrid(this);
    layout->addWidget(grid_, 1);
    wordSearch_->installEventFilter(this);
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, bOk_, &QToolButton::click);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { handle([this, column] { orderByColumn(column); }); });
}

db::Query& SearchDialogFrame::Query() const {
    return grid_->query();
}
QTableView* SearchDialogFrame::DBGrid1() const {
    return grid_;
}

bool SearchDialogFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == wordSearch_)
                handle([this] {
                    searchFromField();
                    grid_->setFocus();
                });
            else
                bOk_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {
// The width that shows the combo box's longest entry whole, and its list at least as wide.
int contentWidth(QComboBox* box) {
    int text = 0;
    for (int i = 0; i < box->count(); ++i)
        text = std::max(text, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    box->view()->setMinimumWidth(text + 24);
    QStyleOptionComboBox option;
    option.initFrom(box);
    return box->style()
        ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, box->height()), box)
        .width();
}
}  // namespace

void SearchDialogFrame::fitSearchRow() {
    const int gapColumns = operators_->x() - columns_->x() - columns_->width();
    const int gapOperators = wordSearch_->x() - operators_->x() - operators_->width();
    const int searchRight = wordSearch_->x() + wordSearch_->width();
    columns_->resize(std::max(145, contentWidth(columns_)), columns_->height());
    operators_->resize(std::max(81, contentWidth(operators_)), operators_->height());
    operators_->move(columns_->x() + columns_->width() + gapColumns, operators_->y());
    const int searchLeft = operators_->x() + operators_->width() + gapOperators;
    wordSearch_->setGeometry(searchLeft, wordSearch_->y(), std::max(120, searchRight - searchLeft),
                             wordSearch_->height());
}

void SearchDialogFrame::handle(const std::function<void()>& fn) {
    app::runHandler(this, fn);
}

QString SearchDialogFrame::Predicado(const QString& operador, const QString& valor,
                                     QString& value) {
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
    QStringList sql = Query().sql();
    sql_markers::setFilter(sql, QStringLiteral("WHERE ") + expression + u' ' + predicate);
    Query().setSql(sql);
    Query().setParamString(QString::fromLatin1(kSearchParameter), value);
    Query().open();
}

void SearchDialogFrame::orderByColumn(int column) {
    if (!Query().active() || column < 0 || column >= Query().fieldCount()) return;
    ui::BusyCursor busy;
    const QString fieldName = Query().column(column).name;
    QStringList sql = Query().sql();
    sql_markers::orderBy(sql, fieldName, false);
    Query().setSql(sql);
    Query().open();
}

QVariant SearchDialogFrame::currentValue(int field) const {
    return grid_->currentValue(field);
}

}  // namespace controls

/*
 * Shows a report's pages in a widget. generate runs the report once into pages_, rebuilds the
 * outline and resets the thumbnails. render paints only the current page into an image held by a
 * label in a scroll area. Buttons, search, outline and thumbnails all go through gotoPage, which
 * renders and emits pageChanged.
 */
#include "ReportViewer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "PagePainter.h"
#include "Report.h"

namespace report {

namespace {

constexpr int kDeadSpace = 30;  // pixels around the page

// Page thumbnails drawn only when the list shows them, once each: a long report opens at once.
class ThumbnailModel : public QAbstractListModel {
public:
    // Keeps a reference to the viewer's pages_, not a copy, so it always sees the current pages;
    // reset must follow each change to drop thumbnails of old pages.
    ThumbnailModel(const std::vector<Page>& pages, QObject* parent) : QAbstractListModel(parent), pages_(pages) {}

    void reset() {
        beginResetModel();
        cache_.clear();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(pages_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(pages_.size())) return {};
        const Page& p = pages_[index.row()];
        if (role == Qt::DisplayRole) return QString::number(p.number);
        if (role != Qt::DecorationRole) return {};
        auto cached = cache_.constFind(index.row());
        if (cached == cache_.constEnd()) {
            // At 0.4 dots per millimetre, an A4 portrait page of 210 x 297 mm gives an 84 x 118
            // pixel thumbnail.
            QImage thumb(int(p.widthMm * 0.4), int(p.heightMm * 0.4), QImage::Format_RGB32);
            thumb.fill(Qt::white);
            QPainter painter(&thumb);
            paintPage(p, painter, 0.4);
            painter.end();
            // Cached by row, so scrolling back to a thumbnail does not paint it again.
            cached = cache_.insert(index.row(), QPixmap::fromImage(thumb));
        }
        return *cached;
    }

private:
    const std::vector<Page>& pages_;
    mutable QHash<int, QPixmap> cache_;
};

}  // namespace

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ppViewer1"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    side_ = new QWidget(this);
    side_->setFixedWidth(160);
    auto* sideLayout = new QVBoxLayout(side_);
    sideLayout->setContentsMargins(2, 2, 2, 2);
    search_ = new QLineEdit(side_);
    search_->setPlaceholderText(QStringLiteral("Procurar texto"));
    connect(search_, &QLineEdit::returnPressed, this, [this] { findText(search_->text()); });
    outline_ = new QTreeWidget(side_);
    outline_->setHeaderHidden(true);
    connect(outline_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { gotoPage(item->data(0, Qt::UserRole).toInt()); });
    thumbnails_ = new QListView(side_);
    thumbnails_->setViewMode(QListView::IconMode);
    thumbnails_->setIconSize(QSize(100, 100));
    thumbnailModel_ = new ThumbnailModel(pages_, this);
    thumbnails_->setModel(thumbnailModel_);
    connect(thumbnails_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Rows count from 0 and pages from 1.
                if (current.isValid()) gotoPage(current.row() + 1);
            });
    sideLayout->addWidget(search_);
    sideLayout->addWidget(outline_, 1);
    sideLayout->addWidget(thumbnails_, 2);
    layout->addWidget(side_);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    canvas_ = new QLabel;
    canvas_->setContentsMargins(kDeadSpace, kDeadSpace, kDeadSpace, kDeadSpace);
    scroll_->setWidget(canvas_);
    layout->addWidget(scroll_, 1);
    setStatus(QStringLiteral("..."));
}

void ReportViewer::setSidePanels(bool outline, bool thumbnails, bool search) {
    outline_->setVisible(outline);
    thumbnails_->setVisible(thumbnails);
    search_->setVisible(search);
    // The side column is hidden altogether when none of its three panels is shown.
    side_->setVisible(outline || thumbnails || search);
}

void ReportViewer::generate() {
    if (!report_) return;
    setStatus(QStringLiteral("Gerando as páginas..."));
    // The whole run happens here, synchronously, and the view goes back to the first page.
    pages_ = report_->pages();
    current_ = 0;
    outline_->clear();
    for (const Page& p : pages_) {
        auto* node = new QTreeWidgetItem(outline_, {QStringLiteral("Página %1").arg(p.number)});
        node->setData(0, Qt::UserRole, p.number);
    }
    // The cached thumbnails belong to the old pages; clearing them makes the list ask again for
    // every row.
    static_cast<ThumbnailModel*>(thumbnailModel_)->reset();
    render();
    emit pageChanged(absolutePageNo());
}

void ReportViewer::gotoPage(int number) {
    if (pages_.empty()) return;
    // An out-of-range number lands on the nearest page: priorPage on page 1 asks for 0, which
    // clamps to page 1 and returns below without rendering.
    const int target = std::clamp(number, 1, pageCount()) - 1;
    if (target == current_) return;
    current_ = target;
    render();
    emit pageChanged(absolutePageNo());
}

double ReportViewer::pixelsPerMm() const {
    // With no pages, the scale is 100% of the screen's logical DPI: at 96 dpi, about 3.78 pixels
    // per millimetre.
    if (pages_.empty()) return logicalDpiX() / 25.4;
    const Page& p = pages_[current_];
    // The viewport less the dead space on both sides is the room the page must fit.
    const QSize area = scroll_->viewport()->size() - QSize(2 * kDeadSpace, 2 * kDeadSpace);
    switch (zoomMode_) {
        case ZoomMode::PageWidth:
            // A 600-pixel-wide area and a 210 mm page give about 2.86 pixels per millimetre; the
            // scale never drops below 0.5.
            return std::max(0.5, area.width() / p.widthMm);
        case ZoomMode::WholePage:
            return std::max(0.5, std::min(area.width() / p.widthMm, area.height() / p.heightMm));
        case ZoomMode::Percent:
            break;
    }
    // At 96 dpi and 150%, 3.78 × 1.5 gives about 5.67 pixels per millimetre.
    return logicalDpiX() / 25.4 * zoomPercent_ / 100.0;
}

void ReportViewer::setZoom(ZoomMode mode, int percent) {
    zoomMode_ = mode;
    zoomPercent_ = mode == ZoomMode::Percent ? percent : 100;
    render();
}

void ReportViewer::render() {
    if (pages_.empty()) return;
    const Page& p = pages_[current_];
    const double ppm = pixelsPerMm();
    // At least one pixel each way, so a very small scale still gives a valid image.
    QImage image(std::max(1, int(p.widthMm * ppm)), std::max(1, int(p.heightMm * ppm)), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Stores the scale as the image's resolution in dots per metre, which is ppm × 1000.
    image.setDotsPerMeterX(int(ppm * 1000));
    image.setDotsPerMeterY(int(ppm * 1000));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPage(p, painter, ppm);
    painter.end();
    canvas_->setPixmap(QPixmap::fromImage(image));
    canvas_->adjustSize();
    setStatus(QStringLiteral("Página %1 de %2").arg(absolutePageNo()).arg(pageCount()));
}

bool ReportViewer::findText(const QString& text) {
    if (text.isEmpty() || pages_.empty()) return false;
    for (int k = 1; k <= pageCount(); ++k) {
        // The search starts at the page after the current one and wraps around; with k = pageCount
        // it checks the current page last.
        const int index = (current_ + k) % pageCount();
        for (const QString& t : pages_[index].texts())
            if (t.contains(text, Qt::CaseInsensitive)) {
                gotoPage(index + 1);
                return true;
            }
    }
    return false;
}

void ReportViewer::setStatus(const QString& status) {
    if (status == status_) return;
    status_ = status;
    emit statusChanged(status_);
}

void ReportViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At a fixed percentage the scale does not depend on the viewport, so only the fitting modes
    // re-render.
    if (zoomMode_ != ZoomMode::Percent) render();
}

}  // namespace report

#pragma once

#include <vector>
#include <QScrollArea>

#include "Page.h"

class QLabel;
class QAbstractListModel;
class QListView;
class QTreeWidget;
class QLineEdit;
class QSplitter;

namespace report {

class Report;

// Shows a report's pages: paging, zoom (page width, whole page or a percentage), an outline of
// the pages, thumbnails and text search (each of the last three can be switched off).
class ReportViewer : public QWidget {
    Q_OBJECT
public:
    enum class ZoomMode { PageWidth, WholePage, Percent };

    explicit ReportViewer(QWidget* parent = nullptr);

    void setReport(const Report* report) { report_ = report; }
    // Runs the report into the viewer.
    void generate();
    int pageCount() const { return int(pages_.size()); }
    int absolutePageNo() const { return current_ + 1; }
    QString status() const { return status_; }

    void firstPage() { gotoPage(1); }
    void priorPage() { gotoPage(absolutePageNo() - 1); }
    void nextPage() { gotoPage(absolutePageNo() + 1); }
    void lastPage() { gotoPage(pageCount()); }
    void gotoPage(int number);

    void setZoom(ZoomMode mode, int percent = 100);
    ZoomMode zoomMode() const { return zoomMode_; }
    int zoomPercent() const { return zoomPercent_; }
    // The scale in use, in screen pixels per millimetre.
    double pixelsPerMm() const;

    QScrollArea* scrollBox() const { return scroll_; }
    // Finds text from the page after the current one on; true when found (the page is shown).
    bool findText(const QString& text);
    void setSidePanels(bool outline, bool thumbnails, bool search);
    const Page* currentPage() const { return pages_.empty() ? nullptr : &pages_[current_]; }

signals:
    void pageChanged(int absolutePageNo);
    void statusChanged(const QString& status);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void setStatus(const QString& status);

    const Report* report_ = nullptr;
    std::vector<Page> pages_;
    int current_ = 0;
    ZoomMode zoomMode_ = ZoomMode::PageWidth;
    int zoomPercent_ = 100;
    QString status_;
    QScrollArea* scroll_;
    QLabel* canvas_;
    QTreeWidget* outline_;
    QListView* thumbnails_;
    QAbstractListModel* thumbnailModel_;
    QLineEdit* search_;
    QWidget* side_;
};

}  // namespace report

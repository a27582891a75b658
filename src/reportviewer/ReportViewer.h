#pragma once

#include <QScrollArea>
#include <vector>

#include "report/Page.h"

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
    // Finds the next text holding `text` (case aside), from just after the last match on through
    // every page and round to the start; shows its page with the text highlighted. False, and the
    // status says so, when no text holds it.
    bool findText(const QString& text);
    // The highlighted match on the page shown, in millimetres; empty when there is none.
    QRectF highlightMm() const;
    QLineEdit* searchField() const { return search_; }
    QLabel* searchResult() const { return searchResult_; }
    QTreeWidget* outline() const { return outline_; }
    QListView* thumbnails() const { return thumbnails_; }
    // How many page thumbnails have been drawn so far (they are drawn when first shown).
    int thumbnailsDrawn() const;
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
    // The page lists show the current page.
    void followCurrentPage();

    struct Match {
        int page = -1;
        int item = -1;
        QString text;
    };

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
    QLabel* searchResult_;
    QWidget* side_;
    Match match_;
};

}  // namespace report

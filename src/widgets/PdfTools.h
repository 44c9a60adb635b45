#pragma once
// The tools of a document view over a QPdfView: zoom (fit width, fit page,
// percentages, Ctrl+plus and Ctrl+minus), page navigation (a page box,
// Page Up and Page Down, Home and End), search (Ctrl+F, next and previous,
// the hits marked on the pages), selecting text with the mouse and copying
// it (Ctrl+C), printing the document and opening it in the platform's
// default viewer ("Openen in een andere toepassing").
//
//   auto *tools = new PdfTools(viewer, document, this);
//   layout->addWidget(tools);    // above the viewer
//   tools->setFileName(file);    // after loading

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QWidget>

#include <functional>

class QAction;
class QKeyEvent;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPdfDocument;
class QPdfSearchModel;
class QPainter;
class QPdfView;
class QSpinBox;
class QToolButton;

class PdfTools : public QWidget
{
    Q_OBJECT
public:
    PdfTools(QPdfView *view, QPdfDocument *document, QWidget *parent);

    void setFileName(const QString &fileName);
    QString fileName() const { return FFileName; }

    // The page shown at the top of the view (from 0), and showing a page.
    int currentPage() const;
    void goToPage(int page);
    // Zoom: "Paginabreedte", "Hele pagina" or a factor (1.0 is 100 %).
    void fitWidth();
    void fitPage();
    void setZoom(double factor);
    void zoomIn();
    void zoomOut();

    // The page (from 0) that holds heading as a line of its own, the last one
    // where a table of contents names it too; -1 when none does.
    int pageOfHeading(const QString &heading) const;

    // Searches the document and shows the first hit (from the current page).
    void find(const QString &text);
    void findNext();
    void findPrevious();
    int hitCount() const;
    int currentHit() const { return FHit; }
    // The page of the current hit, -1 with none.
    int currentHitPage() const;

    // The text selected with the mouse, and copying it to the clipboard.
    QString selectedText() const;
    void selectText(int page, const QPointF &from, const QPointF &to);
    void copy();

    // Prints the document through the print dialog (or to the PDF a test
    // set with PrintView::setNextPdfFile).
    void print();
    // Opens the file in the platform's default viewer.
    void openElsewhere();

    // Where page lies in the viewport now, and how many pixels a point is.
    QRectF pageRect(int page) const;
    double pixelsPerPoint(int page) const;

    QLineEdit *searchEdit() const { return edtZoeken; }

Q_SIGNALS:
    void hitsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The sections of the bar, from left to right, and the viewer's side.
    QToolButton *AddToolButton(QHBoxLayout *row, const char *name, const QString &text, const QString &tip,
                               const std::function<void()> &action);
    void BuildPageTools(QHBoxLayout *row);
    void BuildZoomTools(QHBoxLayout *row);
    void BuildSearchTools(QHBoxLayout *row);
    void BuildFileTools(QHBoxLayout *row);
    void BuildViewerCommands();
    void ConnectDocument();
    void paintMarks(QPainter &p) const;

    void updatePageBox();
    void showHit();
    bool handleKey(QObject *watched, QKeyEvent *key);

    QPdfView *FView;
    QWidget *FHost = nullptr;  // the window or view the tools serve
    QPdfDocument *FDocument;
    QPdfSearchModel *FSearch;
    QString FFileName;
    QComboBox *cmxZoom = nullptr;
    QSpinBox *edtPagina = nullptr;
    QLabel *lblPaginas = nullptr;
    QLineEdit *edtZoeken = nullptr;
    QLabel *lblTreffers = nullptr;
    QWidget *FOverlay = nullptr;
    int FHit = -1;
    bool FSearchPending = false;
    // The selection: its page and polygons (in points) and text.
    int FSelectionPage = -1;
    QList<QPolygonF> FSelection;
    QString FSelectionText;
    QPointF FDragStart;
    int FDragPage = -1;
};

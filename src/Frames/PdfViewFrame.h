#pragma once
// The justification document as a view of the main window: a PDF viewer that
// fills the frame.

#include <QWidget>

class QFrame;
class QPdfDocument;
class QPdfView;
class PdfTools;

class TframePdfView : public QWidget
{
    Q_OBJECT
public:
    explicit TframePdfView(QWidget *owner = nullptr);
    ~TframePdfView() override;

    // Loads the file, fits the pages to the width of the view and shows the
    // first page. A missing or unreadable file leaves the viewer empty; no
    // message is shown.
    void View(const QString &aPDFFile);
    // The same, once the event loop has first gone idle with the frame's
    // window on the screen: the first paint of the window does not wait for
    // the document (the program's start). Nothing is loaded if the frame
    // goes first.
    void ViewWhenIdle(const QString &aPDFFile);

    QPdfView *Pdf() const { return FPdf; }
    QPdfDocument *Document() const { return FDocument; }

private:
    QFrame *panelPdf = nullptr;
    QPdfView *FPdf = nullptr;
    QPdfDocument *FDocument = nullptr;
    PdfTools *FTools = nullptr;
};

// Shows the file in the viewer the way both document windows do: the pages
// one below the other, fitted to the width, from the first page on.
void ShowPdfFromFirstPage(QPdfView *viewer, QPdfDocument *document, const QString &fileName);

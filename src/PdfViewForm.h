#pragma once
// The manual in a window of its own beside the main window. The window is
// modeless, frees itself when it is closed and reopens where it was last.

#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;
class PdfTools;

class TFormPdfView : public QWidget
{
    Q_OBJECT
public:
    explicit TFormPdfView(QWidget *owner = nullptr);
    ~TFormPdfView() override;

    // Loads the file and shows it from its first page.
    void View(const QString &aPDFFile);

    QPdfView *Pdf() const { return FPdf; }
    QPdfDocument *Document() const { return FDocument; }
    PdfTools *Tools() const { return FTools; }
    // The panel behind the viewer; its red caption shows when there is no viewer.
    QLabel *PanelPdf() const { return panelPdf; }

    // The settings key of the window placement.
    static QString StateKey();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    void SavePlacement();
    void PlaceBesideOwner();

    QLabel *panelPdf = nullptr;
    QPdfView *FPdf = nullptr;
    QPdfDocument *FDocument = nullptr;
    PdfTools *FTools = nullptr;
    bool FPlacementSaved = false;
};

#include "PdfViewFrame.h"

#include "widgets/PdfTools.h"

#include <QAbstractEventDispatcher>
#include <QFrame>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

void ShowPdfFromFirstPage(QPdfView *viewer, QPdfDocument *document, const QString &fileName)
{
    if (!viewer || !document)
        return;
    // What loading gives is not looked at: a file that cannot be read leaves
    // an empty document, which the viewer shows as an empty page area.
    document->load(fileName);
    // The display setting applied after loading: continuous pages fitted to
    // the width of the view, the most comfortable way to read a text.
    viewer->setPageMode(QPdfView::PageMode::MultiPage);
    viewer->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    if (document->pageCount() > 0)
        viewer->pageNavigator()->jump(0, QPointF(), 0);
}

TframePdfView::TframePdfView(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("framePdfView"));
    resize(320, 240);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panelPdf = new QFrame(this);
    panelPdf->setObjectName(QStringLiteral("panelPdf"));
    panelPdf->setFrameShape(QFrame::NoFrame);
    layout->addWidget(panelPdf);

    auto *panelLayout = new QVBoxLayout(panelPdf);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    FDocument = new QPdfDocument(this);
    FPdf = new QPdfView(panelPdf);
    FPdf->setObjectName(QStringLiteral("FPdf"));
    FPdf->setDocument(FDocument);
    // Zoom, pages, search, copy, print and the platform's viewer.
    FTools = new PdfTools(FPdf, FDocument, this);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(FTools);
    panelLayout->addWidget(FPdf);
}

TframePdfView::~TframePdfView()
{
    // The viewer goes before its document.
    delete FTools;
    FTools = nullptr;
    delete FPdf;
    FPdf = nullptr;
}

void TframePdfView::View(const QString &aPDFFile)
{
    ShowPdfFromFirstPage(FPdf, FDocument, aPDFFile);
    FTools->setFileName(aPDFFile);
}

void TframePdfView::ViewWhenIdle(const QString &aPDFFile)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        View(aPDFFile);
        return;
    }
    // aboutToBlock: the loop is about to wait for new events, so the window's
    // expose and paint have run.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this, aPDFFile, connection] {
        const QWindow *handle = window()->windowHandle();
        if (!window()->isVisible() || !handle || !handle->isExposed())
            return;
        disconnect(*connection);
        QTimer::singleShot(0, this, [this, aPDFFile] { View(aPDFFile); });
    });
}

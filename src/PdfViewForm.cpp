/*
 * A separate top-level window shows a PDF in a viewer with a tool bar above it. The constructor
 * first builds a label with a fallback message, restores the stored placement or picks one beside
 * the owner, and then lays the viewer over that label. View then loads a file into the viewer and
 * document made at construction. Closing deletes the window, and its geometry is stored once, at
 * the close or else in the destructor.
 */
#include "PdfViewForm.h"

#include "Frames/PdfViewFrame.h"
#include "widgets/PdfTools.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

namespace {

QSettings programSettings()
{
    return QSettings(QStringLiteral("Dunsmar"), QStringLiteral("Korvelind 3"));
}

} // namespace

QString TFormPdfView::StateKey()
{
    return QStringLiteral("FormState/TFormPdfView");
}

TFormPdfView::TFormPdfView(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("FormPdfView"));
    // Closing destroys the object, so whoever keeps a pointer to it needs a guarded one such as
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" Korvelind 3.0 - handleiding"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    resize(715, 494);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panelPdf = new QLabel(QStringLiteral("In order to view the explanatory text Adobe Acrobat Reader must be "
                                         "installed or updated "),
                          this);
    panelPdf->setObjectName(QStringLiteral("panelPdf"));
    panelPdf->setAlignment(Qt::AlignCenter);
    panelPdf->setWordWrap(true);
    panelPdf->setFrameShape(QFrame::NoFrame);
    QFont caption = panelPdf->font();
    caption.setBold(true);
    panelPdf->setFont(caption);
    QPalette palette = panelPdf->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    panelPdf->setPalette(palette);
    layout->addWidget(panelPdf);

    const QByteArray placement = programSettings().value(StateKey()).toByteArray();
    // Geometry that Qt cannot restore is treated like a first start. The default size must be set
    // before this, because the fallback placement calculates with width() and height().
    if (placement.isEmpty() || !restoreGeometry(placement))
        PlaceBesideOwner();

    FormCreate();
}

TFormPdfView::~TFormPdfView()
{
    SavePlacement();
    FormDestroy();
}

void TFormPdfView::FormCreate()
{
    // The viewer covers the panel; should it not come about, the panel's
    // caption is what the user sees.
    try {
        FDocument = new QPdfDocument(this);
        FPdf = new QPdfView(panelPdf);
        FPdf->setObjectName(QStringLiteral("FPdf"));
        FPdf->setDocument(FDocument);
        // The viewer keeps the program's colours, not the caption's red.
        const QPalette normal = QApplication::palette(FPdf);
        // Setting each colour explicitly marks it as the viewer's own. A plain copy of the
        // application palette would leave the roles unmarked, and the label's red text would be
        // inherited.
        QPalette own;
        for (int group = 0; group < QPalette::NColorGroups; ++group)
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                own.setColor(QPalette::ColorGroup(group), QPalette::ColorRole(role),
                             normal.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)));
        FPdf->setPalette(own);
        auto *fill = new QVBoxLayout(panelPdf);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->setSpacing(0);
        // Zoom, pages, search, copy, print and the platform's viewer.
        FTools = new PdfTools(FPdf, FDocument, this);
        FTools->setPalette(own);
        FTools->setAutoFillBackground(true);
        fill->addWidget(FTools);
        fill->addWidget(FPdf);
    } catch (const std::exception &) {
        delete FPdf;
        FPdf = nullptr;
    }
}

void TFormPdfView::FormDestroy()
{
    // The tools go before the viewer they were built on; the document, a child of the window,
    // follows when QObject deletes its children.
    delete FTools;
    FTools = nullptr;
    delete FPdf;
    FPdf = nullptr;
}

void TFormPdfView::View(const QString &aPDFFile)
{
    ShowPdfFromFirstPage(FPdf, FDocument, aPDFFile);
    if (FTools)
        FTools->setFileName(aPDFFile);
}

void TFormPdfView::SavePlacement()
{
    // The first call wins: after a close the destructor's call does nothing, while a window
    // deleted without closing is still stored there.
    if (FPlacementSaved)
        return;
    FPlacementSaved = true;
    programSettings().setValue(StateKey(), saveGeometry());
}

void TFormPdfView::closeEvent(QCloseEvent *event)
{
    SavePlacement();
    QWidget::closeEvent(event);
}

void TFormPdfView::PlaceBesideOwner()
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QPoint pos = owner ? owner->frameGeometry().topRight() + QPoint(8, 0) : available.center() - rect().center();
    // With available x from 0 to 1919, width 715 and an owner ending at 1500, x starts at 1508;
    // 2223 passes 1919, so x becomes 1204. The max keeps the left edge on screen when the window
    // is wider than the room.
    if (pos.x() + width() > available.right())
        pos.setX(std::max(available.left(), available.right() - width()));
    if (pos.y() + height() > available.bottom())
        pos.setY(std::max(available.top(), available.bottom() - height()));
    move(pos);
}

/*
 * Shows the user's own types with their members, read through the own-data query. The constructor
 * loads the selector first, and the result decides the rest: with entries the pages are enabled
 * and filled, without them the pages are disabled and a notice with a button is placed above them.
 * The button only emits SamenstellenGevraagd; going to the editor is left to whatever is connected
 * to that signal.
 */
#include "EigenTypenFrame.h"

#include "datamodules/DbAccessmod.h"
#include "widgets/ModelGrid.h"

#include <QTabWidget>

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include "widgets/ImageList.h"
#include <QLabel>
#include <QToolButton>

TframeEigenTypen::TframeEigenTypen(QWidget *aOwner, const TViewContext &context)
    : TframeTypenBasis(aOwner, context, tsEigenTypen)
{
    setObjectName(QStringLiteral("frameEigenTypen"));
    btnToevoegen->hide();
    const int widths[] = {6, 73, 421, 84};
    for (int col = 0; col < 4; ++col)
        GridPlantengemeenschappen->setColWidth(col, widths[col]);
    // The legend column is hidden while the qualitative page is shown.
    GridPlantengemeenschappen->setColWidth(0, 0);
    // Without own types there is nothing to show on the pages; the view
    // says where they are made, with a button that goes there.
    const bool items = LoadItems();
    PageControl->setEnabled(items);
    if (!items) {
        auto *leeg = new QWidget(RzPanel3);
        leeg->setObjectName(QStringLiteral("panelGeenEigenTypen"));
        auto *row = new QHBoxLayout(leeg);
        row->setContentsMargins(8, 6, 8, 6);
        auto *tekst = new QLabel(GeenTypeMelding(), leeg);
        tekst->setObjectName(QStringLiteral("lblGeenEigenTypen"));
        tekst->setWordWrap(true);
        auto *knop = new QToolButton(leeg);
        knop->setObjectName(QStringLiteral("btnSamenstellen"));
        knop->setText(QStringLiteral("Doeltypen samenstellen"));
        knop->setIcon(ImageList(18));
        knop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        connect(knop, &QToolButton::clicked, this, &TframeEigenTypen::SamenstellenGevraagd);
        row->addWidget(tekst, 1);
        row->addWidget(knop);
        // The selector must match the object name set above. It keeps the background to this
        // panel, so the label and button inside do not take it over.
        leeg->setStyleSheet(QStringLiteral("#panelGeenEigenTypen { background: #fff8d8; }"));
        leeg->setAttribute(Qt::WA_StyledBackground);
        FContent->insertWidget(0, leeg);
    }
    LoadPlantengemeenschappen();
}

QString TframeEigenTypen::GeenTypeMelding() const
{
    return QStringLiteral("Er zijn nog geen eigen doeltypen. Stel ze samen in \"Doeltypen samenstellen\", of voeg "
                          "een type toe met \"Toevoegen\" in een van de andere doeltypeweergaven.");
}

void TframeEigenTypen::LoadPlantengemeenschappen()
{
    // The constructor calls this even when no own types were loaded; without an entry there is no
    // type whose members could be read.
    if (cmxItems->count() == 0)
        return;
    ReadLeden(DB().QOwn, true);
}

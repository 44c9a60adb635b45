// The views' side of ViewModule: the factory of the views, registered when
// the module is loaded (or, where the views are linked into the program,
// when it starts), and the module's entry.

#include "Frames/AchtergrondInformatieFrame.h"
#include "Frames/BeheertypenFrame.h"
#include "Frames/EigenTypenFrame.h"
#include "Frames/GrondwaterkarakteristiekenFrame.h"
#include "Frames/HabitattypenFrame.h"
#include "Frames/Natuurdoeltypen1995Frame.h"
#include "Frames/Natuurdoeltypen2001Frame.h"
#include "Frames/NatuurdoeltypenSamenstellenFrame.h"
#include "Frames/PlantengemeenschappenFrame.h"
#include "Frames/ViewModule.h"

#include <QtGlobal>

namespace {

// Passes a null parent to every view, so the caller owns the result until it gives the view a
// parent. An exception from a constructor goes on to the caller, and new frees the memory.
QWidget *CreateView(TViewKind kind, const TViewContext &context)
{
    // Without a default label, compilers that check enum switches can warn when a new kind has no
    // case here.
    switch (kind) {
    case TViewKind::Plantengemeenschappen:
        return new TframePlantengemeenschappen(nullptr, context);
    case TViewKind::Natuurdoeltypen2001:
        return new TframeNatuurdoeltypen2001(nullptr, context);
    case TViewKind::Natuurdoeltypen1995:
        return new TframeNatuurdoeltypen1995(nullptr, context);
    case TViewKind::Habitattypen:
        return new TframeHabitattypen(nullptr, context);
    case TViewKind::Beheertypen:
        return new TframeBeheertypen(nullptr, context);
    case TViewKind::EigenTypen:
        return new TframeEigenTypen(nullptr, context);
    case TViewKind::NatuurdoeltypenSamenstellen:
        return new TframeNatuurdoeltypenSamenstellen(nullptr, context);
    case TViewKind::Grondwaterkarakteristieken:
        return new TframeGrondwaterkarakteristieken(nullptr, context);
    case TViewKind::Achtergrondinformatie:
        return new TframeAchtergromdInformatie(nullptr, context);
    }
    // Reached only by a value outside the listed kinds, such as one cast from an integer.
    return nullptr;
}

// Initialising this constant runs the lambda, so registration is a side effect of static
// initialisation and needs no call to the entry.
const bool registered = [] {
    ViewModule::Register(&CreateView);
    return true;
}();

} // namespace

// C linkage keeps the name unmangled, so a lookup by EntryName can find it. Storing the same
// pointer a second time changes nothing.
extern "C" Q_DECL_EXPORT void korvelind_views_register()
{
    Q_UNUSED(registered);
    ViewModule::Register(&CreateView);
}

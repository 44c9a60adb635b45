#pragma once
// The views of the main window, apart from the documents, live in a module of
// their own beside the program (korvelind-views), which brings the chart
// library and what it needs: the program loads it when the user first opens
// one of them, so that its start does not wait for them. A program that links
// the views itself (the tests, the build tools) has them at its start.
//
//   QWidget *view = ViewModule::Create(TViewKind::Plantengemeenschappen, context);

#include "Frames/ViewContext.h"

#include <QString>

class QWidget;

enum class TViewKind {
    Plantengemeenschappen,
    Natuurdoeltypen2001,
    Natuurdoeltypen1995,
    Habitattypen,
    Beheertypen,
    EigenTypen,
    NatuurdoeltypenSamenstellen,
    Grondwaterkarakteristieken,
    Achtergrondinformatie,
};

// Builds a view of that kind, without parent; raises what its constructor raises.
using TViewFactory = QWidget *(*)(TViewKind kind, const TViewContext &context);

namespace ViewModule {

// The module's entry, which registers its factory.
inline constexpr const char *EntryName = "korvelind_views_register";

// Registers the factory of the views (the module does so when it is loaded).
void Register(TViewFactory factory);
// Whether a factory is registered.
bool Registered();

// Builds a view, loading the module first when no factory is registered
// yet. A module that cannot be loaded raises ELibraryError with a Dutch
// message naming its file (a later call tries again).
QWidget *Create(TViewKind kind, const TViewContext &context);

// Where the program looks for the module: beside itself, then in its
// installed folder; the first that exists, else the one beside it.
QString FileName();

} // namespace ViewModule

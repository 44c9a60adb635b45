#pragma once
// What a view receives from the window that shows it: the data module, the
// naming preference in force, and the progress pane. The views never reach
// for the main window themselves.
//
//   auto *view = new TframePlantengemeenschappen(nullptr, window->ViewContext());
//   ...
//   Context().SetProgress(50);          // in the view
//   THourglass wait;                    // the hourglass until the end of the scope

#include "common/KorvelindFunctions.h"

#include <QString>

#include <functional>

class TmodDbAcces;

struct TViewContext
{
    TmodDbAcces *DB = nullptr;                   // the data module (required by the views)
    TNaamGeving NaamGeving = ngWetenschappelijk; // the names the views show
    std::function<void(int)> Progress;           // the progress pane in percent; none: no pane
    std::function<void(const QString &)> Status; // the status bar's message; none: no message

    // The data module. A view made without one is a fault of the code that
    // made it: EAssertionFailed, with one message for every view.
    TmodDbAcces &RequiredDB() const;

    void SetProgress(int percent) const
    {
        if (Progress)
            Progress(percent);
    }
    void SetStatus(const QString &text) const
    {
        if (Status)
            Status(text);
    }
};

// A view that holds work the user has not saved: before it goes (another
// view chosen, the program closed) it may ask what to do with it.
class TClosingGuard
{
public:
    virtual ~TClosingGuard() = default;
    // False keeps the view (the user cancelled).
    virtual bool MayClose() = 0;
};

// Where the user is in a view: the chosen item (its code), the page and the
// factor tab (-1 where the view has none). A view rebuilt for another naming
// preference is put back there.
struct TViewPlace
{
    QString item;
    int page = -1;
    int tab = -1;
};

class TPlaceKeeper
{
public:
    virtual ~TPlaceKeeper() = default;
    virtual TViewPlace Place() const = 0;
    virtual void RestorePlace(const TViewPlace &place) = 0;
};

// Shows the hourglass while a long task of a view runs, also when the task
// ends with an error.
class THourglass
{
public:
    THourglass();
    ~THourglass();
    THourglass(const THourglass &) = delete;
    THourglass &operator=(const THourglass &) = delete;
};

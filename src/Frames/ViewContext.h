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

#include <functional>

class TmodDbAcces;

struct TViewContext
{
    TmodDbAcces *DB = nullptr;                   // the data module (required by the views)
    TNaamGeving NaamGeving = ngWetenschappelijk; // the names the views show
    std::function<void(int)> Progress;           // the progress pane in percent; none: no pane

    void SetProgress(int percent) const
    {
        if (Progress)
            Progress(percent);
    }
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

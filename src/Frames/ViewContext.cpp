/*
 * Backs the context's checked database access and a scoped wait cursor; Qt stacks override
 * cursors, so nested hourglasses unwind one by one.
 */
#include "ViewContext.h"

#include "common/Errors.h"

#include <QApplication>

TmodDbAcces &TViewContext::RequiredDB() const
{
    if (!DB)
        throw EAssertionFailed::at(QStringLiteral("Er is geen gegevensmodule"), __FILE__, __LINE__);
    return *DB;
}

THourglass::THourglass()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

THourglass::~THourglass()
{
    QApplication::restoreOverrideCursor();
}

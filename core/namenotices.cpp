#include "core/namenotices.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"

namespace {

// Constant-initialised, as the link's listeners are: nullptr before any listener is set.
NameChangedListener nameChangedListener = nullptr;

} // namespace

void setNameChangedListener(NameChangedListener listener)
{
    nameChangedListener = listener;
}

void announceNameChanged(NamedKind kind, int id)
{
    if (!nameChangedListener)
        return;
    // A listener reading the name before the commit would keep a name a rollback then undoes.
    gDatabase.afterCommit([kind, id] {
        if (nameChangedListener)
            nameChangedListener(kind, id);
    });
}

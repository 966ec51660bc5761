#include "core/namenotices.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"

void announceNameChanged(NamedKind kind, int id)
{
    // A listener reading the name before the commit would keep a name a rollback then undoes.
    gDatabase.afterCommit([kind, id] { emit gDatabase.nameChanged(kind, id); });
}

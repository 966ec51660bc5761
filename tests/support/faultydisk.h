#pragma once
// A disk that fills up on request, for the project database: while full, every write to a main database file
// fails as SQLite's own full disk does, while its rollback journal is still written. A transaction's statements
// then succeed (they only reach the journal and the page cache) and its commit fails, as on a nearly full disk.
//
// The shim wraps SQLite's default file layer and becomes the default itself; connections opened before
// install() keep the layer they were opened with.

namespace faultydisk {

// Installs the shim once per process; later calls do nothing.
void install();
// Every write to a main database file fails with SQLITE_FULL until setFull(false).
void setFull(bool full);
// Files deleted through the shim (a rollback journal at each commit), and those of them whose deletion was synced to
// their folder as well.
int deletes();
int deletesSyncingTheFolder();

} // namespace faultydisk

#pragma once
// For the write-back crash test's writer: an SQLite file layer over the system's own that
// notices when a store of the brand list has begun to change the file "Brand.mdb" (the first
// write to it after its journal was opened for the given store: the journal is complete and
// synced then, the table half old, half new), says "inside" on standard output and waits there
// to be killed.
namespace inside_transaction {

// Becomes the default file layer of every connection opened from now on; `store` counts the
// stores (write transactions on Brand.mdb) from 1. 0 never waits.
void pauseInStore(int store);

}  // namespace inside_transaction

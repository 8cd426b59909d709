#pragma once
// The change log's view of one IniSchreiben: made before the page's definitions are copied
// back into Defs, it notes each limit and access level that the page changed (the page's
// Definitionen against the loaded Defs); when it goes out of scope, after the save, it reads
// the saved rows back and appends one record per changed value, taken when the database holds
// the new value. Every read is silent: the save itself is never touched.
#include "settings/change_log.h"

#include <vector>

class Tessaro;

class DefinitionRecords {
public:
    explicit DefinitionRecords(const Tessaro& page);
    ~DefinitionRecords();
    DefinitionRecords(const DefinitionRecords&) = delete;
    DefinitionRecords& operator=(const DefinitionRecords&) = delete;

private:
    struct Change {
        change_log::Record record;
        qint64 row = 0;  // rowid of the definition
        const char* column = nullptr;
    };
    QString database_;
    std::vector<Change> changes_;
};

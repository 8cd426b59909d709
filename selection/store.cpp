// The control's side of the brand table: reading at every activation, writing back at Ok in
// edit mode. The table work itself is in brand_store.cpp.
#include "selection/selection.h"

#include "common/error_reporting.h"
#include "common/file_names.h"
#include "outside/host/message_box.h"
#include "selection/brand_list_record.h"
#include "selection/brand_store.h"
#include "selection/library_text.h"
#include "selection/master_copy.h"

#include <QStringList>

namespace {

// Text numbers of the library's own keys for the boxes of the write-back ("@Tessaro.205"). A
// table cell holds no line end: a box of several lines takes one key a line.
constexpr int kNotReadText = 205;
constexpr int kNotStoredText = 206;
constexpr int kRefusedText = 207;
constexpr int kKeptText = 208;
constexpr int kStoredExceptText = 209;
constexpr int kStayedText = 210;
constexpr int kMasterAwayText = 240;
constexpr int kMasterMovedText = 241;
constexpr int kNoRecordText = 242;

}  // namespace

void Selection::AuswahlEinlesen() {
    Procedure p{"AuswahlEinlesen"};
    Anzahl = 0;
    Gewaehlt = 0;
    // The full name is asked for at every access: nothing about the file is kept.
    const QString fileName = HoleDateiNamen(kBrandDatabase);
    // With a brand master, the copy catches up first; while the master is away, the report
    // says since when the list is a copy, and the list is read from it all the same.
    masterVersion = master_copy::refresh(fileName, p);
    readBrandTable(fileName, *this, p);
    p([&] { preselectStartBrand(*this); });
    p([&] { placePage(*this); });
}

void Selection::ListeSpeichern() {
    // The write-back runs inside Ok_Click and reports under its name.
    Procedure p{"Ok_Click"};
    if (!listReadComplete) {
        // The list in memory is not the table's contents (the table could not be read):
        // writing it back would overwrite or delete brands that the operator never saw.
        MsgBox(libraryText(kNotReadText, QStringLiteral("The brand list could not be read from '%1', so it is not "
                                                        "stored: the brands in the database stay as they are."))
                   .arg(kBrandDatabase));
        return;
    }
    const QString fileName = HoleDateiNamen(kBrandDatabase);
    // With a brand master the edit goes there first, from the version that the list was read
    // at: the copy follows only what the master took. Its record's intent is kept first, so
    // that a stop between the master's commit and the record leaves the record to be settled.
    master_copy::EditIntent intent;
    if (master_copy::configured()) {
        master_copy::settleLeftWrites();
        intent = master_copy::keepEditIntent(*this, BrandListRecord::intended(*this, fileName));
        if (!intent.held) {
            MsgBox(libraryText(kNoRecordText, QStringLiteral("The brand list is not stored, as its record cannot be "
                                                             "kept beside the change log: %1"))
                       .arg(intent.why) +
                   QLatin1Char('\n') +
                   libraryText(kStayedText, QStringLiteral("The brands in the database stay as they were.")));
            return;
        }
    }
    // A write sent that found the master unreachable keeps the intent: should only the answer
    // have been lost, the settlement finds the edit on the master and records it.
    const master_copy::EditResult master = master_copy::storeEdit(*this, intent.writer);
    if (intent.held && (master.outcome == master_copy::Outcome::Moved ||
                        (master.outcome == master_copy::Outcome::Unreachable && !master.asked)))
        intent.held->release();
    if (master.outcome == master_copy::Outcome::Unreachable) {
        MsgBox(libraryText(kMasterAwayText, QStringLiteral("The brand list is kept on the plant's brand master, which "
                                                           "cannot be reached, so it is not stored: %1"))
                   .arg(master.reason) +
               QLatin1Char('\n') +
               libraryText(kStayedText, QStringLiteral("The brands in the database stay as they were.")));
        return;
    }
    if (master.outcome == master_copy::Outcome::Moved) {
        MsgBox(libraryText(kMasterMovedText, QStringLiteral("The brand list was changed at another panel meanwhile, so "
                                                            "your changes are not stored. The current list is loaded.")));
        master_copy::refresh(fileName, p);
        return;
    }
    // The intent goes once the record is kept (after the record's own destructor below).
    struct ReleasedAfterTheRecord {
        master_write_intent::Held* held;
        ~ReleasedAfterTheRecord() {
            if (held && change_log::heldInMemory() == 0) held->release();
        }
    } released{intent.held.get()};
    BrandListRecord protokoll(*this, fileName);  // the change log's record, after the store
    if (intent.held) protokoll.setTime(intent.when);
    const BrandTableWrite outcome = writeBrandTable(fileName, *this, p, &protokoll.seen());
    // The list closes after Ok either way: what did not reach the database must not go
    // unseen in the error display alone.
    if (!outcome.stored) {
        MsgBox(libraryText(kNotStoredText, QStringLiteral("The brand list could not be stored in '%1': %2"))
                   .arg(kBrandDatabase, outcome.reason) +
               QLatin1Char('\n') +
               libraryText(kStayedText, QStringLiteral("The brands in the database stay as they were.")));
        return;
    }
    // A copy that did not take the whole list keeps its old version: the next refresh tries again.
    if (master.outcome == master_copy::Outcome::Stored && outcome.refused.isEmpty() && outcome.kept.isEmpty())
        p([&] { master_copy::noteStored(fileName, master.version); });
    QStringList parts;
    if (!outcome.refused.isEmpty()) {
        // A refused row keeps its previous content (or is not appended); a refused value keeps
        // its column's content: either way the table does not hold the brand as the list does.
        parts << libraryText(kRefusedText, QStringLiteral("The database refuses brand %1 as the list holds it."))
                     .arg(outcome.refused.join(QStringLiteral(", ")));
    }
    if (!outcome.kept.isEmpty()) {
        parts << libraryText(kKeptText,
                             QStringLiteral("The database keeps brand '%1', although it is no longer in the list."))
                     .arg(outcome.kept.join(QStringLiteral("', '")));
    }
    if (!parts.isEmpty()) {
        MsgBox(libraryText(kStoredExceptText, QStringLiteral("The brand list was stored in '%1', except:"))
                   .arg(kBrandDatabase) +
               QLatin1Char('\n') + parts.join(QLatin1Char('\n')));
    }
}

#pragma once
// The state of one brand list control: the brand record that the control and its host
// exchange, and the list with its count, choice and page.
#include "values/checked_array.h"

#include <QString>
#include <cstdint>

// One brand: four plain texts, in the order in which the control's members and events pass them.
struct BrandRecord {
    QString NameLang;    // long brand name (column BrandNameLong)
    QString NameKurz;    // short brand name, the text shown in the list (BrandNameShort)
    QString FirmenName;  // company name (CompanyName)
    QString Code;        // brand code (BrandCode)

    bool operator==(const BrandRecord&) const = default;
};

// The brand list holds at most this many brands; a larger table keeps the rest unread.
inline constexpr int16_t kListCapacity = 100;
// Rows on one page.
inline constexpr int16_t kPageRows = 10;

// The page offset (Versatz) that shows the last ten brands of a list of `Anzahl`, or the whole
// list from its first brand when it has ten or fewer.
inline int16_t lastPageOffset(int16_t Anzahl) {
    return Anzahl > kPageRows ? static_cast<int16_t>(Anzahl - kPageRows) : int16_t{0};
}

struct SelectionState {
    bool Gestartet = false;   // from a start call with True to the next start call with False
    bool Bearbeiten = false;  // edit mode (Start_E with True); choose mode after Start_S with True
    BrandRecord StartWerte;   // the brand passed with the last start call
    BrandRecord NeuerSatz;    // the host's last proposal (NeueWerte) or the last picked brand
    CheckedArray<BrandRecord, 1, kListCapacity> Liste;  // the brand list, in table order
    int16_t Anzahl = 0;       // valid positions of Liste, 0 to 100
    int16_t Gewaehlt = 0;     // chosen position, 0 = none
    int16_t Versatz = 0;      // positions scrolled off above row 1; row r shows Versatz + r
    uint8_t Richtung = 0;     // auto-repeat direction: 1 towards the start, 2 towards the end

    // Whether the last reading took the whole table (or its first 100 rows) from the database.
    // Only then may the list be written back: a list left empty by a failed reading would
    // otherwise delete every brand of the table.
    bool listReadComplete = false;
    // The brand master's version of the list as read (master_copy.h); 0 without a master.
    qint64 masterVersion = 0;
};

/*
 * Steps through the metafile from record to record, each length giving the next position, until a
 * record with function 0. The position never passes size, so size - at cannot wrap.
 */
#include "widgets/host/metafile_structure.h"

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::size_t kPlaceableHeaderBytes = 22;
constexpr std::size_t kMetaHeaderBytes = 18;
constexpr std::size_t kRecordHeaderBytes = 6;

uint16_t word(const unsigned char* d, std::size_t at) { return static_cast<uint16_t>(d[at] | (d[at + 1] << 8)); }
uint32_t dword(const unsigned char* d, std::size_t at) { return word(d, at) | (uint32_t(word(d, at + 2)) << 16); }

}  // namespace

bool metafileStructureOk(const unsigned char* d, std::size_t size) {
    std::size_t at = 0;
    if (size >= 4 && dword(d, 0) == kPlaceableKey) at = kPlaceableHeaderBytes;
    if (size < at + kMetaHeaderBytes) return false;
    const uint16_t type = word(d, at);
    const uint16_t headerWords = word(d, at + 2);
    if ((type != 1 && type != 2) || headerWords != 9) return false;
    // The largest record, in 16-bit words: no record can be larger than the records' part of
    // the file.
    const uint64_t maxRecordWords = dword(d, at + 12);
    at += kMetaHeaderBytes;
    // Three words are the bare 6-byte record header. The smallest plain file is 24 bytes: 18 of
    // header leave 6, which a maximum of 3 words just fills.
    if (maxRecordWords < 3 || maxRecordWords * 2 > size - at) return false;
    while (true) {
        if (size - at < kRecordHeaderBytes) return false;
        const uint64_t words = dword(d, at);
        const uint16_t function = word(d, at + 4);
        // At least 3 words per record moves the walk forward each time, so the loop ends. Doubling
        // in 64 bits cannot overflow.
        if (words < 3 || words > maxRecordWords || words * 2 > size - at) return false;
        at += static_cast<std::size_t>(words) * 2;
        if (function == 0) return true;  // the end record
    }
}

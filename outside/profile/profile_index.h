#pragma once
// Where the values of a settled profile file stand, so that a read of a long file costs two
// hash look-ups instead of a pass over its lines. Made with the file's kept bytes on the first
// read after the file changed, and kept with them (file_bytes.h). The first look-up in the file
// finds its section by a scan for the "[" of the headers, comparing names as it goes, and
// builds nothing: a file read once after each change costs no more than that scan. The second
// look-up indexes the sections, their names taken as views of the bytes (no copies); in a
// section, likewise, the first look-up scans its lines and the second indexes its keys.
//
// It answers as the line-by-line reading does: the first section of each name, in it the
// first key of each name, names compared without regard to the letter case of ASCII letters.
// A question it cannot answer that way (a section name in the file, or a key name in the
// section asked for, holding other bytes or a NUL; an asked name with characters beyond
// ASCII) it leaves to the line-by-line reading.
#include "outside/profile/profile_syntax.h"

#include <QByteArray>
#include <QStringView>

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

class ProfileIndex {
public:
    // Keeps `bytes` (a shared copy); their sections are found when asked.
    explicit ProfileIndex(QByteArray bytes);
    ~ProfileIndex();
    ProfileIndex(const ProfileIndex&) = delete;
    ProfileIndex& operator=(const ProfileIndex&) = delete;

    // False when the index cannot answer; else true, with the range of the key's value (blanks
    // around it removed) or none when the section or the key is missing.
    bool find(QStringView section, QStringView key, std::optional<profile_syntax::Range>& value) const;

    // ASCII letters folded to lower case, for the names' hash and comparison.
    struct FoldedHash {
        std::size_t operator()(std::string_view name) const noexcept;
    };
    struct FoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const noexcept;
    };

private:
    struct Section;
    // Calls `header` with the name, the line and whether the name is plain (ASCII without a
    // NUL) of each section header in turn, until it returns false.
    template <typename Header>
    void forEachHeader(Header header) const;
    // The body of the first section named `name`: false when the index cannot answer, else
    // true with the body's begin and end, or none when no section has that name.
    bool scanSections(std::string_view name, std::optional<profile_syntax::Range>& body) const;
    void indexSections() const;
    void indexKeys(Section& section) const;
    bool scanKeys(profile_syntax::Range body, std::string_view key, std::optional<profile_syntax::Range>& value) const;
    QByteArray bytes_;
    qsizetype first_;                    // after a byte-order mark
    mutable std::atomic<int> asked_{0};  // look-ups so far: the first one scans, the second indexes
    mutable std::once_flag indexed_;
    mutable bool usable_ = true;  // set once, by the index's build
    mutable std::deque<Section> sections_;  // the first section of each name
    mutable std::unordered_map<std::string_view, Section*, FoldedHash, FoldedEqual> byName_;
};

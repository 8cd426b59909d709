#pragma once
// Where the values of a settled profile file stand, so that a read of a long file costs two
// hash look-ups instead of a pass over its lines. Built with the file's kept bytes, on the
// first read after the file changed, and kept with them (file_bytes.h): that build is one pass
// over the bytes for the "[" of the section headers, the section names taken as views of the
// bytes (no copies); the first look-up in a section scans its lines, the second indexes its keys.
//
// It answers as the line-by-line reading does: the first section of each name, in it the
// first key of each name, names compared without regard to the letter case of ASCII letters.
// A question it cannot answer that way (a section name in the file, or a key name in the
// section asked for, holding other bytes or a NUL; an asked name with characters beyond
// ASCII) it leaves to the line-by-line reading.
#include "outside/profile/profile_syntax.h"

#include <QByteArray>
#include <QStringView>

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

class ProfileIndex {
public:
    // Finds the sections of `bytes`, which the index keeps (a shared copy).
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
    void indexKeys(Section& section) const;
    bool scanKeys(const Section& section, std::string_view key, std::optional<profile_syntax::Range>& value) const;
    QByteArray bytes_;
    bool usable_ = true;
    std::vector<std::unique_ptr<Section>> sections_;  // the first section of each name
    std::unordered_map<std::string_view, Section*, FoldedHash, FoldedEqual> byName_;
};

#include "outside/profile/profile_index.h"

#include <atomic>
#include <mutex>

using namespace profile_syntax;

namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Blanks that do not end a line: what may stand before the "[" of a header.
bool blankInLine(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

bool lineEnd(char c) { return c == '\r' || c == '\n'; }

// The end of the line that holds `at`, and the start of the next one.
ProfileLine lineFrom(const QByteArray& bytes, qsizetype start, qsizetype at) {
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype end = at;
    while (end < size && !lineEnd(data[end])) ++end;
    qsizetype next = end;
    if (end < size) next = (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? end + 2 : end + 1;
    return {start, end, next};
}

// An asked name as the index compares names: trimmed of ASCII blanks, its ASCII characters
// as bytes (kept on the stack for names of usual length); none for a name with other
// characters or a NUL.
class AskedName {
public:
    explicit AskedName(QStringView name) {
        qsizetype begin = 0;
        qsizetype end = name.size();
        const auto blank = [&](qsizetype i) { return name[i].unicode() < 0x80 && isBlank(static_cast<char>(name[i].unicode())); };
        while (begin < end && blank(begin)) ++begin;
        while (end > begin && blank(end - 1)) --end;
        const qsizetype size = end - begin;
        char* out = small_;
        if (size > static_cast<qsizetype>(sizeof small_)) {
            large_.resize(size);
            out = large_.data();
        }
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = name[begin + i].unicode();
            if (c >= 0x80 || c == 0) return;
            out[i] = static_cast<char>(c);
        }
        view_ = std::string_view(out, static_cast<std::size_t>(size));
        ok_ = true;
    }
    bool ok() const { return ok_; }
    std::string_view view() const { return view_; }

private:
    char small_[96];
    QByteArray large_;
    std::string_view view_;
    bool ok_ = false;
};

}  // namespace

struct ProfileIndex::Section {
    Section(qsizetype begin, qsizetype end) : body{begin, end} {}
    Range body;  // from the line after the header to the start of the next header's line
    std::atomic<int> asked{0};  // look-ups so far: the first one scans, the second indexes
    mutable std::once_flag indexed;
    mutable bool usable = true;
    mutable std::unordered_map<std::string_view, Range, FoldedHash, FoldedEqual> keys;
};

std::size_t ProfileIndex::FoldedHash::operator()(std::string_view name) const noexcept {
    std::size_t h = 14695981039346656037ull;
    for (char c : name) {
        h ^= static_cast<unsigned char>(folded(c));
        h *= 1099511628211ull;
    }
    return h;
}

bool ProfileIndex::FoldedEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (folded(a[i]) != folded(b[i])) return false;
    }
    return true;
}

ProfileIndex::ProfileIndex(QByteArray bytes)
    : bytes_(std::move(bytes)), first_(bytes_.startsWith("\xEF\xBB\xBF") ? 3 : 0) {}

template <typename Header>
void ProfileIndex::forEachHeader(Header header) const {
    const char* data = bytes_.constData();
    const qsizetype size = bytes_.size();
    qsizetype pos = first_;
    while (pos < size) {
        const void* hit = std::memchr(data + pos, '[', static_cast<std::size_t>(size - pos));
        if (!hit) break;
        const qsizetype at = static_cast<const char*>(hit) - data;
        qsizetype start = at;
        while (start > first_ && blankInLine(data[start - 1])) --start;
        const ProfileLine line = lineFrom(bytes_, start, at);
        pos = line.end;
        // A "[" is a header's only when nothing but blanks stands before it on its line.
        if (start > first_ && !lineEnd(data[start - 1])) continue;
        const std::optional<Range> name = headerName(bytes_, line);
        if (!name) continue;
        const std::string_view view(data + name->begin, static_cast<std::size_t>(name->end - name->begin));
        if (!header(view, line, plainName(bytes_, *name))) return;
    }
}

bool ProfileIndex::scanSections(std::string_view name, std::optional<Range>& body) const {
    body.reset();
    const FoldedEqual equal;
    bool usable = true;
    forEachHeader([&](std::string_view header, const ProfileLine& line, bool plain) {
        if (body) {  // any header after the section asked for ends its body
            body->end = line.start;
            return false;
        }
        // A name with other bytes before the first match might match in its decoded form.
        if (!plain) {
            usable = false;
            return false;
        }
        if (equal(header, name)) body = Range{line.next, bytes_.size()};
        return true;
    });
    return usable;
}

void ProfileIndex::indexSections() const {
    Section* open = nullptr;  // the section whose body runs up to the next header
    forEachHeader([&](std::string_view name, const ProfileLine& line, bool plain) {
        if (!plain) {
            usable_ = false;
            return false;
        }
        if (open) open->body.end = line.start;
        open = nullptr;
        const auto [at, added] = byName_.try_emplace(name, nullptr);
        if (!added) return true;  // only the first section of a name counts
        at->second = open = &sections_.emplace_back(line.next, bytes_.size());
        return true;
    });
    if (!usable_) {
        byName_.clear();
        sections_.clear();
    }
}

ProfileIndex::~ProfileIndex() = default;

void ProfileIndex::indexKeys(Section& section) const {
    const char* data = bytes_.constData();
    qsizetype pos = section.body.begin;
    while (pos < section.body.end) {
        const ProfileLine line = lineFrom(bytes_, pos, pos);
        pos = line.next;
        const std::optional<Range> key = keyName(bytes_, line);
        if (!key) continue;
        if (!plainName(bytes_, *key)) {
            section.usable = false;
            section.keys.clear();
            return;
        }
        const std::string_view view(data + key->begin, static_cast<std::size_t>(key->end - key->begin));
        const qsizetype eq = findIn(bytes_, '=', line.start, line.end);
        section.keys.try_emplace(view, trimmed(bytes_, eq + 1, line.end));  // the first key of a name wins
    }
}

bool ProfileIndex::scanKeys(Range body, std::string_view key, std::optional<Range>& value) const {
    const char* data = bytes_.constData();
    const FoldedEqual equal;
    qsizetype pos = body.begin;
    while (pos < body.end) {
        const ProfileLine line = lineFrom(bytes_, pos, pos);
        pos = line.next;
        const std::optional<Range> name = keyName(bytes_, line);
        if (!name) continue;
        // A name with other bytes before the first match might match in its decoded form.
        if (!plainName(bytes_, *name)) return false;
        if (equal(std::string_view(data + name->begin, static_cast<std::size_t>(name->end - name->begin)), key)) {
            const qsizetype eq = findIn(bytes_, '=', line.start, line.end);
            value = trimmed(bytes_, eq + 1, line.end);
            return true;
        }
    }
    value.reset();
    return true;
}

bool ProfileIndex::find(QStringView section, QStringView key, std::optional<Range>& value) const {
    const AskedName s(section);
    const AskedName k(key);
    if (!s.ok() || !k.ok()) return false;
    if (asked_.fetch_add(1) == 0) {
        std::optional<Range> body;
        if (!scanSections(s.view(), body)) return false;
        if (!body) {
            value.reset();
            return true;
        }
        return scanKeys(*body, k.view(), value);
    }
    std::call_once(indexed_, [&] { indexSections(); });
    if (!usable_) return false;
    const auto found = byName_.find(s.view());
    if (found == byName_.end()) {
        value.reset();
        return true;
    }
    Section& at = *found->second;
    // The first look-up in a section (right after the file changed, say) scans its lines, as
    // hashing every key of it would cost more than that one look-up; the second indexes it.
    if (at.asked.fetch_add(1) == 0) return scanKeys(at.body, k.view(), value);
    std::call_once(at.indexed, [&] { indexKeys(at); });
    if (!at.usable) return false;
    const auto k2 = at.keys.find(k.view());
    value = k2 == at.keys.end() ? std::nullopt : std::optional<Range>(k2->second);
    return true;
}

#include "settings/ini_lines.h"

#include "outside/profile/code_page.h"
#include "values/failure.h"


#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isAscii(const char* data, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80) return false;
    }
    return true;
}

}  // namespace

void IniLines::load(QByteArray bytes) {
    clear();
    bytes_ = std::move(bytes);
    const char* data = bytes_.constData();
    const qsizetype size = bytes_.size();
    if (size > INT32_MAX) throw Failure::subscriptOutOfRange();  // far more than 5000 lines
    const qsizetype first = bytes_.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    qsizetype lineStart = first;
    // The line [lineStart, end); false when it would be line 5001.
    const auto addLine = [&](qsizetype end) {
        if (spans_.size() == capacity) return false;
        spans_.push_back({static_cast<int32_t>(lineStart), static_cast<int32_t>(end)});
        if (end > lineStart && data[lineStart] == '[') {
            brackets_.push_back({static_cast<int>(spans_.size()), isAscii(data + lineStart, end - lineStart)});
        }
        return true;
    };
    // Each CR and each LF ends a line, except the LF of a CR LF pair, which only ends the pair.
    const auto lineEnd = [&](qsizetype at) {
        if (data[at] == '\n' && at == lineStart && at > first && data[at - 1] == '\r') {
            lineStart = at + 1;
            return true;
        }
        if (!addLine(at)) return false;
        lineStart = at + 1;
        return true;
    };
    bool fits = true;
    qsizetype i = first;
#if defined(__SSE2__)
    // Sixteen bytes at a time, each line end taken from the chunk's mask: lines are short,
    // files long, and this is most of OpenIni.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; fits && i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
        while (mask != 0 && fits) {
            fits = lineEnd(i + __builtin_ctz(mask));
            mask &= mask - 1;
        }
    }
#endif
    for (; fits && i < size; ++i) {
        if (data[i] == '\r' || data[i] == '\n') fits = lineEnd(i);
    }
    if (fits && lineStart < size) fits = addLine(size);
    if (!fits) {
        clear();
        throw Failure::subscriptOutOfRange();
    }
}

void IniLines::clear() {
    spans_.clear();
    brackets_.clear();
    decoded_.clear();
}

QString IniLines::operator()(long long i) {
    if (i < 0 || i > capacity) throw Failure::subscriptOutOfRange();
    if (i == 0 || i > count()) return {};
    const int line = static_cast<int>(i);
    auto it = decoded_.find(line);
    if (it == decoded_.end()) {
        it = decoded_.insert(line, decodeProfileText(QByteArray::fromRawData(data(line), size(line))));
    }
    return *it;
}

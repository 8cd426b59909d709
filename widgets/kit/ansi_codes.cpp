#include "widgets/kit/ansi_codes.h"

namespace {

// 128 to 159 of Windows-1252; 0 where the code page defines nothing.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 128
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 136
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 144
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 152
};

}  // namespace

namespace ansi {

QChar character(int code) {
    if (code <= 0 || code > 255) return {};
    if (code >= 128 && code < 160) return kHigh[code - 128] ? QChar(kHigh[code - 128]) : QChar();
    return QChar(static_cast<char16_t>(code));
}

int16_t code(QChar c) {
    const char16_t u = c.unicode();
    if (u == 0) return 0;
    if (u < 128 || (u >= 160 && u <= 255)) return static_cast<int16_t>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return static_cast<int16_t>(128 + i);
    return 0;  // C1 controls and everything beyond the code page
}

}  // namespace ansi

#pragma once
// Arrays with the bounds the automation declarations give them (1 To 10 and so on). An index
// outside the bounds raises "Subscript out of range" (9) instead of touching memory.
#include "values/failure.h"

#include <array>
#include <cstdint>

template <typename T, int Lower, int Upper>
class CheckedArray {
    static_assert(Upper >= Lower);

public:
    static constexpr int lower = Lower;
    static constexpr int upper = Upper;

    T& operator()(long long index) { return items_[offset(index)]; }
    const T& operator()(long long index) const { return items_[offset(index)]; }

    void fill(const T& value) { items_.fill(value); }
    static constexpr int size() { return Upper - Lower + 1; }

private:
    static std::size_t offset(long long index) {
        if (index < Lower || index > Upper) throw Failure::subscriptOutOfRange();
        return static_cast<std::size_t>(index - Lower);
    }
    std::array<T, Upper - Lower + 1> items_{};
};

// 16-bit Integer arithmetic: a result beyond -32768..32767 raises "Overflow" (6).
int16_t toIntegerChecked(long long value);
inline int16_t addInteger(int16_t a, int16_t b) { return toIntegerChecked(static_cast<long long>(a) + b); }
inline int16_t subtractInteger(int16_t a, int16_t b) { return toIntegerChecked(static_cast<long long>(a) - b); }
inline int16_t multiplyInteger(int16_t a, int16_t b) { return toIntegerChecked(static_cast<long long>(a) * b); }
// Integer division (\): division by zero raises 11.
int16_t divideInteger(int16_t a, int16_t b);

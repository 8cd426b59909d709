#pragma once
// The data link "StaticVantic": blocks of machine data named by item texts such as
// "_pp!b4,b13-b16", announced by OnNewData. A failing call raises a Failure.
#include "values/event.h"
#include "values/variant.h"

#include <QString>
#include <cstdint>

namespace tessaro {

class StaticVantic {
public:
    virtual ~StaticVantic() = default;
    virtual void Connect(const QString& items, int32_t mode, int32_t timeoutMs) = 0;
    virtual void Disconnect() = 0;
    // The index-th group of the connected items as a two-dimensional array (rows x 1).
    virtual void GetData(int32_t index, Variant& data, int32_t a, int32_t b, int32_t c) = 0;
    // Writes the values (an array of Variants) into the cells that the items name, in order.
    virtual void SendData(const QString& items, Variant& values, int32_t timeoutMs) = 0;

    Event<> OnNewData;
    Event<int32_t> OnNewLinkStatus;
};

}  // namespace tessaro

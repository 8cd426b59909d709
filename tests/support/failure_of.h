#pragma once
// The Failure that a call raises, for tests that check its number and text.
#include "values/failure.h"

#include <gtest/gtest.h>

// Returns the Failure of the call, or fails the test when there is none.
template <typename Call>
Failure failureOf(Call&& call) {
    try {
        call();
    } catch (const Failure& f) {
        return f;
    }
    ADD_FAILURE() << "no failure raised";
    return Failure(0, {});
}

#pragma once
// The names of the host's interface for the library's own code. The installed headers declare
// their types and functions in the namespace tessaro, so that a host's own Variant, Event or
// Failure does not collide with ours; inside the library those names are everywhere, and
// qualifying each would bury the code in "tessaro::". Every target of this source tree that
// stands on the values layer gets this header ahead of its own code (the compiler's -include,
// set by values/CMakeLists.txt as a usage requirement of the build tree only), so the library,
// its programs and its tests name them unqualified. A host never sees it: the installed
// package has no such option, and the examples and docs/integration.md qualify.
//
// A declaration of the library's own that belongs to these names (a forward declaration, a
// definition of a free function declared there) is written inside namespace tessaro.
namespace tessaro {}
using namespace tessaro;  // NOLINT(google-build-using-namespace): the library's own code only

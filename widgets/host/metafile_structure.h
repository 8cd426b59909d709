#pragma once
// The structure check that every metafile passes before libwmf plays it, in the panel and in
// the helper program that renders it (so it needs nothing but the standard library).
#include <cstddef>
#include <cstdint>

// Whether the bytes are a well-formed Windows metafile (placeable or plain): a standard
// header, records that each lie inside the data and are no larger than the header's maximum
// record size, which itself fits in the file, and an end record. libwmf sizes its record
// buffer by that maximum, so a header that claims gigabytes is refused here.
bool metafileStructureOk(const unsigned char* data, std::size_t size);

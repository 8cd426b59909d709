#pragma once
// Playing a metafile through libwmf into a PNG picture: the work of the helper program
// tessaro-metafile, and of the fuzz target that drives libwmf directly. Nothing of Qt, so that
// the helper stays small and starts fast.
#include <cstddef>
#include <string>

// The picture of a metafile that passed metafileStructureOk, at 96 dots per inch, as PNG
// bytes; false when libwmf refuses it or its picture would exceed maxSide pixels either way.
bool renderMetafilePng(const unsigned char* data, std::size_t size, unsigned maxSide, std::string& png);

#pragma once
#include <QString>

// The base name of the file that holds this code (the shared library when the code is loaded
// from one, the program otherwise), without folder and extension: "Tessaro" for Tessaro.so and Tessaro.so.1.
// Empty when the loader cannot tell.
QString libraryBaseName();

# The brand list is a control of the library: the gallery links the shared library Tessaro.
set(GALLERY_USES_TESSARO ON)

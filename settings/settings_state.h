#pragma once
// One call that puts the module-wide state of the INI files and preset definitions back to
// how it is when the library is loaded: the line image, the definition table and the
// change log's settings and held-back records (tests).
void resetSettingsState();

#pragma once
// The profile-file functions of the panel's operating system, with the observable behaviour of
// Windows' GetPrivateProfileStringA and WritePrivateProfileStringA:
//   - section and key names match without regard to letter case; blanks around names, around
//     "=" and around a value are ignored; a header is "[name]" with blanks allowed inside the
//     brackets, before the "[" and anything after the "]";
//   - a value in matching quotes ("…" or '…', at least two characters) loses them;
//   - only the first section of a name is searched, and in it the first key of a name wins;
//   - lines end at CR LF, a lone CR or a lone LF; a UTF-8 byte-order mark is skipped;
//   - texts are 8-bit in the profile code page (a setting, Windows-1252 by default);
//   - every call sees the file as it is on disk now: a kept copy of a settled file is used
//     only while one stat shows the file unchanged (outside/profile/file_bytes.h);
//   - a write replaces only the line of its key (or inserts one), keeps every other byte of
//     the file, and replaces the file atomically (written beside it, flushed, renamed), so
//     that a crash leaves the old file or the new one; the folder is synced after the rename.
#include <QString>
#include <cstdint>
#include <sys/stat.h>

// Copies the value of `key` in `section` of `fileName` (or `defaultValue` with its trailing
// spaces cut, when the file, the section or the key is missing) into `buffer`, cut to
// `size` - 1 characters. Returns the number of characters copied. `seen`: a stat of the file
// that the caller has just made (the file service's, in resolving the name), which then
// stands for the read's own.
uint32_t GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                 QString& buffer, uint32_t size, const QString& fileName,
                                 const struct stat* seen = nullptr);

// Writes "key=value" into `section` of `fileName`: replaces the key's line, or adds the key
// after the last key of its section, or appends the section at the end (creating the file).
// New lines end in CR LF. Returns non-zero when the file on disk holds the change, 0 when the
// write could not be made (missing folder, unreadable or unwritable file).
int32_t WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                                  const QString& fileName);
// The system's error number of this thread's last WritePrivateProfileString that returned 0
// (EINVAL for a line end in a name or value); 0 after one that wrote.
int lastProfileWriteError();

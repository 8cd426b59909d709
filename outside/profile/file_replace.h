#pragma once
// Replacing a profile file as a whole, so that a crash, a full disk or a killed writer leaves
// the old file or the new one, never a truncated or empty one.
//
// The new content goes into a temporary file beside the file ("Program.ini.XXXXXX"); every
// byte of it is known written (write(2) until all of it is taken) and flushed to the disk
// (fsync) before the temporary file is renamed over the file, and the folder is synced after
// the rename. Any failure on the way (a full disk, a file size limit, an I/O error) removes the
// temporary file and leaves the file as it was.
//
// The replacement keeps the replaced file's mode, and its owner and group as far as the writer
// may set them (root always; another user the group, when he belongs to it), so that a service
// technician's write as root does not take the file from the panel's user. A new file gets
// the mode a plain create gives (0666 less the umask).
//
// A symbolic link in the file's place is followed: the file it names is replaced, the link
// stays a link.
//
// The temporary file is locked (flock) while it is written. Temporary files of the same shape
// that a killed write left beside the file (no one holds their lock) are removed by the next
// replace of that file; the shape is the file's name, a dot and six letters and digits holding
// at least one capital, one small letter and one digit, so that a file of a name like
// "Program.ini.backup" or "Program.ini.old123" is never taken for one.
#include <QByteArray>
#include <QString>

// Replaces `fileName` by a file holding exactly `bytes`. True when the file on disk holds them;
// false sets the system's error number of the step that failed into `error`, when given.
bool replaceFileBytes(const QString& fileName, const QByteArray& bytes, int* error = nullptr);

// Writes every byte of `bytes` to `fd` (write(2) again until all of it is taken, and after an
// interrupted call). False, with errno set, when a write fails or takes nothing.
bool writeWhole(int fd, const QByteArray& bytes);

// Whether `entry` (a name in the folder) has the shape of a temporary file of the replace of
// the file named `base` (also a name in the folder).
bool isReplaceTemporary(const QString& base, const QString& entry);

#pragma once
// A bench's own installation: an empty temporary folder, made the installation root, that the
// bench fills with the files it measures on. Removed with the object.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TemporaryInstallation {
public:
    TemporaryInstallation();

    // Writes the file at a path relative to the folder, making its folders; a file that cannot
    // be written ends the program, since the bench would measure something else.
    void write(const QString& relative, const QByteArray& bytes) const;

    // Makes a folder (and its parents) relative to the folder; ends the program if it cannot.
    void makeFolder(const QString& relative) const;

    // The full path of a name relative to the folder.
    QString path(const QString& relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
};

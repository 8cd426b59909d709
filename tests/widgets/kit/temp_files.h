#pragma once
// A file service over a temporary folder: names relative to it, backslashes as separators.
// Installed as the shared file service for the lifetime of the object.
#include "outside/components.h"
#include "outside/files/file_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TempDirFileService : public FileService {
public:
    explicit TempDirFileService(QString root) : root_(std::move(root)) {}
    QString ResolveFileName(const QString& name) override {
        return root_ + u'/' + QString(name).replace(u'\\', u'/');
    }
    bool InputAllowed() override { return true; }

private:
    QString root_;
};

class TempFiles {
public:
    TempFiles() {
        const QString root = dir.path();
        componentFactories().fileService = [root] { return std::make_unique<TempDirFileService>(root); };
        releaseSharedComponents();
    }
    ~TempFiles() {
        restoreDefaultComponents();
        releaseSharedComponents();
    }
    // Writes a file under the folder; name with backslashes as the panel names it.
    QString write(const QString& name, const QByteArray& content) {
        const QString full = dir.path() + u'/' + QString(name).replace(u'\\', u'/');
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return full;
    }
    QTemporaryDir dir;
};

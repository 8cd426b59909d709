#include "app/admin/admin_commands.h"
#include "tessaro_version.h"

#include "app/admin/master_commands.h"
#include "app/admin/table_commands.h"
#include "common/error_reporting.h"
#include "outside/components.h"
#include "outside/errordisplay/error_display.h"
#include "outside/files/file_service.h"
#include "outside/files/installed_file_service.h"
#include "outside/profile/code_page.h"
#include "outside/profile/profile_file.h"
#include "settings/ini_profile.h"
#include "settings/preset_defs.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reports go to standard error, one line each; the count decides the exit code.
class StderrErrorDisplay : public ErrorDisplay {
public:
    StderrErrorDisplay(std::function<void(const QString&)> err, std::shared_ptr<int> count)
        : err_(std::move(err)), count_(std::move(count)) {}
    void ErrMessage(double& Nummer, QString& Beschreibung, QString& Quelle, QString& Prozedur, bool) override {
        ++*count_;
        err_(QStringLiteral("error %1 in %2: %3 (%4)")
                 .arg(QString::number(Nummer, 'f', 0), Prozedur, Beschreibung, Quelle));
    }
    void CloseMe() override {}

private:
    std::function<void(const QString&)> err_;
    std::shared_ptr<int> count_;
};

QString number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// Texts of the table go out on one line each: tabs and line ends inside them are escaped.
QString field(QString text) {
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}

int iniGet(const AdminCall& call, const QString& file, const AdminOutput& output) {
    const QString value = LoadIniString(call.section, call.key, file, false, false);
    // LoadIniString gives "" for a missing entry and for an empty one; a default that no value
    // of a file can hold (a line end) tells the two apart.
    QString probe;
    GetPrivateProfileString(call.section, call.key, QStringLiteral("\n"), probe, 255, file);
    if (value.isEmpty() && probe == QLatin1String("\n")) {
        output.err(QStringLiteral("File '") + call.file + QStringLiteral("' or Section [") + call.section +
                   QStringLiteral("] or Entry '") + call.key + QStringLiteral("' not found"));
        return 1;
    }
    output.out(value);
    return 0;
}

int iniSet(const AdminCall& call, const QString& file, const AdminOutput& output) {
    if (SaveIni(Variant(call.value), call.section, call.key, file, false).toInteger() != 0) return 0;
    output.err(QStringLiteral("'%1' could not be written").arg(call.file));
    return 1;
}

int defsList(const AdminCall& call, const AdminOutput& output, const int& reports) {
    // The loader resolves the relative name itself, as the page's loader does.
    const QString database = call.database.isEmpty() ? call.defaultDatabase() : call.database;
    const int16_t n = INI_Datenbank_Einlesen(database, call.machineType, call.filter);
    if (reports > 0 && n == 0) return 1;
    for (int16_t i = 1; i <= n; ++i) {
        const PresetDef& d = Defs(i);
        QString row;
        silently([&] { row = QString::number(presetBookmarkRow(d.Bookmark)); });
        output.out(QStringList{row, field(d.var_name), QString::number(d.offset_or_bitno), number(d.abs_min),
                               number(d.abs_max), number(d.Min), number(d.Max), QString::number(d.Pass)}
                       .join(QLatin1Char('\t')));
    }
    return reports > 0 ? 1 : 0;
}

}  // namespace

// `path` with its links resolved as far as the files they name exist, as the kernel follows
// them when the file is opened or created: a link whose target is missing (a dangling link,
// through which a write creates that target) resolves to that target, and the parts below the
// first missing one are appended as they are. Empty after more links than the kernel follows.
QString resolvedAsFarAsExists(const QString& path) {
    QStringList pending = QDir::cleanPath(QDir(path).absolutePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;  // resolved so far; empty: the root of the file system
    int links = 0;
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {  // current has no links left: its parent is lexical
            current.truncate(std::max<qsizetype>(0, current.lastIndexOf(QLatin1Char('/'))));
            continue;
        }
        const QString candidate = current + QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(candidate);
        struct stat info {};
        if (::lstat(native.constData(), &info) != 0) {
            // Missing: nothing below it can be a link yet.
            pending.prepend(candidate);
            return QDir::cleanPath(pending.join(QLatin1Char('/')));
        }
        if (!S_ISLNK(info.st_mode)) {
            current = candidate;
            continue;
        }
        if (++links > 40) return {};
        QByteArray target(4096, '\0');
        const ssize_t n = ::readlink(native.constData(), target.data(), static_cast<std::size_t>(target.size()));
        if (n <= 0 || n >= target.size()) return {};
        target.truncate(n);
        const QString text = QFile::decodeName(target);
        if (text.startsWith(QLatin1Char('/'))) current.clear();
        pending = text.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
    }
    return current.isEmpty() ? QStringLiteral("/") : current;
}

bool isWithin(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty()) return false;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

QString resolveInsideRoot(const QString& name, QString& why) {
    QString full;
    try {
        full = sharedFileService().ResolveFileName(name);
    } catch (const Failure& f) {
        why = f.description();
        return {};
    }
    const QString root = QFileInfo(installationRoot()).canonicalFilePath();
    if (!isWithin(resolvedAsFarAsExists(full), root)) {
        why = QStringLiteral("'%1' lies outside the installation folder").arg(name);
        return {};
    }
    return full;
}

int runAdminCall(const AdminCall& call, const AdminOutput& output) {
    if (call.command == AdminCall::Command::Help) {
        for (const QString& line : adminHelpText().split(QLatin1Char('\n'))) output.out(line);
        return 0;
    }
    if (call.command == AdminCall::Command::Version) {
        output.out(QStringLiteral("tessaro-admin " TESSARO_VERSION));
        return 0;
    }
    const QString root = call.root.isEmpty() ? QDir::currentPath() : call.root;
    if (!QFileInfo(root).isDir()) {
        output.err(QStringLiteral("installation folder '%1' does not exist").arg(root));
        output.err(adminUsageLine());
        return 2;
    }
    if (!call.codePage.isEmpty() && !setProfileCodePage(call.codePage)) {
        output.err(QStringLiteral("unknown code page '%1'").arg(call.codePage));
        output.err(adminUsageLine());
        return 2;
    }
    setInstallationRoot(root);
    releaseSharedComponents();
    auto reports = std::make_shared<int>(0);
    ComponentFactories& factories = componentFactories();
    factories.errorDisplay = [err = output.err, reports] { return std::make_unique<StderrErrorDisplay>(err, reports); };
    factories.messageBox = output.err;

    // An import cut short leaves its record to the next command that reads the list or the log.
    if (call.command == AdminCall::Command::BrandsImport || call.command == AdminCall::Command::LogList ||
        call.command == AdminCall::Command::LogExport)
        settleLeftImports(call, output);
    switch (call.command) {
    case AdminCall::Command::MasterInit: return masterInit(call, output);
    case AdminCall::Command::MasterStatus: return masterStatus(call, output);
    case AdminCall::Command::LogList:
        if (call.master) return masterLogList(call, output);
        break;
    default: break;
    }
    QString why;
    const bool iniCommand = call.command == AdminCall::Command::IniGet || call.command == AdminCall::Command::IniSet;
    const QString name = iniCommand ? call.file : call.database.isEmpty() ? call.defaultDatabase() : call.database;
    const QString file = resolveInsideRoot(name, why);
    if (file.isEmpty()) {
        output.err(why);
        return 1;
    }
    switch (call.command) {
    case AdminCall::Command::IniGet: return iniGet(call, file, output);
    case AdminCall::Command::IniSet: return iniSet(call, file, output);
    case AdminCall::Command::DefsList: return defsList(call, output, *reports);
    case AdminCall::Command::DefsCheck: return defsCheck(file, output);
    case AdminCall::Command::BrandsExport: return brandsExport(call, file, output);
    case AdminCall::Command::BrandsImport: return brandsImport(call, file, output);
    case AdminCall::Command::LogList: return logList(call, file, output);
    case AdminCall::Command::LogExport: return logExport(call, file, output);
    case AdminCall::Command::Help:
    case AdminCall::Command::Version:
    case AdminCall::Command::MasterInit:
    case AdminCall::Command::MasterStatus: break;
    }
    return 2;
}

// tessaro-admin: maintenance of a Tessaro installation from the command line, for integrators
// and service technicians (INI entries, preset definitions). See --help.
#include "app/admin/admin_commands.h"
#include "app/admin/admin_options.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void line(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const AdminParse parsed = parseAdminArguments(arguments);
    // Faulty arguments end here with exit code 2, before any command has run.
    if (!parsed.call) {
        line(stderr, QStringLiteral("tessaro-admin: ") + parsed.error);
        line(stderr, adminUsageLine());
        return 2;
    }
    // Results go to standard output and messages to standard error, so that an export to "-" can
    // be piped without messages in it.
    const AdminOutput output{[](const QString& text) { line(stdout, text); },
                             [](const QString& text) { line(stderr, text); },
                             [](const QByteArray& bytes) {
                                 const auto size = static_cast<std::size_t>(bytes.size());
                                 // Flushed at once, because a full disk or a closed pipe may show
                                 // only when the buffer is written; the caller then gets false and
                                 // can report the failure.
                                 return std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0;
                             }};
    const int code = runAdminCall(*parsed.call, output);
    std::fflush(stdout);
    return code;
}

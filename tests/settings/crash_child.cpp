// A writer that the crash tests kill at random points: it writes without pause until it is
// killed, and says "ready" once its first write has completed.
//   crash_child ini FILE SIZE   SaveIni of two values in turn into FILE (SIZE: small, large)
//   crash_child ini-once FILE   one SaveIni of the small file's second value into FILE, then ends
//   crash_child defs ROOT       loads the definitions of Tessaro\Tessaro.mdb below ROOT, sets
//                               Min and Max of every one to the next generation number, saves
//   crash_child log ROOT FIRST  appends change log records below ROOT, their new values FIRST,
//                               FIRST + 1, …, and says "kept N" once record N is in the log or
//                               in its journal (not when it is held in memory only)
#include "values/variant.h"
#include "outside/components.h"
#include "outside/errordisplay/error_display.h"
#include "outside/files/installed_file_service.h"
#include "settings/change_log.h"
#include "settings/ini_profile.h"
#include "settings/preset_defs.h"
#include "tests/settings/crash_values.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class SilentDisplay : public ErrorDisplay {
public:
    void ErrMessage(double& n, QString& d, QString&, QString& p, bool) override {
        std::fprintf(stderr, "report %.0f in %s: %s\n", n, qPrintable(p), qPrintable(d));
    }
    void CloseMe() override {}
};

void ready() {
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    componentFactories().errorDisplay = [] { return std::make_unique<SilentDisplay>(); };
    componentFactories().messageBox = [](const QString& text) { std::fprintf(stderr, "box: %s\n", qPrintable(text)); };
    const QString target = QString::fromLocal8Bit(argv[2]);
    if (qstrcmp(argv[1], "ini") == 0 && argc == 4) {
        const bool large = qstrcmp(argv[3], "large") == 0;
        for (long i = 0;; ++i) {
            SaveIni(Variant(crashIniValue(i % 2 == 1, large)), crashIniSection, crashIniKey, target, false);
            if (i == 0) ready();
        }
    }
    if (qstrcmp(argv[1], "ini-once") == 0) {
        return SaveIni(Variant(crashIniValue(true, false)), crashIniSection, crashIniKey, target, false).toInteger() != 0 ? 0 : 1;
    }
    if (qstrcmp(argv[1], "defs") == 0) {
        setInstallationRoot(target);
        for (long i = 0;; ++i) {
            const int16_t n = INI_Datenbank_Einlesen(crashDefsName, QStringLiteral("0"), QStringLiteral("alle"));
            if (n <= 0) return 1;
            const double next = Defs(1).Max + 1;
            for (int16_t k = 1; k <= n; ++k) {
                Defs(k).Min = next;
                Defs(k).Max = next;
            }
            INI_Datenbank_Schreiben(crashDefsName, QStringLiteral("alle"));
            if (i == 0) ready();
        }
    }
    if (qstrcmp(argv[1], "log") == 0 && argc == 4) {
        setInstallationRoot(target);
        for (long n = std::atol(argv[3]);; ++n) {
            change_log::Record record;
            record.what = change_log::what::timer;
            record.value = QStringLiteral("crash_child");
            record.newValue = QString::number(n);
            if (change_log::append(record) || change_log::heldInMemory() == 0) {
                std::printf("kept %ld\n", n);
                std::fflush(stdout);
            }
        }
    }
    return 2;
}

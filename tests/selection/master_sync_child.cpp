// A child program for the brand master's kill test: on the installation folder given as its
// argument (whose [BrandMaster] names the test's server) it brings the brand list's copy up to
// the master's list and ships the change log, again and again, appending a change-log record
// in each round, until it is killed. It prints "running" once its first round is done.
#include "outside/brandmaster/brand_master.h"
#include "outside/components.h"
#include "tests/support/stderr_display.h"
#include "outside/files/file_service.h"
#include "outside/files/installed_file_service.h"
#include "selection/brand_store.h"
#include "selection/master_copy.h"
#include "settings/change_log.h"
#include "settings/log_shipping.h"
#include "common/error_reporting.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    setInstallationRoot(QString::fromLocal8Bit(argv[1]));
    componentFactories().errorDisplay = [] { return std::make_unique<StderrDisplay>(); };
    const brand_master::MasterSettings ms = brand_master::readMasterSettings(nullptr);
    auto master = brand_master::connectMaster(ms);
    const QString copy = sharedFileService().ResolveFileName(kBrandDatabase);
    const QString log = sharedFileService().ResolveFileName(change_log::kFile);
    bool announced = false;
    for (int n = 1;; ++n) {
        Procedure p{"MasterSync"};
        master_copy::refresh(copy, p);
        change_log::Record r;
        r.what = change_log::what::timer;
        r.value = QStringLiteral("timer");
        r.newValue = QString::number(n);
        r.sent = true;
        change_log::append(r);
        log_shipping::ship(log, ms.panel, *master, 3);
        if (!announced) {
            std::printf("running\n");
            std::fflush(stdout);
            announced = true;
        }
    }
}

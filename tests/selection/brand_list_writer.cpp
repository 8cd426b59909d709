// A child program for the write-back crash test: it stores the brand list of the installation
// folder given as its argument again and again through a real brand list control, until it
// is killed. Every store replaces the whole list by the next window of numbered brands
// ("Long n", "Bn", "Company n", "Cn"): from 20 brands n … n+19 to the 23 brands n+1 … n+23,
// and from 23 brands to the 20 brands that follow its first four. Every row changes and the
// list grows and shrinks in turn, so a table that holds anything but one whole window was
// left half-written.
//
//   brand_list_writer ROOT [STORE]   with STORE, waits inside that store's transaction, once
//                                    it has begun to change the file, after saying "inside"
#include "outside/components.h"
#include "outside/errordisplay/error_display.h"
#include "outside/files/installed_file_service.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "selection/selection.h"
#include "tests/selection/inside_transaction.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

// Reports go to standard error: the parent test fails on any.
class StderrDisplay : public ErrorDisplay {
public:
    void ErrMessage(double& n, QString& d, QString&, QString& p, bool) override {
        std::fprintf(stderr, "report %.0f in %s: %s\n", n, qPrintable(p), qPrintable(d));
    }
    void CloseMe() override {}
};

void propose(Selection& s, int n) {
    const QString t = QString::number(n);
    s.NeueWerte("Long " + t, "B" + t, "Company " + t, "C" + t, true);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    if (argc > 2) inside_transaction::pauseInStore(std::atoi(argv[2]));
    setInstallationRoot(QString::fromLocal8Bit(argv[1]));
    embeddedServer().setVariable(ProcessVariable::aufloesung(), Variant(int16_t{1280}));
    embeddedServer().setVariable(ProcessVariable::arabisch(), Variant(false));
    auto& f = componentFactories();
    f.errorDisplay = [] { return std::make_unique<StderrDisplay>(); };
    f.messageBox = [](const QString& text) { std::fprintf(stderr, "box: %s\n", qPrintable(text)); };

    Selection s;
    bool announced = false;
    for (;;) {
        s.Start_E(QStringLiteral("Tessaro"), QString(), QString(), QString(), QString(), true);
        const int count = s.state().Anzahl;
        if (count == 0) return 3;
        const int last = s.state().Liste(count).Code.mid(1).toInt();
        const int drop = count == 20 ? 1 : 4;
        const int add = count == 20 ? 4 : 1;
        for (int i = 0; i < drop; ++i) {
            s.Auswahl_Click(1);
            s.Loeschen_Click();
        }
        for (int i = 1; i <= add; ++i) {
            propose(s, last + i);
            s.NeuAufnehmen_Click();
        }
        s.Ok_Click();
        s.Start_S(QString(), QString(), QString(), QString(), QString(), false);
        if (!announced) {
            // The parent starts its random delay once the first store has been made.
            std::fputs("go\n", stdout);
            std::fflush(stdout);
            announced = true;
        }
    }
}

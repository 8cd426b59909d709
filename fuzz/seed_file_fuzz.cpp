// The seed file of the embedded server on any file: it is read whole or refused whole with
// "a seed file that cannot be read" (nothing set), a Single or Double it sets is a finite
// number, and reading the same file again sets the same.
//   input: the file's bytes
#include "fuzz/fuzz_input.h"
#include "outside/processdata/embedded_server.h"
#include "values/failure.h"

#include <cmath>

namespace {

QString described(const QString& name, const Variant& v) {
    if (v.kind() == Variant::Kind::Single || v.kind() == Variant::Kind::Double)
        fuzz::check(std::isfinite(v.toDouble()), "a seeded number is not finite", name.toUtf8());
    return name + u'=' + v.typeName() + u':' + (v.isNumeric() || v.kind() == Variant::Kind::String ? v.toString() : QString());
}

// Every variable and every cell that a line of the file names, with its value, as text.
QStringList stateOf(const EmbeddedServer& server, const QString& text) {
    QStringList state;
    for (const QString& name : server.variableNames()) state << described(name, server.variable(name));
    for (const QString& line : text.split(u'\n')) {
        const QString name = line.section(u'=', 0, 0).trimmed();
        const qsizetype bang = name.indexOf(u'!');
        if (bang < 0) continue;
        try {
            state << described(name, server.cell(name.left(bang), name.mid(bang + 1)));
        } catch (const Failure&) {
            // not a cell's name: a comment, or a line that was not an entry
        }
    }
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = fuzz::writeScratch(QStringLiteral("Simulation.seed"),
                                            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    EmbeddedServer server;
    try {
        server.seedFromFile(file);
    } catch (const Failure& f) {
        fuzz::check(f.number() == ServerError::badSeed, "seed raised", QByteArray::number(f.number()));
        fuzz::check(server.variableNames().isEmpty(), "a refused seed set variables");
        return 0;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList first = stateOf(server, text);
    server.seedFromFile(file);
    fuzz::check(stateOf(server, text) == first, "a second seeding differs");
    return 0;
}

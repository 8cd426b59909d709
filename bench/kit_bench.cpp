// The kit's costs on the paths an operator feels: every paint of a label looks its text up in
// the language table, and every key of the on-screen keyboard goes through the input line and
// repaints it. A bare QHash lookup of the same key is the floor of the text lookup.
#include "bench/support/bench_main.h"
#include "bench/support/temporary_installation.h"
#include "outside/components.h"
#include "widgets/kit/language_table.h"
#include "widgets/kit/vws_index.h"
#include "widgets/panel/eingabe_zeile.h"
#include "widgets/panel/tastatur.h"
#include "widgets/panel/touch_key.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kKeys = 2000;  // more texts than a panel has

// A language table of kKeys keys in three languages, installed as the panel's table.
struct Table {
    Table() {
        QByteArray texts = "key\tde\ten\tar\n";
        for (int i = 0; i < kKeys; ++i)
            texts += QStringLiteral("@Tessaro.%1\tText %1\tText %1\t\u0646\u0635 %1\n").arg(i).toUtf8();
        installation.write(QStringLiteral("Language/Texts.txt"), texts);
        releaseSharedComponents();
        language::reset();
        language::setMissingTextHook([](const QString&) {});
    }
    TemporaryInstallation installation;
};

Table& table() {
    static Table instance;
    return instance;
}

void BM_HashLookup(benchmark::State& state) {
    QHash<QString, QStringList> hash;
    for (int i = 0; i < kKeys; ++i) hash.insert(QStringLiteral("@Tessaro.%1").arg(i), {QStringLiteral("Text")});
    const QString key = QStringLiteral("@Tessaro.1234");
    for (auto _ : state) benchmark::DoNotOptimize(hash.value(key).value(0));
}
BENCHMARK(BM_HashLookup);

void BM_LanguageText(benchmark::State& state) {
    table();
    const QString key = QStringLiteral("@Tessaro.1234");
    for (auto _ : state) benchmark::DoNotOptimize(language::text(key));
}
BENCHMARK(BM_LanguageText);

void BM_LanguageTextMissingKey(benchmark::State& state) {
    table();
    const QString key = QStringLiteral("@Tessaro.99999");  // reported once, then only looked up
    for (auto _ : state) benchmark::DoNotOptimize(language::text(key));
}
BENCHMARK(BM_LanguageTextMissingKey);

// A row label of the page at 1280 pixels (9300 x 480 twips), painted into an image.
void BM_PaintLabel(benchmark::State& state) {
    table();
    VWSIndex label;
    label.setTwips(0, 0, 9300, 480);
    label.setTextKey(QStringLiteral("@Tessaro.1234"));
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        label.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintLabel);

// One letter key touched: the keyboard raises its code, the line inserts it, and the line is
// painted again (the line is kept from filling up by a backspace every 20 keys).
void BM_KeyToRepaintedLine(benchmark::State& state) {
    Tastatur keyboard;
    keyboard.setTwips(0, 0, 13890, 5895);
    EingabeZeile line;
    line.setTwips(0, 0, 18600, 1050);
    line.setMaxLaenge(30);
    line.setVorgabe(QStringLiteral("Marke"));
    keyboard.Eingabe.connect([&](int16_t code) { line.setTastenCode(code); });
    TouchKey* key = keyboard.keyForCode('a');
    QImage image(line.size(), QImage::Format_ARGB32_Premultiplied);
    int n = 0;
    for (auto _ : state) {
        key->click();
        if (++n % 20 == 0) line.setVorgabe(QStringLiteral("Marke"));
        line.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_KeyToRepaintedLine);

// The whole keyboard at 1280 pixels painted at once (as when it is shown).
void BM_PaintKeyboard(benchmark::State& state) {
    Tastatur keyboard;
    keyboard.setTwips(0, 0, 13890, 5895);
    QImage image(keyboard.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        keyboard.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintKeyboard);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, BenchApplication::Widgets); }

#pragma once
// The presets page operated as on a line: touches (mouse clicks) on its rows, footer keys,
// the input mask's keypad, the on-screen keyboard and the brand list, and key events of the
// physical keyboard on the focus key. The page runs with the timer rows in use and a brand
// list in "Parameter\Brand.mdb".
#include "selection/selection.h"
#include "selection/picture_button.h"
#include "outside/files/installed_file_service.h"
#include "widgets/panel/touch_key.h"
#include "tests/presets/noting_link.h"
#include "tests/presets/page_fixture.h"

#include <QTest>

inline void PrintTo(const BrandRecord& b, std::ostream* os) {
    *os << '{' << b.NameLang.toStdString() << '|' << b.NameKurz.toStdString() << '|' << b.FirmenName.toStdString()
        << '|' << b.Code.toStdString() << '}';
}

namespace presets_test {

// The brand list's table, as the sample installation has it.
inline const char* kBrandTable =
    "CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, CompanyName TEXT, BrandCode TEXT)";

struct Brand {
    QString kurz, lang, firma, code;
};

class InputFixture : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        files.programIni = QStringLiteral(
            "[Project]\r\nManualDowntimeTimerActiv=true\r\nManualDowntimeTimer=30\r\nManualDowntimeReasons=false\r\n");
        writeBrands({{"BA", "Long brand A", "Company A", "C-100"}, {"BB", "Long brand B", "Company B", "C-200"}});
    }

    // "Parameter\Brand.mdb" holding these brands in this order, then n numbered ones.
    void writeBrands(const std::vector<Brand>& rows, int numbered = 0) {
        QDir().mkpath(path(QStringLiteral("Parameter")));
        QFile::remove(path(QStringLiteral("Parameter/Brand.mdb")));
        SQLite::Database db(path(QStringLiteral("Parameter/Brand.mdb")).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(kBrandTable);
        SQLite::Statement insert(db, "INSERT INTO Brand VALUES (?, ?, ?, ?)");
        std::vector<Brand> all = rows;
        for (int n = 1; n <= numbered; ++n) {
            const QString s = QString::number(n);
            all.push_back({"N" + s, "Numbered " + s, "Firm " + s, "K" + s});
        }
        for (const Brand& b : all) {
            insert.bind(1, b.kurz.toStdString());
            insert.bind(2, b.lang.toStdString());
            insert.bind(3, b.firma.toStdString());
            insert.bind(4, b.code.toStdString());
            insert.exec();
            insert.reset();
        }
    }
    // The short names of the stored brands, in rowid order, read from the file itself.
    QStringList storedShortNames() const {
        SQLite::Database db(path(QStringLiteral("Parameter/Brand.mdb")).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT BrandNameShort FROM Brand ORDER BY rowid");
        QStringList names;
        while (q.executeStep()) names << QString::fromStdString(q.getColumn(0).getString());
        return names;
    }

    // Shows the page and notes from here on the data links created and their write requests.
    Tessaro& showNoting() {
        Tessaro& shown = showSettled();
        auto log = links;
        componentFactories().dataLink = [log]() -> std::unique_ptr<StaticVantic> {
            ++log->created;
            return std::make_unique<NotingLink>(makeEmbeddedDataLink(), log);
        };
        return shown;
    }

    // --- what the operator does ----------------------------------------------------------------
    static void touch(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    void key(int k) { touch(page->Fußzeile->key(k)); }
    void mask(const char* keys) {
        for (const char* c = keys; *c; ++c) {
            TouchKey* k = page->Eingabemaske->keyFor(QChar(QLatin1Char(*c)));
            ASSERT_NE(k, nullptr) << *c;
            touch(k);
        }
    }
    void onScreen(int16_t code) {
        TouchKey* k = page->Tastatur->keyForCode(code);
        ASSERT_NE(k, nullptr) << code;
        touch(k);
    }
    // A character of the physical keyboard, as the keyboard layout delivers it.
    void physical(const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, page->PseudoTaste, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void physicalKey(Qt::Key k) { QTest::keyClick(page->PseudoTaste, k); }
    // Row r (1 to 10) of the brand list, and its buttons.
    void pick(int r) { touch(page->Selection->Auswahl(r)); }
    void listButton(PictureButton* b) { touch(b); }

    bool armed() const {
        Fußzeile* f = page->Fußzeile;
        return page->state().OkEscAktiv && f->TastenBild(10) == QStringLiteral("Standard\\OK.wmf") &&
               f->TastenBild(11) == QStringLiteral("Standard\\ESC.wmf") && f->TastenNummer(10) == 10000 &&
               f->TastenNummer(11) == 10000 && f->TastenFreigabe(10) && f->TastenFreigabe(11);
    }
    QStringList brandRows() const {
        QStringList rows;
        for (int r = 1; r <= 4; ++r) rows << page->Sollwert(r)->Text();
        return rows;
    }
    QList<int32_t> brandColours() const {
        QList<int32_t> c;
        for (int r = 1; r <= 4; ++r) c << page->Sollwert(r)->ForeColor();
        return c;
    }
    QString programIni() const { return readText(QStringLiteral("Parameter/Program.ini")); }
    static QString timerOf(int n) { return ProcessVariable::manualDowntimeTimer(QStringLiteral("M%1").arg(n)); }
    Variant cell(const char* name) { return server().cell(DataLinkItems::sheet(), QString::fromLatin1(name)); }
    void setLevel(int16_t level) { server().setVariable(ProcessVariable::passwort(), Variant(level)); }

    std::shared_ptr<LinkLog> links = std::make_shared<LinkLog>();
};

inline constexpr int32_t kBlack = 0x000000;
inline constexpr int32_t kGreen = 0x008000;
inline constexpr int32_t kGrey = 0x808080;
inline constexpr int32_t kBrightGreen = 0x00FF00;
inline constexpr int32_t kLightGrey = 0xC0C0C0;
inline constexpr int32_t kWhite = 0xFFFFFF;

}  // namespace presets_test

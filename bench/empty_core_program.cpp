// A comparison for tessaro-admin's start: the least program on the same libraries, an empty
// QCoreApplication (Qt Core with its ICU, GLib, PCRE2 and compression libraries) linking
// SQLite, that prints a version line and ends.
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::puts("empty 1.0");
    return 0;
}

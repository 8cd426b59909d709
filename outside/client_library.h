#pragma once
// A client library loaded on first use (PostgreSQL's, MQTT's, OpenSSL's) instead of linked, so
// that a program which never uses it does not pay the dynamic loader's work for it and for the
// libraries it brings. Each user keeps a table of the functions it calls, one member per
// function, typed by the library's own declaration; these helpers open the file and fill the
// table, and hand every fault to the user's `refuse`, which raises the user's own failure
// naming the package to install (it must not return).
#include <QString>

#include <dlfcn.h>

namespace client_library {

// Opens `file` by its soname. RTLD_LOCAL: its symbols serve the table only and cannot stand in
// for another library's; a handle's look-up also searches the libraries the file depends on.
// The library is never unloaded: such libraries keep state for the life of the process.
template <class Refuse>
void* open(const char* file, Refuse refuse) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        refuse(why ? QString::fromLocal8Bit(why) : QStringLiteral("%1 cannot be loaded").arg(QString::fromUtf8(file)));
    }
    return handle;
}

// Sets `entry` to the function `name` of the library; a function missing from the file (an
// older or a foreign library) is refused, and with it the whole table.
template <class Entry, class Refuse>
void resolve(void* handle, const char* file, const char* name, Entry& entry, Refuse refuse) {
    void* symbol = dlsym(handle, name);
    if (!symbol) refuse(QStringLiteral("%1 has no function %2").arg(QString::fromUtf8(file), QString::fromUtf8(name)));
    entry = reinterpret_cast<Entry>(symbol);
}

}  // namespace client_library

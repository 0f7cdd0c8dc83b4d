#pragma once
// A window's widget or action found by its object name, as a user of the
// window would find it: the tests reach the windows' parts this way.

#include <QObject>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace test_support {

// The descendant of `parent` of type T named `name`. A missing one ends the
// test program with the name, rather than a null pointer further on.
template <typename T>
T* child(const QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromUtf8(name));
    if (!found) {
        std::fprintf(stderr, "no child named %s of the expected type under %s\n", name,
                     qPrintable(parent.objectName()));
        std::abort();
    }
    return found;
}

}  // namespace test_support

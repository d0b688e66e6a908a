// A start without a display: Qt ends the program with abort() and advises reinstalling. While
// the Qt application is constructed, a guard turns that into a message saying what helps and
// exit code 1; what Qt says before it gives up (its xcb lines) is held back and dropped.
#pragma once

#include <QtGlobal>

class NoDisplayGuard {
public:
    explicit NoDisplayGuard(const char* programPath);
    ~NoDisplayGuard(); // passes on what Qt said meanwhile
    // Drops what Qt said meanwhile: the program ends with a message of its own.
    void forget();
    NoDisplayGuard(const NoDisplayGuard&) = delete;
    NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;

private:
    QtMessageHandler previous_;
};

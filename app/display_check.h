// A start without a display: Qt ends the program with abort() and advises reinstalling. While
// the Qt application is constructed, a guard turns that into a message saying what helps and
// exit code 1.
#pragma once

#include <QtGlobal>

class NoDisplayGuard {
public:
    explicit NoDisplayGuard(const char* programPath);
    ~NoDisplayGuard();
    NoDisplayGuard(const NoDisplayGuard&) = delete;
    NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;

private:
    QtMessageHandler previous_;
};

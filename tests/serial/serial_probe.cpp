// Opens COM1 as the console would and prints "opened" or the error text. The error
// tests run it as another user, where a root test process cannot see the failure.
#include "comm_control/ms_comm.h"
#include "link/serial_error.h"

#include <QCoreApplication>
#include <iostream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    CMSComm comm;
    try {
        comm.SetCommPort(1);
        comm.SetPortOpen(true);
        std::cout << "opened" << std::endl;
    } catch (const SerialError& error) {
        std::cout << error.what() << std::endl;
    }
    return 0;
}

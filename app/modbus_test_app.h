// The application object: starts the console and ends the program when it closes.
#pragma once

class CModbusTestApp {
public:
    // Runs the console modally; false: the program ends instead of running a message pump.
    bool InitInstance();
};

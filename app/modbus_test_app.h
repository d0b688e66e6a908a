// The application object: starts the console and ends the program when it closes.
#pragma once

class CModbusTestDlg;

class CModbusTestApp {
public:
    // Gives the console what it takes from the shell: the About box.
    static void Compose(CModbusTestDlg& console);

    // Runs the console modally; false: the program ends instead of running a message pump.
    bool InitInstance();
};

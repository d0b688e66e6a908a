// Resource and control identifiers.
#pragma once

// The About template repeats this number as the text "128" of its icon row, so the two have to
// change together.
inline constexpr int IDR_MAINFRAME = 128; // application icon
// The one id that LoadString has a text for.
inline constexpr int IDS_ABOUTBOX = 101;  // system-menu entry text
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_MODBUSTEST_DIALOG = 102;

// Control ids must differ within the console form, or a lookup by id could not tell two controls
// apart. The numbers have gaps, so a new control needs a value not used below. Labels and group
// boxes need none here and share IDC_STATIC.
inline constexpr int IDC_PORT = 1000; // serial port selector
inline constexpr int IDC_BAUD = 1001;
inline constexpr int IDC_PARITY = 1002;
inline constexpr int IDC_STOP_BITS = 1003;
inline constexpr int IDC_WRITE_ADDR = 1004;
inline constexpr int IDC_WRITE_DATA = 1005;
inline constexpr int IDC_WRITE_REGISTER = 1006;
inline constexpr int IDC_READ_ADDR = 1007;
inline constexpr int IDC_READ_REGISTER = 1008;
// The form's only row of kind Custom.
inline constexpr int IDC_MSCOMM = 1009;
inline constexpr int IDC_OPEN_PORT = 1010;
inline constexpr int IDC_DATA_BITS = 1011;
inline constexpr int IDC_CLOSE_PORT = 1012;
inline constexpr int IDC_REQUEST = 1013;
inline constexpr int IDC_RESPONSE = 1014;
inline constexpr int IDC_READ_DATA = 1017;
inline constexpr int IDC_READ_COUNT = 1029;
inline constexpr int IDC_WRITE_WORDS = 1032;
inline constexpr int IDC_INFO = 1033;
inline constexpr int IDC_COIL_TYPE = 1037;
inline constexpr int IDC_PLC_ADDR = 1039;
inline constexpr int IDC_WRITE_PLC_ADDR = 1040;
inline constexpr int IDC_READ_PLC_ADDR = 1041;
inline constexpr int IDC_READ_BAUD = 1043;
inline constexpr int IDC_WRITE_BAUD = 1044;
inline constexpr int IDC_COIL_ADDR = 1045;
inline constexpr int IDC_READ_COIL = 1046;
inline constexpr int IDC_REG_COUNT = 1047;
inline constexpr int IDC_CLEAR_DISPLAY = 1050;
// The only edit field the template marks read-only.
inline constexpr int IDC_HELP_TEXT = 1051;

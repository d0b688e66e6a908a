// Reads, sets and calls what the console keeps to itself: the one friend it has, shared by
// every console test and the console fuzzer.
#pragma once

#include "console/modbus_test_dlg.h"

#include <cstdint>
#include <string>

struct CModbusTestDlgProbe {
    CModbusTestDlg& dlg;

    // Form members.
    std::uint8_t& readCount() { return dlg.m_nReadCount; }
    std::uint8_t& plcAddr() { return dlg.m_nPlcAddr; }
    std::int32_t& regCount() { return dlg.m_nRegCount; }
    std::string& readAddr() { return dlg.m_strReadAddr; }
    std::string& writeAddr() { return dlg.m_strWriteAddr; }
    std::string& coilAddr() { return dlg.m_strCoilAddr; }
    std::string& request() { return dlg.m_strRequest; }
    std::string& response() { return dlg.m_strResponse; }
    std::uint64_t responseDropped() const { return dlg.m_response.dropped(); }
    std::string& readData() { return dlg.m_strReadData; }
    std::string& info() { return dlg.m_strInfo; }

    // Transaction state.
    std::int8_t& operation() { return dlg.m_nOperation; }
    std::uint8_t& status() { return dlg.m_nStatus; }
    auto& sendBuf() { return dlg.m_sendBuf; }
    auto& recvBuf() { return dlg.m_recvBuf; }
    auto& result() { return dlg.m_result; }
    auto& values() { return dlg.m_values; }
    ExchangeInfo& exchange() { return dlg.m_exchange; }

    // Pending-operation flags.
    bool& isRead() { return dlg.m_bIsRead; }
    bool& readCoil() { return dlg.m_bReadCoil; }
    bool& readRegister() { return dlg.m_bReadRegister; }
    bool& readBaud() { return dlg.m_bReadBaud; }
    bool& readPlcAddr() { return dlg.m_bReadPlcAddr; }
    bool anyPendingFlag() const {
        bool any = dlg.m_bIsRead;
        for (const ConsoleCommand& command : CModbusTestDlg::Commands())
            any = any || (command.flag != nullptr && dlg.*command.flag);
        return any;
    }

    void sysCommand(int id) { dlg.OnSysCommand(id); }
    void receiveAndEvaluate() { dlg.ReceiveAndEvaluate(); }
};

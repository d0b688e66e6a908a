// Reads, sets and calls what the console keeps to itself: the one friend it has, shared by
// every console test and the console fuzzer.
#pragma once

#include "console/modbus_test_dlg.h"
#include "exchange/transaction.h"
#include "link/serial_error.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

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
    std::uint8_t& status() { return dlg.m_nStatus; }
    auto& frame() { return dlg.m_frame; }
    auto& recvBuf() { return dlg.m_recvBuf; }
    auto& values() { return dlg.m_values; }
    exchange::Request& sentRequest() { return dlg.m_request; }
    const exchange::Outcome& outcome() const { return dlg.m_outcome; }

    // The pending command: a read until its Read Data is shown.
    const ConsoleCommand*& pending() { return dlg.m_pending; }
    bool anyPending() const { return dlg.m_pending != nullptr; }

    void sysCommand(int id) { dlg.OnSysCommand(id); }
    // The end of a command's cycle over what the line already holds: the engine's fixed
    // wait with nothing sent (the request is as Prepare left it), then the verdict.
    void receiveAndEvaluate() {
        struct HeldLine : exchange::Line {
            CModbusTestDlg& dlg;
            std::string lostMessage;
            explicit HeldLine(CModbusTestDlg& d) : dlg(d) {}
            void send(std::span<const std::uint8_t>) override {}
            bool pull(std::vector<std::uint8_t>& into, Clock::time_point) override {
                dlg.UpdateData(true);
                try {
                    const std::vector<std::uint8_t> input = dlg.m_comm.GetInput();
                    into.insert(into.end(), input.begin(), input.end());
                } catch (const SerialError& error) {
                    lostMessage = error.what();
                    return false;
                }
                return true;
            }
            std::string lost() const override { return lostMessage; }
        } line(dlg);
        exchange::Wait wait = dlg.replyWait();
        wait.time = std::chrono::milliseconds(0);
        dlg.m_transaction = exchange::Transact(line, dlg.m_request, dlg.m_frame, wait);
        dlg.ReceiveAndEvaluate();
    }
};

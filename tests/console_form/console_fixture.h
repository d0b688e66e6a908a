// A console created without a modal loop, with every message box recorded instead of shown.
#pragma once

#include "console/modbus_test_dlg.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Reads and calls what the console keeps private.
struct CModbusTestDlgProbe {
    CModbusTestDlg& dlg;

    std::uint8_t& readCount() { return dlg.m_nReadCount; }
    std::uint8_t& plcAddr() { return dlg.m_nPlcAddr; }
    std::int32_t& regCount() { return dlg.m_nRegCount; }
    std::string& readAddr() { return dlg.m_strReadAddr; }
    std::string& writeAddr() { return dlg.m_strWriteAddr; }
    std::string& coilAddr() { return dlg.m_strCoilAddr; }
    std::string& request() { return dlg.m_strRequest; }
    void sysCommand(int id) { dlg.OnSysCommand(id); }
    bool isRead() const { return dlg.m_bIsRead; }
    std::int8_t operation() const { return dlg.m_nOperation; }
};

class ConsoleForm : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets a field's text; bound text-change handlers run as they would for the user.
    void setText(int id, const std::string& text);
    std::string text(int id) const { return console->itemText(id); }
    QWidget* widget(int id) const { return console->item(id); }
    CModbusTestDlgProbe probe() { return {*console}; }

    std::unique_ptr<CModbusTestDlg> console;
    std::vector<std::string> messages;
};

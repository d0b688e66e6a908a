// A transfer from the form stops at the first bad number; the fields after it keep their
// members.
#include "dialog/data_exchange.h"
#include "res/resource.h"
#include "tests/console_form/console_fixture.h"
#include "tests/support/form_transfer_cases.h"

#include <vector>

namespace {

using ravelin_test::TransferCases;

TEST_F(ConsoleForm, TransferStopsAtTheFirstBadField) {
    for (const auto& c : TransferCases()) {
        SCOPED_TRACE(c.name);
        auto p = probe();
        p.readCount() = 1;
        p.plcAddr() = 1;
        p.coilAddr() = std::string("0"); // a move: g++ 12 -O3 warns (-Wrestrict) on = "0"
        p.regCount() = 1;
        boxes_.clear();
        setText(IDC_READ_COUNT, c.readCount);
        setText(IDC_PLC_ADDR, c.plcAddr);
        setText(IDC_COIL_ADDR, c.coilAddr);
        setText(IDC_REG_COUNT, c.regCount);
        setText(IDC_READ_ADDR, "2A"); // before every numeric field: always taken

        const bool passed = dlg_.UpdateData(true);

        EXPECT_EQ(passed, !c.message.has_value());
        if (c.message) {
            EXPECT_EQ(boxes_, std::vector<std::string>{*c.message});
            EXPECT_EQ(dlg_.window().focusWidget(), widget(c.failingField));
        } else {
            EXPECT_TRUE(boxes_.empty());
        }
        EXPECT_EQ(p.readAddr(), "2A");
        EXPECT_EQ(p.readCount(), c.after.readCount);
        EXPECT_EQ(p.plcAddr(), c.after.plcAddr);
        EXPECT_EQ(p.coilAddr(), c.after.coilAddr);
        EXPECT_EQ(p.regCount(), c.after.regCount);
    }
}

} // namespace

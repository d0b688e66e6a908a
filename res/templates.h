// The dialog templates of the program, as tables of controls in template (= tab) order.
#pragma once

#include "dialog/dialog_template.h"

namespace res {

const dlg::DialogTemplate& ModbusTestDialogTemplate(); // 102, the console
const dlg::DialogTemplate& AboutDialogTemplate();      // 100

} // namespace res

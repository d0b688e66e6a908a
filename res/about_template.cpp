// Template 100: the About box.
#include "res/resource.h"
#include "res/templates.h"
#include "res/version_numbers.h"

namespace res {
namespace {

using dlg::ControlTemplate;
using dlg::IDC_STATIC;
using dlg::Kind;
namespace S = dlg::Style;

// The icon row names its image by the text "128", which has to stay equal to IDR_MAINFRAME.
// RAVELIN_VERSION_SHORT is joined to its neighbours at compile time, so it must be a string
// literal.
constexpr ControlTemplate kControls[] = {
    {IDC_STATIC, Kind::Icon, "128", 11, 17, 20, 20, S::None}, // IDR_MAINFRAME
    {IDC_STATIC, Kind::Label, "Ravelin " RAVELIN_VERSION_SHORT " 版", 40, 10, 119, 8,
     S::Group | S::NoPrefix},
    {IDC_STATIC, Kind::Label, "Copyright (C) 2026 Ravelin", 40, 25, 119, 8, S::Group},
    {dlg::IDOK, Kind::PushButton, "确定", 178, 7, 50, 14, S::TabStop | S::Group | S::DefPushButton},
};

constexpr dlg::DialogTemplate kTemplate{
    .id = IDD_ABOUTBOX,
    .caption = "关于 Ravelin",
    .cx = 235,
    .cy = 55,
    .fontFace = "宋体",
    .pointSize = 9,
    .style = S::ModalFrame | S::Caption | S::SysMenu,
    .controls = kControls,
};

} // namespace

// The template is a namespace-scope constant, so the reference stays valid while the program runs.
const dlg::DialogTemplate& AboutDialogTemplate() {
    return kTemplate;
}

} // namespace res

// The dialog's rules as a user meets them, one table for the Qt and the Win32 backends: which
// clicks and text changes reach a handler, how an error ends one, what OK and Cancel do
// without a handler, and that a transfer which fails with an error leaves the dialog
// answering clicks. Each backend gives the acts of its window system (Acts); a row runs on a
// dialog of its own and is told by what it logs.
#pragma once

#include "dialog/data_exchange.h"
#include "dialog/dialog.h"
#include "dialog/message_box.h"
#include "tests/support/named_rows.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ravelin_test::behaviour {

using ravelin_test::PrintTo; // rows by their names in test names and messages

inline constexpr int kNumber = 401, kText = 402, kFirst = 403, kSecond = 404;
// IDOK and IDCANCEL by number: windows.h, which the Win32 checks include first, makes their
// names macros.
inline constexpr int kOk = 1, kCancel = 2;

inline constexpr dlg::ControlTemplate kControls[] = {
    {kNumber, dlg::Kind::Edit, "", 10, 10, 60, 13, dlg::Style::Border | dlg::Style::TabStop},
    {kText, dlg::Kind::Edit, "", 10, 28, 60, 13, dlg::Style::Border | dlg::Style::TabStop},
    {kFirst, dlg::Kind::PushButton, "First", 80, 10, 50, 14, dlg::Style::TabStop},
    {kSecond, dlg::Kind::PushButton, "Second", 80, 28, 50, 14, dlg::Style::TabStop},
    {kOk, dlg::Kind::PushButton, "OK", 140, 10, 50, 14, dlg::Style::TabStop},
    {kCancel, dlg::Kind::PushButton, "Cancel", 140, 28, 50, 14, dlg::Style::TabStop},
};

inline constexpr dlg::DialogTemplate kTemplate{
    400,
    "Behaviour",
    200,
    50,
    "MS Shell Dlg",
    8,
    dlg::Style::Caption | dlg::Style::SysMenu | dlg::Style::ModalFrame,
    kControls,
};

// What the window system does to a control, as each backend delivers it.
class Acts {
public:
    virtual ~Acts() = default;
    // The control's click notification, whatever the control's state (a stale message, a
    // program's click): the dialog's rules decide whether it counts.
    virtual void click(dlg::Dialog& dialog, int id) = 0;
    // The user replaces an edit's text.
    virtual void type(dlg::Dialog& dialog, int id, const std::string& text) = 0;
    // IDOK or IDCANCEL once the dialog has ended, 0 while it is open.
    virtual int ended(dlg::Dialog& dialog) = 0;
};

// A dialog with one number field and one text field, which logs what reaches it.
class LoggingDialog : public dlg::Dialog {
public:
    explicit LoggingDialog(Acts& acts) : dlg::Dialog(kTemplate), acts_(acts) {}

    std::vector<std::string> log;
    std::int32_t number = 1;
    std::string text = "t";
    bool throwInTransfer = false; // DoDataExchange fails with an error
    bool clickInTransfer = false; // a click notification arrives while it runs

    // Logs `name` and what clickedControl() says, then runs `then`.
    void bind(int id, const std::string& name, std::function<void()> then = {}) {
        onClicked(id, [this, name, then] {
            log.push_back(name + " sees " + std::to_string(clickedControl()));
            if (then)
                then();
        });
    }
    void send(int id) { acts_.click(*this, id); }

protected:
    void DoDataExchange(dlg::DataExchange& dx) override {
        if (clickInTransfer)
            send(kFirst);
        if (throwInTransfer)
            throw std::runtime_error("transfer broke");
        dlg::DDX_Text(dx, kNumber, number);
        dlg::DDX_Text(dx, kText, text);
    }
    bool OnInitDialog() override {
        log.clear(); // only what the row does counts
        return dlg::Dialog::OnInitDialog();
    }
    void OnHandlerError(const std::exception& error) override {
        log.push_back(std::string("error: ") + error.what());
    }

private:
    Acts& acts_;
};

struct Case {
    const char* name;
    std::function<void(LoggingDialog&, Acts&)> run;
    std::vector<std::string> log; // ended: "ended 1" (IDOK) or "ended 2" (IDCANCEL)
};

inline const std::vector<Case>& Cases() {
    using D = LoggingDialog;
    static const std::vector<Case> cases = {
        {"a_click_runs_its_handler_as_the_clicked_control",
         [](D& d, Acts&) {
             d.bind(kFirst, "first");
             d.send(kFirst);
             d.log.push_back("after " + std::to_string(d.clickedControl()));
         },
         {"first sees 403", "after 0"}},
        {"a_disabled_control_is_not_clicked",
         [](D& d, Acts&) {
             d.bind(kFirst, "first");
             d.enableItem(kFirst, false);
             d.send(kFirst);
             d.enableItem(kFirst, true);
             d.send(kFirst);
         },
         {"first sees 403"}},
        {"a_click_during_a_transfer_is_held_back",
         [](D& d, Acts&) {
             d.bind(kFirst, "first");
             d.clickInTransfer = true;
             d.log.push_back(d.UpdateData(false) ? "passed" : "failed");
         },
         {"passed"}},
        {"text_changes_reach_the_handler_but_not_from_a_transfer",
         [](D& d, Acts& acts) {
             d.onTextChanged(kText, [&d] { d.log.push_back("text " + d.itemText(kText)); });
             d.text = "set";
             d.UpdateData(false);
             acts.type(d, kText, "typed");
         },
         {"text typed"}},
        {"a_nested_click_is_the_clicked_control_until_it_returns",
         [](D& d, Acts&) {
             d.bind(kSecond, "second");
             d.bind(kFirst, "first", [&d] {
                 d.send(kSecond);
                 d.log.push_back("first again sees " + std::to_string(d.clickedControl()));
             });
             d.send(kFirst);
         },
         {"first sees 403", "second sees 404", "first again sees 403"}},
        {"a_handler_that_rebinds_itself_runs_to_its_end",
         [](D& d, Acts&) {
             d.bind(kFirst, "first", [&d] {
                 d.bind(kFirst, "rebound");
                 d.log.push_back("first ends");
             });
             d.send(kFirst);
             d.send(kFirst);
         },
         {"first sees 403", "first ends", "rebound sees 403"}},
        {"an_error_ends_the_handler_with_its_message",
         [](D& d, Acts&) {
             d.bind(kFirst, "first", [] { throw std::runtime_error("boom"); });
             d.bind(kSecond, "second");
             d.send(kFirst);
             d.send(kSecond);
         },
         {"first sees 403", "error: boom", "box: boom", "second sees 404"}},
        {"an_error_of_no_known_type_says_so",
         [](D& d, Acts&) {
             d.onClicked(kFirst, [] { throw 7; });
             d.send(kFirst);
         },
         {"box: An unexpected error ended the command."}},
        {"ok_without_a_handler_transfers_and_ends",
         [](D& d, Acts& acts) {
             acts.type(d, kNumber, "42");
             d.send(kOk);
             d.log.push_back("number " + std::to_string(d.number));
         },
         {"number 42", "ended 1"}},
        {"ok_with_a_refused_field_stays_open",
         [](D& d, Acts& acts) {
             acts.type(d, kNumber, "x");
             d.send(kOk);
         },
         {std::string("box: ") + dlg::kMessageNotInteger}},
        {"cancel_without_a_handler_ends_at_once",
         [](D& d, Acts& acts) {
             acts.type(d, kNumber, "x");
             d.send(kCancel);
         },
         {"ended 2"}},
        {"a_transfer_that_throws_leaves_the_dialog_answering_clicks",
         [](D& d, Acts&) {
             d.bind(kFirst, "first", [&d] {
                 d.throwInTransfer = true;
                 d.UpdateData(true);
             });
             d.bind(kSecond, "second");
             d.send(kFirst);
             d.throwInTransfer = false;
             d.send(kSecond);
         },
         {"first sees 403", "error: transfer broke", "box: transfer broke", "second sees 404"}},
    };
    return cases;
}

// Runs one row on a dialog of its own, its message boxes logged instead of shown; the log.
inline std::vector<std::string> Run(const Case& c, Acts& acts) {
    LoggingDialog dialog(acts);
    dlg::SetMessageBoxHook([&dialog](const dlg::MessageBoxRequest& request) {
        dialog.log.push_back("box: " + request.text);
        return kOk;
    });
    if (!dialog.Create()) {
        dlg::SetMessageBoxHook({});
        return {"no window"};
    }
    c.run(dialog, acts);
    dlg::SetMessageBoxHook({});
    if (const int ended = acts.ended(dialog))
        dialog.log.push_back("ended " + std::to_string(ended));
    return dialog.log;
}

} // namespace ravelin_test::behaviour

// The rules every backend keeps alike: which of the user's acts reach a handler, how a
// handler's error ends it, and the lockout while members and controls are exchanged.
#include "dialog/dialog.h"

#include "dialog/data_exchange.h"
#include "dialog/message_box.h"

#include <utility>

namespace dlg {
namespace {

// Holds notifications back for as long as a transfer runs, also one that ends in an error.
class Lockout {
public:
    explicit Lockout(int& depth) : depth_(depth) { ++depth_; }
    ~Lockout() { --depth_; }
    Lockout(const Lockout&) = delete;
    Lockout& operator=(const Lockout&) = delete;

private:
    int& depth_;
};

// A copy: the handler may rebind itself while it runs.
std::function<void()> Bound(const std::map<int, std::function<void()>>& handlers, int id) {
    const auto found = handlers.find(id);
    return found == handlers.end() ? std::function<void()>() : found->second;
}

} // namespace

bool Dialog::UpdateData(bool saveAndValidate) {
    const Lockout lockout(exchangeDepth_);
    DataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.failed();
}

void Dialog::DoDataExchange(DataExchange&) {}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    // True asks runInitDialog to focus the first usable tab stop; an override that sets the focus
    // itself returns false.
    return true;
}

void Dialog::OnOK() {
    if (UpdateData(true))
        EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// Overrides are called before the message box, and only for exceptions derived from
// std::exception. What an override throws itself is not caught by dispatch.
void Dialog::OnHandlerError(const std::exception&) {}

void Dialog::onClicked(int id, std::function<void()> handler) {
    clicked_[id] = std::move(handler);
}

void Dialog::onTextChanged(int id, std::function<void()> handler) {
    textChanged_[id] = std::move(handler);
}

void Dialog::onDropDown(int id, std::function<void()> handler) {
    dropDown_[id] = std::move(handler);
}

void Dialog::clicked(int id) {
    if (exchangeDepth_ > 0)
        return;
    // A click sent to a disabled button (a stale message, a program's click) is no user's.
    if (hasItem(id) && !isItemEnabled(id))
        return;
    if (const auto handler = Bound(clicked_, id)) {
        // A handler may open a modal loop in which another button is clicked.
        const int outer = std::exchange(clickedControl_, id);
        dispatch(handler);
        clickedControl_ = outer;
    } else if (id == IDOK) {
        dispatch([this] { OnOK(); });
    } else if (id == IDCANCEL) {
        dispatch([this] { OnCancel(); });
    }
}

void Dialog::textChanged(int id) {
    if (exchangeDepth_ == 0)
        dispatch(Bound(textChanged_, id));
}

void Dialog::droppedDown(int id) {
    if (exchangeDepth_ == 0)
        dispatch(Bound(dropDown_, id));
}

// The framework's default error handling: the message, and the handler ends there.
void Dialog::dispatch(const std::function<void()>& handler) {
    try {
        if (handler)
            handler();
    } catch (const std::exception& error) {
        OnHandlerError(error);
        AfxMessageBox(error.what());
    } catch (...) {
        AfxMessageBox("An unexpected error ended the command.");
    }
}

namespace {
int waitCursors = 0; // alive now, across dialogs: the cursor is the program's
} // namespace

WaitCursor::WaitCursor() {
    if (waitCursors++ == 0)
        show(true);
}

WaitCursor::~WaitCursor() {
    if (--waitCursors == 0)
        show(false);
}

bool WaitCursor::shown() {
    return waitCursors > 0;
}

} // namespace dlg

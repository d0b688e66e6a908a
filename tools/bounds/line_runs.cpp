// A device that stops reading, and one device opened by two consoles under two names.
#include "dialog/qt/window.h"
#include "res/resource.h"
#include "tools/bounds/console_rig.h"

#include <QMetaObject>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace bounds {
namespace {

// Tells the queued filler from the console's own bytes: whatever differs from it is counted as the
// frame, so a frame byte of 0x77 would be missed.
constexpr unsigned char kFiller = 0x77;

// Without a line break find_first_of gives npos, and substr then returns the whole text.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

} // namespace

int RunStoppedReader() {
    ConsoleRig rig;
    if (!rig.open())
        return 1;
    // Filling comes before the click, so that Write register meets a line already backed up.
    const std::size_t filled = rig.pty().fillTowardsMaster(kFiller);
    const double began = Seconds();
    rig.click(IDC_WRITE_REGISTER);
    const double took = Seconds() - began;
    const std::vector<std::string> boxes = rig.takeBoxes();
    std::printf("stopped reader: %zu bytes queued towards the device; Write register took %.0f "
                "ms; %zu message(s): \"%s\"\n",
                filled, took * 1000, boxes.size(), boxes.empty() ? "" : boxes.front().c_str());
    // The 4096 beyond the filler leaves room for frame bytes queued behind it.
    std::vector<std::uint8_t> got = rig.pty().readMaster(filled + 4096, 500);
    // The event loop gets a turn between the two reads, so anything the console sends late is
    // counted too.
    RunEventsFor(0.5);
    const std::vector<std::uint8_t> later = rig.pty().readMaster(4096, 500);
    got.insert(got.end(), later.begin(), later.end());
    const auto frameBytes =
        std::count_if(got.begin(), got.end(), [](std::uint8_t b) { return b != kFiller; });
    std::printf("device reads again: %zu bytes arrive, %ld of them from the failed send\n",
                got.size(), static_cast<long>(frameBytes));
    // A Modbus RTU reply from unit 1: function 06, register 0, value 0x1234, then the CRC 0xBD84
    // with its low byte first.
    rig.pty().writeMaster({0x01, 0x06, 0x00, 0x00, 0x12, 0x34, 0x84, 0xBD});
    RunEventsFor(0.3);
    std::printf("a reply sent afterwards shows as: \"%s\"\n",
                rig.dlg().itemText(IDC_RESPONSE).c_str());
    return 0;
}

int RunTwoNames() {
    if (::geteuid() != 0)
        std::printf("two names: not root; the system's exclusive mode refuses the second "
                    "open before Ravelin looks\n");
    ConsoleRig first;
    if (!first.open())
        return 1;
    const std::string slave = first.pty().slavePath();
    // From /dev/pts/5 this takes "5".
    const std::string number = slave.substr(slave.rfind('/') + 1);
    // An array rather than a literal, because mkdtemp writes the final name over the X's.
    char dir[] = "/tmp/ravelin-bounds-XXXXXX";
    if (::mkdtemp(dir) == nullptr)
        return 1;
    const std::string link = std::string(dir) + "/tty-link";
    (void)!::symlink(slave.c_str(), link.c_str());
    std::string longName = "/dev/pts/";
    // Each "./" stays in the same directory. From 9 characters, 146 rounds give 301, and the
    // number follows.
    while (longName.size() < 300)
        longName += "./";
    longName += number;
    const std::pair<const char*, std::string> names[] = {
        {"the same name", slave},
        {"a symlink", link},
        {"/dev/pts/../pts/N", "/dev/pts/../pts/" + number},
        {"a 300-byte name", longName},
    };
    for (const auto& [label, path] : names) {
        // Set before the console is created, and declared first so that it outlives it.
        ravelin_test::ScopedEnv env("RAVELIN_COM1", path);
        CModbusTestDlg second;
        second.Create();
        if (auto* open = second.window().item(IDC_OPEN_PORT))
            QMetaObject::invokeMethod(open, "click");
        // The second console has no rig, so its messages are looked for in the first one's record.
        const std::vector<std::string> boxes = first.takeBoxes();
        std::printf("second console by %s: %s; \"%s\"\n", label,
                    second.comm().GetPortOpen() ? "OPENED (two owners)" : "refused",
                    boxes.empty() ? "" : FirstLine(boxes.front()).c_str());
    }
    std::error_code ec;
    // Removes the symlink itself, not the device it points to; with ec a failure does not throw.
    std::filesystem::remove_all(dir, ec);
    return 0;
}

} // namespace bounds

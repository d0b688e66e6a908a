#include "link/ports/port_memory.h"

#include "platform/files.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

struct Led {
    std::string device; // "/dev/ttyUSB0"
    std::string byId;   // its /dev/serial/by-id name, empty when it has none
};

using Memory = std::map<std::string, Led>; // by COM name

Memory Read(const std::string& file) {
    Memory memory;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name;
        Led led;
        if (std::getline(fields, name, '\t') && std::getline(fields, led.device, '\t')) {
            std::getline(fields, led.byId, '\t');
            memory[name] = led;
        }
    }
    return memory;
}

// A whole new file put in place of the old one, so that a run reading it meanwhile never
// finds half of it. Two runs opening at the same moment may each keep only their own line.
void Write(const std::string& folder, const std::string& file, const Memory& memory) {
    if (!platform::MakeFolders(folder).empty())
        return;
    const std::string next = file + ".new";
    {
        std::ofstream out(next, std::ios::trunc);
        for (const auto& [name, led] : memory)
            out << name << '\t' << led.device << '\t' << led.byId << '\n';
        if (!out.flush())
            return;
    }
    std::error_code error;
    std::filesystem::rename(next, file, error);
    if (error)
        std::filesystem::remove(next, error);
}

bool SamePort(const Led& was, const Led& now) {
    if (!was.byId.empty() && was.byId == now.byId)
        return true; // the same adapter, numbered anew
    return was.device == now.device;
}

} // namespace

std::string RememberOpened(const PortTarget& target, const std::string& folder) {
    if (target.choice != PortChoice::Adapter && target.choice != PortChoice::OnBoard)
        return {};
    if (folder.empty() || target.devicePath.empty())
        return {};
    const std::string file = folder + "/ports";
    Memory memory = Read(file);
    const Led now{target.devicePath, target.port.byIdPath};
    const auto was = memory.find(target.comName);
    std::string said;
    if (was != memory.end() && !SamePort(was->second, now))
        said = target.comName + " now leads to " + now.device + ", not " + was->second.device;
    if (was == memory.end() || was->second.device != now.device || was->second.byId != now.byId) {
        memory[target.comName] = now;
        Write(folder, file, memory);
    }
    return said;
}

std::string RememberOpened(const PortTarget& target) {
    return RememberOpened(target, platform::StateFolder());
}

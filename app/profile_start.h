// ravelin --profile NAME: a saved setup of profiles.ini (profiles/profile_store.h) as the
// console takes it: the port, the line settings and the station fill the form's fields, echo,
// rs485 and wait are as the options; the rest (type, order, map) are ravelin-cli's.
#pragma once

#include "app/command_line.h"
#include "console/start_fields.h"
#include "profiles/profile_file.h"

#include <string>
#include <variant>

struct ConsoleProfile {
    StartFields fields;
    bool echo = false;
    std::optional<Rs485Mode> rs485;
    std::optional<int> waitMs;
};

// `profile` of the file at `path` as the console takes it; else why not, naming the file and
// the line ("PATH: line 3: port \"/dev/ttyUSB0\": ...").
std::variant<ConsoleProfile, std::string> ConsoleProfileFrom(const profiles::Profile& profile,
                                                             const std::string& path);

// With --profile: the profile of the user's profiles.ini under `line`, whose own --echo,
// --rs485 and --wait stay, into `fields`. Empty when taken (or none was asked for); else why not.
std::string TakeProfile(CommandLine& line, StartFields& fields);

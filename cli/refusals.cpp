/*
 * Decides before anything is sent whether a run has to stop, and answers with the text to show, or
 * with an empty string to go on. UsageRefusal needs only the invocation and the environment;
 * Refusal needs the built requests, since they tell whether a write reaches every device.
 */
#include "cli/refusals.h"

#include "cli/commission.h"
#include "cli/messages.h"
#include "cli/more_commands.h"
#include "cli/session.h"
#include "exchange/echo.h"
#include "link/line_settings.h"
#include "link/make_link.h"

#include <cstdlib>

namespace cli {

std::string Refusal(const Invocation& inv, const std::vector<Request>& requests,
                    const Confirm& confirm) {
    const Request* broadcast = nullptr;
    // The first broadcast stands for the rest, so a run with several is asked about once, and the
    // question names what that first one writes.
    for (const Request& request : requests)
        if (broadcast == nullptr && ChangesEveryDevice(request))
            broadcast = &request;
    if (broadcast == nullptr || inv.yes)
        return "";
    const std::string question = inv.command + " is a broadcast: every device on " + inv.port +
                                 " " + WhatItWrites(*broadcast) + ". Go on? [y/N] ";
    // Without a callback there is nobody to ask, which counts as a no.
    if (!confirm)
        return inv.command + ": changes every device on the line; give --yes to confirm when "
                             "stdin is not a terminal (nothing sent)";
    if (!confirm(question))
        return inv.command + ": not confirmed, nothing sent";
    return "";
}

std::string UsageRefusal(const Invocation& inv) {
    const LineSettingsResult settings = ParseLineSettings(inv.settings);
    if (const auto* error = std::get_if<std::string>(&settings))
        return "--settings: " + *error;
    if (const auto error = CheckCommission(inv))
        return error->message;
    if (const auto refusal = FunctionOptionsRefusal(inv))
        return *refusal;
    if (const std::string refusal = NetworkNameRefusal(inv.port); !refusal.empty())
        return "--port: " + refusal;
    if (inv.command == "list-ports")
        return "";
    if (const auto rs485 = Rs485Asked(inv); std::holds_alternative<std::string>(rs485))
        return std::get<std::string>(rs485);
    // An echo choice in the invocation settles the matter, and the variable is then not looked at.
    if (!inv.echo && !exchange::EchoAskedByEnvironment())
        return "RAVELIN_ECHO: \"" + Echo(std::getenv("RAVELIN_ECHO")) +
               "\" is not 1 (the line echoes) or 0 (it does not)";
    return "";
}

} // namespace cli

/*
 * Reads a device's identification objects by repeating a request that starts at a given object id,
 * beginning with 0. Identify sends each request through the session, has Show print the reply at
 * once, and then takes the next starting id from the reply's header. The header is therefore both
 * output and loop control: without a readable one the run ends with that reply's exit status.
 * IdentifyRefusal checks the words beforehand and sends nothing.
 */
#include "cli/identify.h"

#include "cli/line_plan.h"
#include "cli/messages.h"
#include "cli/more_commands.h"
#include "cli/session.h"
#include "cli/text_out.h"
#include "exchange/more_replies.h"
#include "exchange/outcome_text.h"
#include "exchange/status.h"
#include "journal/json_line.h"
#include "protocol/more_functions.h"

namespace cli {

namespace {

// Object ids rise from 0 to 255: no level takes more requests than this.
constexpr int kMostRequests = 256;

std::string ObjectsJson(const std::vector<exchange::DeviceObject>& objects) {
    std::string json = "[";
    for (const exchange::DeviceObject& o : objects) {
        // More than the opening bracket is there, so an object came before this one. No objects
        // give "[]".
        if (json.size() > 1)
            json += ',';
        json += journal::JsonLine()
                    .number("id", o.id)
                    .string("name", o.name)
                    .string("value", o.text)
                    .finish(false);
    }
    return json + "]";
}

// A null header means the reply could not be read as identification. The object list is then
// empty, and JSON leaves out the three header members instead of printing made-up values.
void Show(const Invocation& inv, const Record& r, const DeviceIdHeader* header) {
    const std::vector<exchange::DeviceObject> objects =
        header != nullptr ? exchange::DeviceObjects(exchange::ResponseFrame(r.outcome))
                          : std::vector<exchange::DeviceObject>();
    if (inv.json) {
        JsonMembers more = {{"objects", ObjectsJson(objects)}};
        if (header != nullptr) {
            more.emplace_back("more_follows", header->moreFollows ? "true" : "false");
            more.emplace_back("next_object", std::to_string(header->nextObject));
            more.emplace_back("conformity", std::to_string(header->conformity));
        }
        Out() << JsonReport(r, {}, more);
    } else if (inv.quiet) {
        for (const exchange::DeviceObject& o : objects)
            Out() << o.name << ": " << o.text << "\n";
        if (r.outcome.status != exchange::Status::Correct)
            Say(exchange::VerdictOf(r.outcome));
    } else {
        Out() << TextReport(r);
    }
    Out().flush();
}

} // namespace

std::string IdentifyRefusal(const Invocation& inv) {
    if (!inv.arguments.empty())
        return "identify takes no arguments (" + std::to_string(inv.arguments.size()) +
               " given; --level names the level)";
    if (UsesLineOptions(inv.line))
        return "identify takes none of --type, --order, --expect, --poll, --count, --csv or a "
               "list of stations";
    if (const auto error = CheckScanOptions(inv))
        return error->message;
    return "";
}

int Identify(const Invocation& inv, Session& session) {
    session.open(inv.settings);
    const std::uint8_t code = inv.functions.level.value_or(kDeviceIdBasic);
    std::uint8_t object = 0;
    for (int k = 0; k < kMostRequests; ++k) {
        // The starting object changes from pass to pass while the level code stays the same.
        const Record r = session.transact(inv.command, DeviceIdRead(inv, code, object));
        DeviceIdHeader header;
        const bool whole = r.outcome.status == exchange::Status::Correct &&
                           DeviceIdHeaderOf(exchange::ResponseFrame(r.outcome), header);
        Show(inv, r, whole ? &header : nullptr);
        if (!whole)
            return exchange::ExitStatus(r.outcome.status);
        if (!header.moreFollows)
            return 0;
        // The next id must rise strictly, or a device could keep the loop asking for the same
        // objects. After a request from 00, a next object of 00 already stops the run.
        if (header.nextObject <= object) {
            char text[120];
            std::snprintf(text, sizeof text,
                          "identify: more follows, but from object %02X, which does not come "
                          "after %02X; stopped",
                          header.nextObject, object);
            Say(text);
            return exchange::ExitStatus(exchange::Status::Mismatch);
        }
        object = header.nextObject;
    }
    // The id rises by at least one a pass, so the 256th request asks from 255 at the latest, and
    // no byte comes after that.
    return exchange::ExitStatus(exchange::Status::Mismatch);
}

} // namespace cli

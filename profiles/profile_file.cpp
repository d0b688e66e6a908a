/*
 * Parses profile text into sections and entries that remember their line numbers, and rewrites one
 * section of such text while carrying the others over. Both directions rest on ReadLine, which
 * classifies a single line or returns the complaint about it. ParseProfiles passes what it reads
 * to Add, which checks what one line cannot show: order and duplicates. WithProfile splits the
 * text, lets Replaced update the section in place, then inserts what found no line there. Nothing
 * is kept between calls.
 */
#include "profiles/profile_file.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace profiles {

namespace {

constexpr std::size_t kLongestName = 64;
constexpr std::size_t kShownLength = 64; // of a line or a word a message repeats
constexpr std::string_view kBom = "\xEF\xBB\xBF"; // an editor's mark of UTF-8, not text

// The result is a view into `text` and lives no longer than that does.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A line or word as a message repeats it: control characters escaped, cut after 64 bytes.
std::string Shown(std::string_view text) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string shown;
    // The limit counts bytes read, not written: an escape turns one byte into four characters, so
    // byte 0x1B appears as \x1B and the result can exceed 64.
    for (std::size_t i = 0; i < text.size() && i < kShownLength; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            shown += std::string{'\\', 'x', kDigits[c >> 4], kDigits[c & 0xF]};
        else
            shown += text[i];
    }
    return text.size() > kShownLength ? shown + "..." : shown;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool IsKey(std::string_view key) {
    return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

std::size_t KeyRank(std::string_view key) {
    // A key's position in kKeys, so "port" is 0 and "settings" is 1. An unknown key gets the
    // table's length and sorts behind the known ones.
    return static_cast<std::size_t>(std::find(std::begin(kKeys), std::end(kKeys), key) -
                                    std::begin(kKeys));
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Without the cast, bytes of UTF-8 text would be negative where char is signed, and would
        // pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t') || byte == 0x7F;
    });
}

// What one line is, read alone.
struct LineKind {
    // Other covers blank lines and comments; word and value stay empty for it.
    enum class Is { Other, Section, Entry } is = Is::Other;
    std::string word;  // the section's name or the entry's key (lower case)
    std::string value; // the entry's
};

constexpr const char* kExpectedLine =
    "expected KEY = VALUE, [NAME], a comment (# or ;) or a blank line";

// The string alternative is a complaint without a line number, which the caller adds.
std::variant<LineKind, std::string> ReadLine(std::string_view raw) {
    // Runs on the whole line before comments are recognised, so a control character is refused
    // inside a comment too.
    if (HasControlCharacter(raw))
        return "\"" + Shown(raw) + "\" holds a control character: " + kExpectedLine;
    const std::string_view line = Trimmed(raw);
    if (line.empty() || line[0] == '#' || line[0] == ';')
        return LineKind{};
    if (line[0] == '[') {
        // A lone "[" fails here as well, since its last character is not "]". What passes has at
        // least two characters, so the size - 2 below cannot wrap.
        if (line.back() != ']')
            return "\"" + Shown(line) + "\" has no closing \"]\": expected [NAME]";
        const std::string_view name = Trimmed(line.substr(1, line.size() - 2));
        if (const std::string refusal = NameRefusal(name); !refusal.empty())
            return "[" + Shown(name) + "]: " + refusal;
        return LineKind{LineKind::Is::Section, std::string(name), {}};
    }
    // The first "=" divides the line, so "map = a=b" has the value "a=b". A line such as "= 5" is
    // refused for its empty key.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || Trimmed(line.substr(0, equals)).empty())
        return "\"" + Shown(line) + "\": " + kExpectedLine;
    // Keys ignore case, so "Port" is read as "port"; section names are kept as written.
    const std::string key = Lower(Trimmed(line.substr(0, equals)));
    // Comments count at the start of a line only: in "port = COM3 ; desk" the value is "COM3 ;
    // desk".
    const std::string_view value = Trimmed(line.substr(equals + 1));
    if (!IsKey(key))
        return "\"" + Shown(key) + "\" is no key of a profile: expected " + KeyList();
    if (value.empty())
        return "\"" + key + "\" has no value: expected " + key + " = VALUE";
    return LineKind{LineKind::Is::Entry, key, std::string(value)};
}

// The lines of `text`, each with its own line end; a last line without one gets `eol`.
std::vector<std::string> Lines(std::string_view text, std::string_view eol) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Completing the last line keeps a line added after it from being glued onto it.
        if (end == std::string_view::npos) {
            lines.push_back(std::string(text.substr(start)) + std::string(eol));
            break;
        }
        lines.emplace_back(text.substr(start, end + 1 - start));
        start = end + 1;
    }
    return lines;
}

std::string_view WithoutEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

std::string_view WithoutBom(std::string_view text) {
    return text.substr(0, kBom.size()) == kBom ? text.substr(kBom.size()) : text;
}

// Nothing is returned for a line that ReadLine refuses, which lets the rewriting copy it
// unchanged. The first line loses its byte order mark for reading, as the mark would hide a "["
// behind it; the caller's line keeps it.
std::optional<LineKind> KindOf(std::string_view line, bool first) {
    auto kind = ReadLine(first ? WithoutBom(WithoutEnd(line)) : WithoutEnd(line));
    if (const auto* read = std::get_if<LineKind>(&kind))
        return *read;
    return std::nullopt;
}

// Puts a section or entry into `file`, or returns the reason it may not go there. `number` is
// stored with what is added, so that a later duplicate can point back to it.
std::optional<FileError> Add(ProfileFile& file, const LineKind& kind, int number) {
    if (kind.is == LineKind::Is::Section) {
        if (const Profile* there = file.Find(kind.word))
            return FileError{number, "[" + Shown(kind.word) + "] again (first at line " +
                                         std::to_string(there->line) +
                                         "): expected each profile once"};
        file.profiles.push_back({kind.word, number, {}});
        return std::nullopt;
    }
    // This check must precede back(), which needs at least one profile.
    if (file.profiles.empty())
        return FileError{number, "\"" + kind.word + " = " + Shown(kind.value) +
                                     "\" comes before any [NAME]: expected a profile's [NAME] "
                                     "first"};
    // An entry belongs to the section opened last.
    Profile& profile = file.profiles.back();
    if (const Entry* there = profile.Find(kind.word))
        return FileError{number, "\"" + kind.word + "\" again in [" + Shown(profile.name) +
                                     "] (first at line " + std::to_string(there->line) +
                                     "): expected each key once"};
    profile.entries.push_back({kind.word, kind.value, number});
    return std::nullopt;
}

} // namespace

std::string KeyList() {
    std::string list;
    for (const std::string_view key : kKeys)
        list += (list.empty() ? "" : ", ") + std::string(key);
    return list;
}

// The pointer refers into `entries` and is invalid once that vector reallocates.
const Entry* Profile::Find(std::string_view key) const {
    for (const Entry& entry : entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

// Names are compared byte for byte, so "Bench" and "bench" are two profiles. Null means there is
// no such profile.
const Profile* ProfileFile::Find(std::string_view name) const {
    for (const Profile& profile : profiles)
        if (profile.name == name)
            return &profile;
    return nullptr;
}

std::string ProfileFile::Names() const {
    std::string names;
    for (const Profile& profile : profiles)
        names += (names.empty() ? "" : ", ") + profile.name;
    return names;
}

std::string FileErrorText(const FileError& error) {
    return "line " + std::to_string(error.line) + ": " + error.what;
}

std::string NameRefusal(std::string_view name) {
    if (name.empty())
        return "a profile needs a name";
    if (name.size() > kLongestName)
        return "a name is at most 64 bytes";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass without being decoded, which admits UTF-8 names; the 64
        // therefore limits bytes, not characters.
        if (byte < 0x80 && !std::isalnum(byte) && c != '-' && c != '_' && c != '.')
            return "a name holds letters, digits, \"-\", \"_\" and \".\" only";
    }
    return {};
}

// Stops at the first fault and returns it in place of everything read so far.
std::variant<ProfileFile, FileError> ParseProfiles(std::string_view text) {
    text = WithoutBom(text);
    ProfileFile file;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++number;
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // After a last line without a line end this lies past the size and ends the loop. Text
        // that ends in "\n" leaves it equal to the size, so no extra empty line is counted.
        start = end + 1;
        auto kind = ReadLine(line);
        if (const auto* what = std::get_if<std::string>(&kind))
            return FileError{number, *what};
        const LineKind& read = std::get<LineKind>(kind);
        if (read.is == LineKind::Is::Other)
            continue;
        if (auto error = Add(file, read, number))
            return *error;
    }
    return file;
}

namespace {

// How the file ends its first line, which its new lines follow.
std::string LineEndOf(std::string_view text) {
    const std::size_t end = text.find('\n');
    // Text with no line end at all, empty text included, gets "\n".
    return end != std::string_view::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

// `lines` with the entry lines of the profile `name` replaced by those of `given` where their
// key stays, dropped where it goes; `written` marks what was placed. Where the profile's
// last entry now ends (its name's line when it has none); npos when it is not there.
std::vector<std::string> Replaced(const std::vector<std::string>& lines, std::string_view name,
                                  const std::vector<Entry>& given, std::string_view eol,
                                  std::vector<bool>& written, std::size_t& insertAt) {
    std::vector<std::string> out;
    bool inside = false;
    insertAt = std::string::npos;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<LineKind> kind = KindOf(lines[i], i == 0);
        if (kind && kind->is == LineKind::Is::Section) {
            // Set anew at every section line, so the next section's name ends the replacement.
            inside = kind->word == name;
            out.push_back(lines[i]);
            // With no entries placed yet, new lines go directly under the name.
            insertAt = inside ? out.size() : insertAt;
            continue;
        }
        // Comments, blank lines, unreadable lines and other sections pass through byte for byte.
        if (!inside || !kind || kind->is != LineKind::Is::Entry) {
            out.push_back(lines[i]);
            continue;
        }
        // A line whose key matches nothing in `given` is pushed nowhere, and that is how a key is
        // removed.
        for (std::size_t k = 0; k < given.size(); ++k)
            if (given[k].key == kind->word && !written[k]) {
                // The line is written afresh, so "Port=COM1" may become "port = COM2"; its place
                // is kept, its spacing is not.
                out.push_back(given[k].key + " = " + given[k].value + std::string(eol));
                written[k] = true;
                // Moves on with each entry placed, so blank lines and comments behind the last one
                // stay behind the insertion too.
                insertAt = out.size();
            }
    }
    return out;
}

} // namespace

std::string WithProfile(std::string_view text, std::string_view name,
                        const std::vector<Entry>& entries) {
    const std::string eol = LineEndOf(text);
    std::vector<Entry> given = entries;
    // Decides the order of the added lines, whatever order the caller used. Lines already in the
    // file keep their places.
    std::stable_sort(given.begin(), given.end(), [](const Entry& a, const Entry& b) {
        return KeyRank(a.key) < KeyRank(b.key);
    });
    std::vector<bool> written(given.size(), false);
    std::size_t insertAt = 0;
    std::vector<std::string> out = Replaced(Lines(text, eol), name, given, eol, written, insertAt);
    if (insertAt == std::string::npos) { // a new profile at the end, after a blank line
        // An empty file or one that ends in a blank line needs no separator.
        if (!out.empty() && !Trimmed(WithoutEnd(out.back())).empty())
            out.push_back(eol);
        out.push_back("[" + std::string(name) + "]" + eol);
        insertAt = out.size();
    }
    std::vector<std::string> added;
    for (std::size_t k = 0; k < given.size(); ++k)
        if (!written[k])
            added.push_back(given[k].key + " = " + given[k].value + eol);
    // Given port = COM2 and wait = 5 for a section holding port and echo, `out` has the name and
    // the new port line, echo is gone, and insertAt is 2 if the section opens the file. The wait
    // line goes in at 2, directly after port.
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), added.begin(), added.end());
    std::string result;
    for (const std::string& line : out)
        result += line;
    return result;
}

// Entries come in their stored order, not sorted by key, and lines end in "\n" whatever the file
// uses.
std::string ProfileText(const Profile& profile) {
    std::string text = "[" + profile.name + "]\n";
    for (const Entry& entry : profile.entries)
        text += entry.key + " = " + entry.value + "\n";
    return text;
}

} // namespace profiles

/*
 * Turns the network game's messages into JSON text and back, and packs a bout's lines into
 * messages. Decoding goes from Decode to ReadClient or ReadHost: Parse checks bounds and finds the
 * type, then the branch for that type checks the fields and converts each value. A helper that
 * meets a bad value throws Refused, which Decode turns into an error text. Encoding visits the
 * variant and writes fields in a fixed order. Both directions share the name tables and FieldsOf,
 * so a change there alters what is written and what is accepted together.
 */
#include "net/messages.h"

#include "match/base64.h"
#include "net/bounded_json.h"
#include "programs/program_codec.h"
#include "programs/program_set.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace net {

namespace {

using Json = nlohmann::ordered_json;

// Drag lines are told apart by these exact bytes, without parsing, so a space after the brace or
// colon would make a line an ordinary one.
constexpr std::string_view kDragLineStart = "{\"drag\":";

// Looks only at the two ends of the line. The prefix has 8 bytes, so the line needs at least 10:
// the prefix, something inside and the closing brace.
bool IsDragLine(std::string_view line)
{
    return line.size() > kDragLineStart.size() + 1 &&
           line.substr(0, kDragLineStart.size()) == kDragLineStart && line.back() == '}';
}

// Not derived from std::exception, so Decode needs its own catch for it.
struct Refused {
    std::string reason;
};

// Being noreturn, it can end functions such as Pick and ReadClient, which have no value to return
// there.
[[noreturn]] void Refuse(std::string reason)
{
    throw Refused{std::move(reason)};
}

// EditText indexes this table by the enum's value, so the entries must stand in the order of
// EditName. ReadEdit searches it by text instead.
constexpr std::array<std::pair<EditName, const char*>, 12> kEditNames = {{
    {EditName::Click, "click"},
    {EditName::AddProgram, "add-program"},
    {EditName::AddMove, "add-move"},
    {EditName::AddDescendant, "add-descendant"},
    {EditName::DeleteMove, "delete-move"},
    {EditName::DeleteProgram, "delete-program"},
    {EditName::SetKind, "set-kind"},
    {EditName::SetPart, "set-part"},
    {EditName::Paste, "paste"},
    {EditName::Replace, "replace"},
    {EditName::Undo, "undo"},
    {EditName::Redo, "redo"},
}};
// The position is the enum's value in both directions: "step" stands at 2 and Control::Step is 2.
// Reordering either one alone would swap the controls.
constexpr std::array<const char*, 4> kControls = {"start", "pause", "step", "finish"};
// Same rule as kControls, with GameState.
constexpr std::array<const char*, 4> kStates = {"idle", "running", "paused",
                                                "waiting-for-player-2"};

/// What an edit command carries besides its id.
struct EditFields {
    bool at = false;
    bool kind = false;
    bool part = false;
    bool image = false;
};

// Decides for reader and writer alike which fields a command has. The values stand in the order
// at, kind, part, image.
EditFields FieldsOf(EditName name)
{
    switch (name) {
    case EditName::Click:
    case EditName::DeleteMove:
    case EditName::DeleteProgram:
        return {true, false, false, false};
    case EditName::AddProgram:
    case EditName::AddMove:
    case EditName::AddDescendant:
        return {true, true, true, false};
    case EditName::SetKind:
        return {true, true, false, false};
    case EditName::SetPart:
        return {true, false, true, false};
    case EditName::Paste:
        return {true, false, false, true};
    case EditName::Replace:
        return {false, false, false, true};
    // These two act on no selection, so they carry only the id and the command.
    case EditName::Undo:
    case EditName::Redo:
        break;
    }
    return {};
}

/// The object holds exactly `keys` (besides "type", and "protocol" and "version" where
/// `first` says so).
void ExactKeys(const Json& object, std::initializer_list<const char*> keys, bool first = false)
{
    // Required keys are checked first, so a misspelt key is reported as the missing one, not as
    // the unknown one.
    for (const char* key : keys)
        if (!object.contains(key))
            Refuse(std::string("missing \"") + key + "\"");
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        const bool known =
            key == "type" || (first && (key == "protocol" || key == "version")) ||
            std::any_of(keys.begin(), keys.end(), [&key](const char* k) { return key == k; });
        if (!known)
            Refuse("unknown field \"" + key.substr(0, 32) + "\"");
    }
}

// ExactKeys only permits these two fields in a first message; their presence and values are
// checked here.
void CheckProtocol(const Json& object)
{
    const auto protocol = object.find("protocol");
    if (protocol == object.end() || *protocol != kProtocol)
        Refuse("not a brawlino-net message (no \"protocol\":\"brawlino-net\")");
    const auto version = object.find("version");
    if (version == object.end() || *version != kVersion)
        Refuse("unsupported protocol version (this game speaks version 1)");
}

int64_t Int(const Json& value, const char* what, int64_t lo, int64_t hi)
{
    // A number written with a fraction, even 1.0, is stored as floating point and refused here.
    if (!value.is_number_integer())
        Refuse(std::string(what) + " is not a whole number");
    // Must come before the signed read: 2^64-1 would otherwise turn into -1 and be judged as that.
    // The cast needs hi to be non-negative, as it is in the calls here.
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(hi))
        Refuse(std::string(what) + " out of range");
    const int64_t v = value.get<int64_t>();
    if (v < lo || v > hi)
        Refuse(std::string(what) + " out of range");
    return v;
}

// The reference points into `value`, so it is good only while that JSON object lives and stays
// unchanged.
const std::string& String(const Json& value, const char* what)
{
    if (!value.is_string())
        Refuse(std::string(what) + " is not a string");
    return value.get_ref<const std::string&>();
}

// Returns the index of the matching name, which callers cast to the enum whose order the table
// follows.
template <size_t N>
size_t Pick(const Json& value, const std::array<const char*, N>& names, const char* what)
{
    const std::string& text = String(value, what);
    for (size_t i = 0; i < N; ++i)
        if (text == names[i])
            return i;
    Refuse(std::string("unknown ") + what + " \"" + text.substr(0, 32) + "\"");
}

std::vector<uint8_t> Bytes(const Json& value, const char* what)
{
    std::optional<std::vector<uint8_t>> bytes = FromBase64(String(value, what));
    if (!bytes)
        Refuse(std::string("bad base64 in ") + what);
    return std::move(*bytes);
}

/// A whole program set's bytes: they must load without loss.
std::vector<uint8_t> WholeSet(const Json& value, const char* what)
{
    std::vector<uint8_t> bytes = Bytes(value, what);
    CProgramSet set;
    // The decoded set serves only as the check and is dropped; the caller gets the bytes as they
    // were received.
    const LoadReport report = DecodeProgramSet(bytes, set);
    if (!report.ok())
        Refuse(std::string(what) + " is not a whole program set (" + DescribeLoadReport(report) +
               ")");
    return bytes;
}

// Takes exactly what HashText writes: 16 digits, leading zeros included, letters in lower case.
uint64_t Hash(const Json& value)
{
    const std::string& text = String(value, "hash");
    if (text.size() != 16)
        Refuse("a hash is not 16 hex digits");
    uint64_t hash = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            Refuse("a hash is not 16 hex digits");
        // Each digit moves the earlier ones up by 4 bits, so a text ending in "1f" after zeros
        // gives 1 * 16 + 15 = 31. Sixteen digits fill the 64 bits exactly and none is shifted out.
        hash = (hash << 4) | static_cast<uint64_t>(digit);
    }
    return hash;
}

std::string HashText(uint64_t hash)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the right, lowest 4 bits first: 31 writes 'f', then '1', and the rest stay '0'.
    for (int i = 15; i >= 0; --i, hash >>= 4)
        text[static_cast<size_t>(i)] = kHex[hash & 15];
    return text;
}

/// One replay line: a string without a line break.
const std::string& OneLine(const Json& value)
{
    const std::string& line = String(value, "line");
    // The lines are those of a replay file, where a break inside one would make it two.
    if (line.find_first_of("\r\n") != std::string::npos)
        Refuse("a replay line holds a line break");
    return line;
}

/// The message as JSON, after its size and depth were checked, with its type.
std::pair<Json, std::string> Parse(std::string_view text)
{
    // The type is not known yet, so the larger limit applies here; SmallOnly tightens it once the
    // type is read.
    const std::string bounds = CheckJsonBounds(text, {kMaxSetMessageBytes, kMaxDepth});
    if (!bounds.empty())
        Refuse(bounds);
    // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded())
        Refuse("not JSON");
    if (!json.is_object())
        Refuse("not a JSON object");
    const auto type = json.find("type");
    if (type == json.end())
        Refuse("no \"type\"");
    // A copy, so that the name does not depend on the object moved out below.
    std::string name = String(*type, "type");
    return {std::move(json), std::move(name)};
}

// Measures the whole message, not one field.
void SmallOnly(std::string_view text)
{
    if (text.size() > kMaxMessageBytes)
        Refuse("too large (" + std::to_string(text.size()) + " bytes)");
}

EditCommand ReadEdit(const Json& json, std::string_view text)
{
    EditCommand edit;
    const auto command = json.find("command");
    if (command == json.end())
        Refuse("missing \"command\"");
    const std::string& name = String(*command, "command");
    const auto* found = std::find_if(kEditNames.begin(), kEditNames.end(),
                                     [&name](const auto& entry) { return name == entry.second; });
    if (found == kEditNames.end())
        Refuse("unknown command \"" + name.substr(0, 32) + "\"");
    edit.name = found->first;
    const EditFields fields = FieldsOf(edit.name);
    // Only Paste and Replace carry an image and may pass the small limit.
    if (!fields.image)
        SmallOnly(text);

    // The same FieldsOf that EditText writes by builds the list of required keys.
    std::vector<const char*> keys = {"id", "command"};
    if (fields.at)
        keys.push_back("at");
    if (fields.kind)
        keys.push_back("kind");
    if (fields.part)
        keys.push_back("part");
    // Replace holds a whole set under "prg"; Paste holds its bytes under "image".
    if (fields.image)
        keys.push_back(edit.name == EditName::Replace ? "prg" : "image");
    for (const char* key : keys)
        if (!json.contains(key))
            Refuse(std::string("missing \"") + key + "\"");
    // The extra one is "type". A click needs id, command and at, so its object must have 4
    // members; with the required ones known to be present, a larger count means an unknown field.
    if (json.size() != keys.size() + 1)
        Refuse("unknown field in " + name);

    // Ids start at 1, which leaves 0 free to mean that no edit has been taken.
    edit.id = Int(json["id"], "id", 1, kMaxId);
    if (fields.at) {
        const Json& at = json["at"];
        if (!at.is_array() || at.size() != 2)
            Refuse("at is not [program, cell]");
        // The range check keeps the narrowing to int32_t lossless.
        edit.program = static_cast<int32_t>(Int(at[0], "program", 0, 65535));
        edit.cell = static_cast<int32_t>(Int(at[1], "cell", 0, 65535));
    }
    if (fields.kind)
        edit.kind = static_cast<int32_t>(Int(json["kind"], "kind", 0, 6));
    if (fields.part)
        edit.part = static_cast<int32_t>(Int(json["part"], "part", 0, 14));
    // Replace must load as a whole set, while Paste is checked here for valid base64 only.
    if (edit.name == EditName::Replace)
        edit.image = WholeSet(json["prg"], "prg");
    else if (fields.image)
        edit.image = Bytes(json["image"], "image");
    return edit;
}

ClientMessage ReadClient(std::string_view text)
{
    auto [json, type] = Parse(text);
    if (type == "hello") {
        SmallOnly(text);
        // The field is optional, so its presence picks the exact key list. A resume of 0 is
        // accepted and differs from an absent one.
        const bool resume = json.contains("resume");
        if (resume)
            ExactKeys(json, {"code", "resume"}, true);
        else
            ExactKeys(json, {"code"}, true);
        CheckProtocol(json);
        Hello hello;
        hello.code = String(json["code"], "code");
        if (resume)
            hello.resume = Int(json["resume"], "resume", 0, kMaxId);
        return hello;
    }
    // Comes before the general SmallOnly because ReadEdit picks the limit by command.
    if (type == "edit")
        return ReadEdit(json, text);
    SmallOnly(text);
    if (type == "control") {
        ExactKeys(json, {"action"});
        return ControlRequest{static_cast<Control>(Pick(json["action"], kControls, "action"))};
    }
    if (type == "resync") {
        // The empty list allows nothing besides "type".
        ExactKeys(json, {});
        return Resync{};
    }
    Refuse("unknown type \"" + type.substr(0, 32) + "\"");
}

HostMessage ReadHost(std::string_view text)
{
    auto [json, type] = Parse(text);
    if (type == "welcome") {
        SmallOnly(text);
        ExactKeys(json, {"role", "edit"}, true);
        CheckProtocol(json);
        const std::array<const char*, 2> roles = {"player", "spectator"};
        Welcome welcome;
        welcome.role = static_cast<Role>(Pick(json["role"], roles, "role"));
        welcome.edit = Int(json["edit"], "edit", 0, kMaxId);
        return welcome;
    }
    // No SmallOnly here or for "set": both carry whole sets and keep the larger limit.
    if (type == "sets") {
        ExactKeys(json, {"set1", "set2"});
        return Sets{{WholeSet(json["set1"], "set1"), WholeSet(json["set2"], "set2")}};
    }
    if (type == "set") {
        ExactKeys(json, {"player", "prg"});
        SetUpdate update;
        update.player = static_cast<int32_t>(Int(json["player"], "player", 1, 2));
        update.prg = WholeSet(json["prg"], "prg");
        return update;
    }
    if (type == "line") {
        ExactKeys(json, {"line"});
        // Above the small limit, a line that starts neither as a header nor as a set change goes
        // to SmallOnly, which is then certain to refuse it.
        const std::string& line = String(json["line"], "line");
        // Only the lines that hold whole sets may be large.
        if (text.size() > kMaxMessageBytes && line.rfind("{\"format\"", 0) != 0 &&
            line.rfind("{\"set-change\"", 0) != 0)
            SmallOnly(text);
        return ReplayLine{OneLine(json["line"])};
    }
    if (type == "lines") {
        SmallOnly(text);
        ExactKeys(json, {"lines"});
        const Json& lines = json["lines"];
        // An empty list is refused; LineMessages makes none.
        if (!lines.is_array() || lines.empty())
            Refuse("lines is not a list of lines");
        ReplayLines batch;
        batch.lines.reserve(lines.size());
        for (const Json& line : lines)
            batch.lines.push_back(OneLine(line));
        return batch;
    }
    SmallOnly(text);
    if (type == "hash") {
        ExactKeys(json, {"sets", "edit"});
        const Json& sets = json["sets"];
        if (!sets.is_array() || sets.size() != 2)
            Refuse("sets is not two hashes");
        return SetHashes{{Hash(sets[0]), Hash(sets[1])}, Int(json["edit"], "edit", 0, kMaxId)};
    }
    // The line is rebuilt from the parsed object, so its spacing is normalised, while the ordered
    // JSON type keeps the keys in the order received. The result starts with kDragLineStart again,
    // as IsDragLine expects.
    if (type == "drag") {
        ExactKeys(json, {"drag"});
        if (!json["drag"].is_object())
            Refuse("drag is not an object");
        // The receiver reads the line with a replay's checks, as it reads every line.
        return Drag{std::string(kDragLineStart) + json["drag"].dump() + "}"};
    }
    if (type == "state") {
        ExactKeys(json, {"state"});
        return StateUpdate{static_cast<GameState>(Pick(json["state"], kStates, "state"))};
    }
    if (type == "bye") {
        ExactKeys(json, {"reason"});
        const std::string& reason = String(json["reason"], "reason");
        return Bye{reason};
    }
    Refuse("unknown type \"" + type.substr(0, 32) + "\"");
}

// Exactly one half of the result is filled: the message with an empty error, or no message with
// the reason. Exceptions of other kinds pass through.
template <class Message, class Read>
Decoded<Message> Decode(std::string_view text, Read read)
{
    try {
        return {read(text), {}};
    } catch (const Refused& refused) {
        return {std::nullopt, refused.reason};
    } catch (const Json::exception& e) {
        return {std::nullopt, std::string("bad message (") + e.what() + ")"};
    }
}

using Fields = std::initializer_list<std::pair<const char*, Json>>;

/// A message of `type` with `fields` in their order; the first message either way also says
/// the protocol and its version.
std::string Message(const char* type, Fields fields = {}, bool first = false)
{
    // The ordered JSON type writes keys as inserted, so a first message starts with protocol and
    // version, then type.
    Json json;
    if (first) {
        json["protocol"] = kProtocol;
        json["version"] = kVersion;
    }
    json["type"] = type;
    for (const auto& [key, value] : fields)
        json[key] = value;
    return json.dump();
}

// Writes just the fields FieldsOf names. ReadEdit refuses extra ones, so writing an unused kind or
// part would get the edit refused.
std::string EditText(const EditCommand& edit)
{
    Json json;
    json["type"] = "edit";
    json["id"] = edit.id;
    json["command"] = kEditNames[static_cast<size_t>(edit.name)].second;
    const EditFields fields = FieldsOf(edit.name);
    if (fields.at)
        json["at"] = Json::array({edit.program, edit.cell});
    if (fields.kind)
        json["kind"] = edit.kind;
    if (fields.part)
        json["part"] = edit.part;
    if (fields.image)
        json[edit.name == EditName::Replace ? "prg" : "image"] = ToBase64(edit.image);
    return json.dump();
}

}  // namespace

Decoded<ClientMessage> DecodeClientMessage(std::string_view text)
{
    return Decode<ClientMessage>(text, ReadClient);
}

Decoded<HostMessage> DecodeHostMessage(std::string_view text)
{
    return Decode<HostMessage>(text, ReadHost);
}

std::string Encode(const ClientMessage& message)
{
    struct Visitor {
        std::string operator()(const Hello& hello) const
        {
            // Tests whether a value is held, not what it is, so a resume of 0 is still sent.
            if (hello.resume)
                return Message("hello", {{"code", hello.code}, {"resume", *hello.resume}}, true);
            return Message("hello", {{"code", hello.code}}, true);
        }
        std::string operator()(const EditCommand& edit) const { return EditText(edit); }
        std::string operator()(const ControlRequest& control) const
        {
            return Message("control", {{"action", kControls[static_cast<size_t>(control.action)]}});
        }
        std::string operator()(const Resync&) const { return Message("resync"); }
    };
    return std::visit(Visitor{}, message);
}

std::string Encode(const HostMessage& message)
{
    struct Visitor {
        std::string operator()(const Welcome& welcome) const
        {
            const char* role = welcome.role == Role::Player ? "player" : "spectator";
            return Message("welcome", {{"role", role}, {"edit", welcome.edit}}, true);
        }
        std::string operator()(const Sets& sets) const
        {
            return Message("sets",
                           {{"set1", ToBase64(sets.prg[0])}, {"set2", ToBase64(sets.prg[1])}});
        }
        std::string operator()(const SetUpdate& update) const
        {
            return Message("set", {{"player", update.player}, {"prg", ToBase64(update.prg)}});
        }
        std::string operator()(const ReplayLine& line) const
        {
            return Message("line", {{"line", line.line}});
        }
        std::string operator()(const ReplayLines& batch) const
        {
            return Message("lines", {{"lines", batch.lines}});
        }
        std::string operator()(const SetHashes& hashes) const
        {
            // Sent as hex text because a 64-bit hash can exceed what JSON numbers carry exactly.
            const Json sets = Json::array({HashText(hashes.sets[0]), HashText(hashes.sets[1])});
            return Message("hash", {{"sets", sets}, {"edit", hashes.edit}});
        }
        std::string operator()(const Drag& drag) const
        {
            // {"drag":{...}} becomes {"type":"drag","drag":{...}}.
            const std::string_view line(drag.line);
            // The splice below yields valid JSON only for a line of the drag form; another line
            // goes out as an empty drag object.
            if (!IsDragLine(line))
                return Message("drag", {{"drag", Json::object()}});
            // Dropping the line's first brace joins it to the new start, so the drag object is
            // sent byte for byte without being parsed.
            return std::string("{\"type\":\"drag\",") + std::string(line.substr(1));
        }
        std::string operator()(const StateUpdate& state) const
        {
            return Message("state", {{"state", kStates[static_cast<size_t>(state.state)]}});
        }
        std::string operator()(const Bye& bye) const
        {
            return Message("bye", {{"reason", bye.reason}});
        }
    };
    return std::visit(Visitor{}, message);
}

namespace {

/// The bytes `line` takes as a JSON string, quotes and comma included.
size_t QuotedSize(const std::string& line)
{
    size_t size = 3;
    for (const char c : line)
        size += c == '"' || c == '\\' ? 2 : static_cast<unsigned char>(c) < 0x20 ? 6 : 1;
    return size;
}

}  // namespace

// Keeps the lines in their order: whatever cannot join the current batch first sends that batch
// off. Each line is moved out of the list passed in.
std::vector<HostMessage> LineMessages(std::vector<std::string> lines)
{
    // {"type":"lines","lines":[...]}
    constexpr size_t kEnvelope = 32;
    std::vector<HostMessage> messages;
    ReplayLines batch;
    // The fixed text around the lines takes 27 bytes and is counted as 32, so the estimate stays
    // on the high side.
    size_t size = kEnvelope;
    // Skips an empty batch, so two drag lines in a row put no empty message between them. The
    // batch is set anew because it has been moved from.
    const auto flush = [&] {
        if (!batch.lines.empty())
            messages.emplace_back(std::move(batch));
        batch = ReplayLines{};
        size = kEnvelope;
    };
    for (std::string& line : lines) {
        // The pending lines go first, or the drag would overtake ticks that came before it.
        if (IsDragLine(line)) {
            flush();
            messages.emplace_back(Drag{std::move(line)});
            continue;
        }
        const size_t quoted = QuotedSize(line);
        // True when the line would not fit even in a batch of its own, that is, when it takes more
        // than 65504 bytes quoted.
        if (kEnvelope + quoted > kMaxMessageBytes) {
            flush();
            messages.emplace_back(ReplayLine{std::move(line)});
            continue;
        }
        // Tested before the line is added: at 65000 bytes, a line of 600 would make 65600, over
        // 65536, so the batch is sent and the next one starts at 32 + 600 = 632.
        if (size + quoted > kMaxMessageBytes)
            flush();
        batch.lines.push_back(std::move(line));
        size += quoted;
    }
    // Sends the last batch; with no lines at all the result is empty.
    flush();
    return messages;
}

}  // namespace net

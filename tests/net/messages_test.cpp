// The message codec and the codes: every message comes back as sent, and every kind of bad
// message is refused with a reason.
#include "match/base64.h"
#include "match/bout.h"
#include "match/game_world.h"
#include "match/replay_file.h"
#include "net/access_code.h"
#include "net/messages.h"
#include "net/replay_feed.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace net;

// Sends messages through Encode and back through the two decoders, and feeds the decoders
// hand-written texts that must fail. A decoded result holds a message on success and an error text
// otherwise, so the tests look at the message first and match only a part of the error. The
// splitting of bout lines into messages is checked by joining the decoded pieces again. Access
// codes are generated from number sources with known output, which makes their digits repeatable.
std::string Prg64(const CProgramSet& set)
{
    return ToBase64(PrgOf(set));
}

TEST(NetMessages, EveryMessageComesBackAsSent)
{
    const std::vector<uint8_t> prg = PrgOf(CProgramSet());
    // Holds values at the edge of what is accepted: index 65535, kind 6, part 14 and the id
    // kMaxId. The refusal test takes up kind 7, part 15 and index 65536, each one step further.
    const std::vector<ClientMessage> client = {
        Hello{"ABCD-EFGH", std::nullopt},
        Hello{"x", 17},
        EditCommand{3, EditName::AddMove, 2, 4, 5, 14, {}},
        EditCommand{4, EditName::SetKind, 65535, 0, 6, 0, {}},
        EditCommand{5, EditName::Paste, 1, 0, 0, 0, {1, 2, 3}},
        EditCommand{6, EditName::Replace, 0, 0, 0, 0, prg},
        EditCommand{kMaxId, EditName::Redo, 0, 0, 0, 0, {}},
        ControlRequest{Control::Finish},
        Resync{},
    };
    for (const ClientMessage& message : client) {
        const std::string text = Encode(message);
        const Decoded<ClientMessage> back = DecodeClientMessage(text);
        // Stops before the message is dereferenced below, and shows the decoder's reason.
        ASSERT_TRUE(back.message) << text << ": " << back.error;
        EXPECT_EQ(*back.message, message) << text;
    }
    // The second hash has all 64 bits set, far above 2^53, where a double no longer holds each
    // whole number. It comes back equal only if no step rounds it.
    const std::vector<HostMessage> host = {
        Welcome{Role::Player, 12},
        Sets{{prg, prg}},
        SetUpdate{2, prg},
        ReplayLine{"{\"tick\":1}"},
        ReplayLines{{"{\"tick\":1}", "{\"tick\":2}"}},
        SetHashes{{0, ~uint64_t{0}}, 9},
        Drag{DragLine({7, 2, 3, BoutStartPoses()})},
        StateUpdate{GameState::WaitingForPlayer2},
        Bye{"ended"},
    };
    for (const HostMessage& message : host) {
        const std::string text = Encode(message);
        const Decoded<HostMessage> back = DecodeHostMessage(text);
        ASSERT_TRUE(back.message) << text << ": " << back.error;
        EXPECT_EQ(*back.message, message) << text;
    }
    // The first message either way names the protocol.
    EXPECT_EQ(Encode(ClientMessage{Hello{"C", std::nullopt}}),
              R"({"protocol":"brawlino-net","version":1,"type":"hello","code":"C"})");
}

TEST(NetMessages, BadClientMessagesAreRefusedWithAReason)
{
    const std::string set = Prg64(CProgramSet());
    // The padding alone is as long as the small limit, so the resync around it is over the limit.
    const std::string big(kMaxMessageBytes, 'x');
    struct Case {
        std::string text;
        std::string reason;  ///< a part of the reason
    };
    // Each text is meant to fail one check, and its reason tells which, so a text refused too
    // early by another check fails the test. The id 9007199254740992 is 2^53 and
    // 18446744073709551615 is 2^64 - 1; both must be reported as out of range and not wrap or
    // round to a valid id. The last text shows that replace, which may be larger than other
    // commands, has a limit too.
    const std::vector<Case> cases = {
        {"", "not JSON"},
        {"{\"type\":\"hello\"", "not JSON"},
        {"[1,2]", "not a JSON object"},
        {R"({"code":"x"})", "no \"type\""},
        {R"({"type":7})", "type is not a string"},
        {R"({"type":"dance"})", "unknown type"},
        {R"({"type":"hello","code":"x"})", "not a brawlino-net message"},
        {R"({"protocol":"brawlino-net","version":2,"type":"hello","code":"x"})", "version"},
        {R"({"protocol":"brawlino-net","version":1,"type":"hello","code":"x","role":"x"})",
         "unknown field \"role\""},
        {R"({"protocol":"brawlino-net","version":1,"type":"hello"})", "missing \"code\""},
        {R"({"protocol":"brawlino-net","version":1,"type":"hello","code":5})", "not a string"},
        {R"({"type":"edit","id":0,"command":"undo"})", "id out of range"},
        {R"({"type":"edit","id":1.5,"command":"undo"})", "id is not a whole number"},
        {R"({"type":"edit","id":9007199254740992,"command":"undo"})", "id out of range"},
        {R"({"type":"edit","id":18446744073709551615,"command":"undo"})", "id out of range"},
        {R"({"type":"edit","id":1,"command":"fly"})", "unknown command"},
        {R"({"type":"edit","id":1,"command":"undo","at":[0,0]})", "unknown field"},
        {R"({"type":"edit","id":1,"command":"add-move","at":[0,0],"kind":7,"part":0})",
         "kind out of range"},
        {R"({"type":"edit","id":1,"command":"set-part","at":[0,0],"part":15})",
         "part out of range"},
        {R"({"type":"edit","id":1,"command":"click","at":[-1,0]})", "program out of range"},
        {R"({"type":"edit","id":1,"command":"click","at":[0,65536]})", "cell out of range"},
        {R"({"type":"edit","id":1,"command":"click","at":[0]})", "at is not"},
        {R"({"type":"edit","id":1,"command":"paste","at":[0,0],"image":"a"})", "bad base64"},
        {R"({"type":"edit","id":1,"command":"replace","prg":"QUJD"})", "not a whole program set"},
        {R"({"type":"control","action":"rewind"})", "unknown action"},
        {R"({"type":"resync","now":true})", "unknown field"},
        {"{\"type\":\"resync\",\"pad\":\"" + big + "\"}", "too large"},
        {R"({"type":"edit","id":1,"command":"click","at":[0,0],"x":[[[[1]]]]})", "too deeply"},
        {"{\"type\":\"edit\",\"id\":1,\"command\":\"replace\",\"prg\":\"" +
             std::string(kMaxSetMessageBytes, 'A') + "\"}",
         "too large"},
    };
    for (const Case& c : cases) {
        const Decoded<ClientMessage> decoded = DecodeClientMessage(c.text);
        // Some texts are as long as a size limit, so a failure prints just the first 120
        // characters.
        EXPECT_FALSE(decoded.message) << c.text.substr(0, 120);
        EXPECT_NE(decoded.error.find(c.reason), std::string::npos)
            << c.text.substr(0, 120) << " -> " << decoded.error;
    }
    // A whole set may be large; a command that carries none may not.
    EXPECT_TRUE(
        DecodeClientMessage(R"({"type":"edit","id":1,"command":"replace","prg":")" + set + "\"}")
            .message);
}

TEST(NetMessages, OnlyLinesHoldingASetMayBeLarge)
{
    // Fills the small limit by itself, so each message holding it is over that limit.
    const std::string pad(kMaxMessageBytes, 'x');
    // The line is never closed as JSON and still passes: its first field, here and in the "format"
    // line below, is what earns the larger limit. The same padding after "tick" is refused.
    EXPECT_TRUE(
        DecodeHostMessage(Encode(HostMessage{ReplayLine{"{\"set-change\":\"" + pad}})).message);
    EXPECT_TRUE(DecodeHostMessage(Encode(HostMessage{ReplayLine{"{\"format\":\"" + pad}})).message);
    EXPECT_FALSE(DecodeHostMessage(Encode(HostMessage{ReplayLine{"{\"tick\":\"" + pad}})).message);
    // Short enough for either limit; it is refused for the line break, since one message field
    // must hold one line.
    EXPECT_FALSE(DecodeHostMessage(Encode(HostMessage{ReplayLine{"{}\n{}"}})).message);
    EXPECT_FALSE(DecodeHostMessage(Encode(HostMessage{Bye{pad}})).message);
}

TEST(NetMessages, BoutLinesTravelInBatchesWithinTheSmallLimit)
{
    // Tick lines (full of quotes, which double in a JSON string), a drag in a message of its
    // own, a set change too long for a batch, and more ticks: the messages give back every
    // line in order, each within limits.
    std::vector<std::string> lines;
    for (int t = 1; t <= 3000; ++t) {
        // The drag goes in just before the line of its own tick, in the middle of the ticks, so a
        // batch has to end there and a new one start.
        if (t == 1500)
            lines.push_back(DragLine({t, 0, 0, BoutStartPoses()}));
        // For t = 1 the line has 26 characters, and its nine quotes and one backslash each gain a
        // backslash in the message, making 36. A batch measured by the raw lengths would overrun
        // the limit.
        lines.push_back("{\"tick\":" + std::to_string(t) + ",\"p1\":{\"a\":\"\\\"\"}}");
    }
    // Too long for a batch by its payload alone, so it has to come as a ReplayLine.
    lines.push_back("{\"set-change\":\"" + std::string(kMaxMessageBytes, 'A') + "\"}");
    // Shows that batching starts again after the long line.
    for (int t = 3001; t <= 3010; ++t)
        lines.push_back("{\"tick\":" + std::to_string(t) + "}");
    std::vector<std::string> back;
    size_t batches = 0;
    // Takes the messages in sending order and appends what each one holds, so a line lost, doubled
    // or moved shows in the comparison with the input.
    for (const HostMessage& message : LineMessages(lines)) {
        const std::string text = Encode(message);
        const Decoded<HostMessage> decoded = DecodeHostMessage(text);
        ASSERT_TRUE(decoded.message) << decoded.error;
        if (const auto* batch = std::get_if<ReplayLines>(&*decoded.message)) {
            EXPECT_LE(text.size(), kMaxMessageBytes);
            back.insert(back.end(), batch->lines.begin(), batch->lines.end());
            ++batches;
        } else if (const auto* drag = std::get_if<Drag>(&*decoded.message)) {
            // The drag travels as a JSON object inside the message, not as a quoted string, and
            // still decodes to the same line.
            EXPECT_EQ(text.rfind("{\"type\":\"drag\",\"drag\":{\"tick\":1500,", 0), 0u) << text;
            back.push_back(drag->line);
        } else {
            // Any other kind of message makes std::get throw, which fails the test.
            back.push_back(std::get<ReplayLine>(*decoded.message).line);
        }
    }
    EXPECT_EQ(back, lines);
    EXPECT_GT(batches, 2u);  // the ticks before the long line did not fit one message

    const std::string pad(kMaxMessageBytes, 'x');
    // An empty batch, a line break inside a line, a line that is no string, a drag that is no
    // object, and a drag message without its drag. The last text holds a "format" line that could
    // be large in a message of its own, but not in a batch.
    for (const std::string& text : {
             std::string(R"({"type":"lines","lines":[]})"),
             std::string(R"({"type":"lines","lines":["{}\n{}"]})"),
             std::string(R"({"type":"lines","lines":[7]})"),
             std::string(R"({"type":"drag","drag":[1]})"),
             std::string(R"({"type":"drag","tick":1})"),
             "{\"type\":\"lines\",\"lines\":[\"{\\\"format\\\":\\\"" + pad + "\"]}",
         })
        EXPECT_FALSE(DecodeHostMessage(text).message) << text.substr(0, 60);
}

TEST(NetAccessCode, CodesAreRandomShownInGroupsAndMatchAsTyped)
{
    // Both codes draw on this one counter, so the second continues where the first stopped.
    // Multiplying by an odd number modulo 2^32 gives a different result for each state.
    uint32_t state = 1;
    const RandomSource counter = [&state] { return state++ * 2654435761u; };
    const CAccessCode a = CAccessCode::Generate(counter);
    const CAccessCode b = CAccessCode::Generate(counter);
    const std::string shown = a.Shown();
    // Sixteen digits in four groups, with three dashes between them: 16 + 3 = 19.
    ASSERT_EQ(shown.size(), 19u);
    EXPECT_EQ(shown[4], '-');
    EXPECT_EQ(shown[9], '-');
    EXPECT_EQ(shown[14], '-');
    EXPECT_NE(shown, b.Shown());

    // Every 5-bit digit of the source shows: two sources that differ in one bit differ.
    const CAccessCode zeros = CAccessCode::Generate([] { return 0u; });
    // Returns 1 on its third call and 0 on the others; the lambda is mutable so that it can count
    // its calls.
    const CAccessCode one = CAccessCode::Generate([n = 0]() mutable { return n++ == 2 ? 1u : 0u; });
    EXPECT_EQ(zeros.Shown(), "0000-0000-0000-0000");
    EXPECT_NE(one.Shown(), zeros.Shown());

    std::string lower;
    // The cast matters because std::tolower is undefined for negative values other than EOF, which
    // a plain char can hold.
    for (const char c : shown)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string spaced = shown;
    std::replace(spaced.begin(), spaced.end(), '-', ' ');
    std::string wrongLast = shown;
    // Picks a last digit that surely differs: Z becomes Y, anything else becomes Z.
    wrongLast.back() = wrongLast.back() == 'Z' ? 'Y' : 'Z';
    struct Case {
        std::string typed;
        bool matches;
    };
    // Case, spaces and dashes do not count, but the number of digits does, both one short and one
    // over. The last entry has the right digits and only surplus dashes, so its length beyond
    // kMaxTyped is what refuses it.
    const std::vector<Case> cases = {
        {shown, true},        {lower, true},
        {spaced, true},       {std::string(shown).erase(4, 1), true},
        {wrongLast, false},   {shown.substr(0, 18), false},
        {shown + "0", false}, {"", false},
        {b.Shown(), false},   {shown + std::string(CAccessCode::kMaxTyped, '-'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a.Matches(c.typed), c.matches) << c.typed;
    // The letter O, small or capital, is read as the digit 0.
    EXPECT_TRUE(zeros.Matches("oooo-OOOO-0000-0000"));
    // Fifteen digits do not match: a missing one is not filled in.
    EXPECT_FALSE(zeros.Matches("0000-0000-0000-000"));
}

}  // namespace

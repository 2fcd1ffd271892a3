#pragma once

// The network game's messages: one JSON object per WebSocket text message, each with a
// "type". The first message either way carries "protocol":"brawlino-net","version":1.
// Decoding is strict: exact fields, whole numbers in range, sizes bounded; anything else is
// refused with a reason and the connection that sent it is closed. docs/network.md
// describes every message.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace net {

inline constexpr const char* kProtocol = "brawlino-net";
inline constexpr int kVersion = 1;
/// Any message, except those that carry a whole program set.
inline constexpr size_t kMaxMessageBytes = 64 * 1024;
/// A message that carries a whole program set (or a replay line holding one).
inline constexpr size_t kMaxSetMessageBytes = 8 * 1024 * 1024;
/// Objects and arrays nest at most this deep in a message (a replay line inside one counts
/// apart: it is a string).
inline constexpr int kMaxDepth = 4;
/// Edit ids, program and cell numbers stay within what JSON numbers carry exactly.
inline constexpr int64_t kMaxId = (int64_t{1} << 53) - 1;

// The guest's edit commands: those of the program editor, with the selection each acts on.
enum class EditName {
    Click,
    AddProgram,
    AddMove,
    AddDescendant,
    DeleteMove,
    DeleteProgram,
    SetKind,
    SetPart,
    Paste,
    Replace,
    Undo,
    Redo,
};

struct EditCommand {
    int64_t id = 0;  ///< 1, 2, 3, ... from the guest, in order
    EditName name = EditName::Click;
    int32_t program = 0;  ///< the selection the command acts on
    int32_t cell = 0;
    int32_t kind = 0;            ///< a move kind 0..6
    int32_t part = 0;            ///< a body part 0..14
    std::vector<uint8_t> image;  ///< Paste: a copied program; Replace: a whole .prg

    friend bool operator==(const EditCommand&, const EditCommand&) = default;
};

enum class Control { Start, Pause, Step, Finish };
enum class Role { Player, Spectator };
enum class GameState { Idle, Running, Paused, WaitingForPlayer2 };

// From a guest or spectator to the host.
struct Hello {
    std::string code;
    /// A player coming back in the same run: the last edit id the host had taken, as the
    /// welcome said. Absent for a player that starts afresh (its ids begin at 1 again).
    std::optional<int64_t> resume;
    friend bool operator==(const Hello&, const Hello&) = default;
};
struct ControlRequest {
    Control action = Control::Start;
    friend bool operator==(const ControlRequest&, const ControlRequest&) = default;
};
struct Resync {
    friend bool operator==(const Resync&, const Resync&) = default;
};
using ClientMessage = std::variant<Hello, EditCommand, ControlRequest, Resync>;

// From the host.
struct Welcome {
    Role role = Role::Spectator;
    int64_t edit = 0;  ///< the last edit id of the player's that the host has taken
    friend bool operator==(const Welcome&, const Welcome&) = default;
};
/// Both whole sets (.prg bytes), sent on joining and when asked to resync.
struct Sets {
    std::array<std::vector<uint8_t>, 2> prg;
    friend bool operator==(const Sets&, const Sets&) = default;
};
/// One set changed while no bout runs.
struct SetUpdate {
    int32_t player = 1;  ///< 1 or 2
    std::vector<uint8_t> prg;
    friend bool operator==(const SetUpdate&, const SetUpdate&) = default;
};
/// One line of the bout's replay file: header, set change, tick or result.
struct ReplayLine {
    std::string line;
    friend bool operator==(const ReplayLine&, const ReplayLine&) = default;
};
/// Consecutive lines of the bout in one message (at most kMaxMessageBytes), so that a fast
/// bout is not one message a tick.
struct ReplayLines {
    std::vector<std::string> lines;
    friend bool operator==(const ReplayLines&, const ReplayLines&) = default;
};
/// The hashes of both sets as the messages so far leave them, and the last of the player's
/// edits they include.
struct SetHashes {
    std::array<uint64_t, 2> sets{};
    int64_t edit = 0;
    friend bool operator==(const SetHashes&, const SetHashes&) = default;
};
/// A fighter was dragged: the bout's drag line, `{"drag":{...}}`, which the message carries
/// as its "drag" object, in the line's place among the bout's lines.
struct Drag {
    std::string line;
    friend bool operator==(const Drag&, const Drag&) = default;
};
struct StateUpdate {
    GameState state = GameState::Idle;
    friend bool operator==(const StateUpdate&, const StateUpdate&) = default;
};
/// The host ends the network game.
struct Bye {
    std::string reason;
    friend bool operator==(const Bye&, const Bye&) = default;
};
using HostMessage = std::variant<Welcome, Sets, SetUpdate, ReplayLine, ReplayLines, SetHashes, Drag,
                                 StateUpdate, Bye>;

template <class Message>
struct Decoded {
    std::optional<Message> message;
    std::string error;  ///< why it was refused, when message is empty
};

Decoded<ClientMessage> DecodeClientMessage(std::string_view text);
Decoded<HostMessage> DecodeHostMessage(std::string_view text);
std::string Encode(const ClientMessage& message);
std::string Encode(const HostMessage& message);

/// The bout's lines as messages: runs of lines in `lines` messages of at most
/// kMaxMessageBytes, a line too long for one alone in a `line` message, a drag line in a
/// `drag` message.
std::vector<HostMessage> LineMessages(std::vector<std::string> lines);

}  // namespace net

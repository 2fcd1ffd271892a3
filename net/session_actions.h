#pragma once

// What the session rules ask the transport and the game to do. The rules are pure: they get
// the time and what happened, and answer with these.

#include "net/messages.h"
#include "programs/program_set.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace net {

using ConnId = uint64_t;
/// Milliseconds on a clock that only goes forward.
using Millis = int64_t;

/// Sends a text message (shared: a broadcast sends one text to many).
struct Send {
    ConnId conn = 0;
    std::shared_ptr<const std::string> text;
};
/// Closes one connection; the reason is logged (and shown to a client).
struct Close {
    ConnId conn = 0;
    std::string reason;
};
/// Host: carry out the guest's command on player 2's set at the next tick boundary (at
/// once when no bout runs), then report EditApplied.
struct ApplyEditAction {
    EditCommand edit;
};
/// Host: Start, Pause, Step or Finish from the guest, as from the host's own controls.
struct RunControl {
    Control action = Control::Start;
};
/// Host: the guest has gone; pause a running bout until it comes back.
struct PauseForDrop {};
/// Host: the guest is back; resume the bout if PauseForDrop paused it.
struct ResumeAfterDrop {};
/// A text for the status line.
struct StatusText {
    std::string text;
};
/// Guest: the host's copy of the guest's set differed; make it the guest's set.
struct AdoptSet {
    CProgramSet set;
};

using HostAction = std::variant<Send, Close, ApplyEditAction, RunControl, PauseForDrop,
                                ResumeAfterDrop, StatusText>;
using ClientAction = std::variant<Send, Close, StatusText, AdoptSet>;

/// The status texts.
inline constexpr const char* kPlayer2Left = "Player 2 has left; waiting for them to come back";
inline constexpr const char* kPlayer2Back = "Player 2 is back";
inline constexpr const char* kHostLeft = "The host has left the network game";
inline constexpr const char* kSetsDiffered =
    "The sets differed from the host's; fetched them whole again";

}  // namespace net

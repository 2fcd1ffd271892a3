#!/usr/bin/env python3
"""Watches a hosted Brawlino bout as a spectator and saves it as a replay file.

    brawlino-watch.py HOST:PORT --code WATCH-CODE --out bout.brawlreplay

Written from docs/network.md alone: it says hello with the watch code, keeps the replay
lines the host sends (the bout so far when it comes in mid-bout, then live) and, when the
bout's result line arrives, writes the whole replay file, each drag message's line in its
place and the first drag named in the header. Exit status: 0 saved, 1 the host
refused us, left or spoke out of turn before a bout ended, 2 usage.
Needs Debian's python3-websockets.
"""

import argparse
import asyncio
import json
import os
import sys
import tempfile

import websockets

PROTOCOL = "brawlino-net"
VERSION = 1
# The largest message the host sends: a line or sets holding whole program sets.
MAX_MESSAGE = 8 * 1024 * 1024


class ProtocolError(Exception):
    pass


class Recorder:
    """The bout's replay text, line by line, in the replay file's order."""

    def __init__(self):
        self.lines = None  # None: no bout begun yet
        self.next_tick = 1
        self.first_drag = 0

    def take_drag(self, drag):
        """A drag message's object: its line is {"drag": the object}, as compact as the
        host's lines, in the place the message came in (before its tick's line)."""
        if self.lines is None or not isinstance(drag, dict):
            raise ProtocolError("a drag outside a bout")
        if drag.get("tick") != self.next_tick:
            raise ProtocolError("a drag where tick %d was due" % self.next_tick)
        if not self.first_drag:
            self.first_drag = self.next_tick
        self.lines.append(json.dumps({"drag": drag}, separators=(",", ":")))

    def take(self, line):
        try:
            kind = json.loads(line)
        except ValueError:
            raise ProtocolError("a replay line that is not JSON") from None
        if not isinstance(kind, dict):
            raise ProtocolError("a replay line that is not an object")
        if "format" in kind:
            # A header begins a bout (a later one replaces an unfinished one).
            self.lines = [line]
            self.next_tick = 1
            self.first_drag = 0
            return False
        if self.lines is None:
            raise ProtocolError("a replay line before the header")
        if "set-change" in kind:
            if kind["set-change"]["tick"] != self.next_tick:
                raise ProtocolError("a set change out of its place")
            self.lines.append(line)
            return False
        if "tick" in kind:
            if kind["tick"] != self.next_tick:
                raise ProtocolError(
                    "tick %s where tick %d was due" % (kind["tick"], self.next_tick))
            self.next_tick += 1
            self.lines.append(line)
            return False
        if "ticks" in kind and "winner" in kind:
            self.lines.append(line)
            return True
        raise ProtocolError("a replay line of no known kind")

    def text(self):
        lines = list(self.lines)
        if self.first_drag:
            marked = lines[0].replace(
                '"drags":false', '"drags":true,"first-drag":%d' % self.first_drag, 1)
            if marked == lines[0]:
                raise ProtocolError('the header has no "drags":false to mark the drag in')
            lines[0] = marked
        return "".join(line + "\n" for line in lines)


def save(path, text):
    """Writes the file whole or not at all."""
    folder = os.path.dirname(os.path.abspath(path))
    fd, temp = tempfile.mkstemp(dir=folder, prefix=".brawlino-watch-")
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="") as out:
            out.write(text)
        os.replace(temp, path)
    except BaseException:
        os.unlink(temp)
        raise


async def watch(address, code, say):
    """The first whole bout's replay text."""
    hello = {"protocol": PROTOCOL, "version": VERSION, "type": "hello", "code": code}
    recorder = Recorder()
    async with websockets.connect("ws://%s/" % address, max_size=MAX_MESSAGE + 1024,
                                  compression=None) as socket:
        await socket.send(json.dumps(hello))
        welcomed = False
        async for text in socket:
            if not isinstance(text, str):
                raise ProtocolError("a binary message")
            message = json.loads(text)
            kind = message.get("type")
            if not welcomed:
                if (kind != "welcome" or message.get("protocol") != PROTOCOL
                        or message.get("version") != VERSION):
                    raise ProtocolError("the host's first message is not a version 1 welcome")
                if message.get("role") != "spectator":
                    raise ProtocolError("not taken as a spectator")
                welcomed = True
                say("watching %s" % address)
            elif kind in ("line", "lines"):
                lines = [message["line"]] if kind == "line" else message["lines"]
                for line in lines:
                    if recorder.take(line):
                        return recorder.text()
            elif kind == "drag":
                recorder.take_drag(message["drag"])
            elif kind == "bye":
                raise ProtocolError("the host ended the game: %s" % message.get("reason", ""))
            # sets, set, hash and state concern a viewer of the programs, not the replay.
        reason = socket.close_reason or "no reason given"
        raise ProtocolError("the host closed the connection (%s)" % reason)


def main():
    parser = argparse.ArgumentParser(
        description="Watch a hosted Brawlino bout and save it as a replay file.")
    parser.add_argument("address", metavar="HOST:PORT")
    parser.add_argument("--code", required=True, help="the host's watch code")
    parser.add_argument("--out", required=True, metavar="FILE.brawlreplay")
    parser.add_argument("--quiet", action="store_true", help="say nothing but errors")
    args = parser.parse_args()

    def say(text):
        if not args.quiet:
            print(text, file=sys.stderr)

    try:
        text = asyncio.run(watch(args.address, args.code, say))
    except ProtocolError as error:
        print("brawlino-watch: %s" % error, file=sys.stderr)
        return 1
    except websockets.exceptions.ConnectionClosed as closed:
        reason = closed.rcvd.reason if closed.rcvd else "no reason given"
        print("brawlino-watch: the host closed the connection (%s)" % reason, file=sys.stderr)
        return 1
    except (OSError, websockets.exceptions.InvalidHandshake) as error:
        print("brawlino-watch: cannot connect to %s (%s)" % (args.address, error),
              file=sys.stderr)
        return 1
    except (ValueError, KeyError, TypeError) as error:
        print("brawlino-watch: a message that does not read (%s)" % error, file=sys.stderr)
        return 1
    save(args.out, text)
    say("saved %s" % args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#pragma once

#include <QString>
#include <QStringList>

/// How the game is to start a network game from its command line: `--host PORT`,
/// `--join HOST:PORT --code CODE` or `--watch HOST:PORT --code CODE`.
struct NetStartOptions {
    enum class Kind { None, Host, Join, Watch };
    Kind kind = Kind::None;
    quint16 port = 0;  ///< Host
    QString address;   ///< Join and Watch: "host:port"
    QString code;
    /// Why the options cannot be followed (then kind is None); empty when they can.
    QString error;
};

/// Reads the network options among `args` (the program's name first), "--opt VALUE" or
/// "--opt=VALUE"; other arguments are left alone.
NetStartOptions ParseNetOptions(const QStringList& args);

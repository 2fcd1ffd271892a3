/*
 * Turns the command line's network options into one start request or one error. A first pass
 * collects the four values as text and counts the modes given; the checks after it pick the mode
 * and test its port, address and code. The kind is set only once these have passed.
 */
#include "shell/net_options.h"

#include <utility>

namespace {

/// The value of option `name` at `i` ("--name VALUE" or "--name=VALUE"); `i` moves past it.
/// False when args[i] is not that option; `missing` when it has no value.
bool TakeOption(const QStringList& args, qsizetype& i, const QString& name, QString& value,
                bool& missing)
{
    const QString& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) {
            // True as well: the option was recognised, so the caller reports it instead of passing
            // over it.
            missing = true;
            return true;
        }
        value = args[++i];
        return true;
    }
    // The "=" in the test keeps "--hosting" from matching "--host". For "--host=47800" the name is
    // 6 long, so the value starts at 7.
    if (arg.startsWith(name + QLatin1Char('='))) {
        value = arg.mid(name.size() + 1);
        missing = value.isEmpty();
        return true;
    }
    return false;
}

}  // namespace

NetStartOptions ParseNetOptions(const QStringList& args)
{
    NetStartOptions options;
    QString host;
    QString join;
    QString watch;
    QString code;
    int modes = 0;
    for (qsizetype i = 1; i < args.size(); ++i) {
        for (auto [name, value] : {std::pair{QStringLiteral("--host"), &host},
                                   std::pair{QStringLiteral("--join"), &join},
                                   std::pair{QStringLiteral("--watch"), &watch},
                                   std::pair{QStringLiteral("--code"), &code}}) {
            bool missing = false;
            if (!TakeOption(args, i, name, *value, missing))
                continue;
            if (missing) {
                options.error = QStringLiteral("%1 needs a value").arg(name);
                return options;
            }
            // Counts occurrences, so --join given twice is refused like two modes; a repeated
            // --code just keeps its last value.
            if (name != QLatin1String("--code"))
                ++modes;
            // By now `i` may stand on the option's value, which must not be tried against the
            // remaining names.
            break;
        }
    }
    if (modes == 0) {
        if (!code.isEmpty())
            options.error = QStringLiteral("--code goes with --join or --watch");
        return options;
    }
    if (modes > 1) {
        options.error = QStringLiteral("only one of --host, --join and --watch");
        return options;
    }
    if (!host.isEmpty()) {
        bool ok = false;
        const uint port = host.toUInt(&ok);
        // 65536 still parses as a uint and would become 0 in the cast to quint16, hence the upper
        // bound.
        if (!ok || port == 0 || port > 65535) {
            options.error =
                QStringLiteral("--host needs a port from 1 to 65535, not \"%1\"").arg(host);
            return options;
        }
        if (!code.isEmpty()) {
            options.error = QStringLiteral("the host makes its own codes: no --code with --host");
            return options;
        }
        options.kind = NetStartOptions::Kind::Host;
        options.port = static_cast<quint16>(port);
        return options;
    }
    const QString& address = join.isEmpty() ? watch : join;
    // The last colon, since an IPv6 host has its own: "[::1]:47800" splits at 5. In ":47800" it is
    // at 0, which leaves no host and is refused.
    const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const uint port = colon > 0 ? address.mid(colon + 1).toUInt(&portOk) : 0;
    if (!portOk || port == 0 || port > 65535) {
        options.error =
            QStringLiteral("%1 needs HOST:PORT, not \"%2\"")
                .arg(join.isEmpty() ? QStringLiteral("--watch") : QStringLiteral("--join"),
                     address);
        return options;
    }
    if (code.isEmpty()) {
        options.error =
            QStringLiteral("%1 needs --code CODE")
                .arg(join.isEmpty() ? QStringLiteral("--watch") : QStringLiteral("--join"));
        return options;
    }
    options.kind = join.isEmpty() ? NetStartOptions::Kind::Watch : NetStartOptions::Kind::Join;
    options.address = address;
    options.code = code;
    return options;
}

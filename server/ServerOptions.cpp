/*
 * Reads the command line in one left-to-right pass, then checks the result as a whole. The loop
 * stores each option's text or parsed number and stops at the first bad argument. Once it ends,
 * the code tests that the chosen command has what it needs, that --demo and the mail options fit
 * the rest, and fills in the database and content folder left unset. These later steps have to
 * follow the loop, because an option may come after the one it depends on.
 */
#include "server/ServerOptions.h"

#include "server/DbTarget.h"
#include "server/FormRules.h"
#include "server/ForwardedPeer.h"

#include <algorithm>
#include <string_view>

namespace {
// A word from this list is the command only while none is chosen. In "add-module migrate" the
// second word falls through to the option branches and ends in an error.
constexpr std::string_view kCommands[] = {"add-module",   "remove-module", "set-launch-date",
                                          "set-attempts", "load-settings", "add-admin",
                                          "migrate",      "export-static"};

bool IsHttpUrl(const std::string& text) {
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}
} // namespace

// The text is a string literal, so the pointer stays valid for the whole run and is not freed.
const char* ServerOptions::Usage() {
    return "usage: arclass-server [--demo] [--port N] [--bind ADDRESS] [--db DATABASE] [--content DIR]\n"
           "                      [--public-url URL] [--files-base-url URL] [--trusted-proxy ADDRESS]...\n"
           "                      [--cert FILE --key FILE] [--session-days N]\n"
           "       arclass-server --db FILE --content DIR add-module --bundle FILE.zip --meta FILE.json\n"
           "       arclass-server --db FILE --content DIR remove-module --id N\n"
           "       arclass-server --db FILE set-launch-date --id N --date YYYY-MM-DD|none\n"
           "       arclass-server --db FILE set-attempts --id N --attempts N\n"
           "       arclass-server --db FILE load-settings --file FILE.json\n"
           "       arclass-server --db FILE add-admin --email ADDRESS   (the password is read from standard "
           "input)\n"
           "       arclass-server --db DATABASE migrate\n"
           "       arclass-server [--demo] [--content DIR] export-static FOLDER   (for --files-base-url)\n"
           "DATABASE: a SQLite FILE or sqlite:FILE, or postgresql://USER@HOST/NAME; without --db, "
           "PostgreSQL\n"
           "when PGHOST, PGDATABASE or PGSERVICE is set, else arclass-server.db\n";
}

// Returns nullopt with the reason in error at the first problem; on success error is left
// untouched. argv[0], the program's name, is skipped. An option given twice keeps its last value,
// except --trusted-proxy, which collects them.
std::optional<ServerOptions> ServerOptions::Parse(int argc, const char* const* argv, std::string& error) {
    ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument by moving i onto it, so the loop's own ++i then steps past it.
        // With "--port 80" at i = 1, i becomes 2 here and the next round starts at 3.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        std::optional<std::string> text;
        if (arg == "--help" || arg == "-h") {
            // Returns before the checks below, so help works beside an incomplete command. An
            // error in an argument before it is still reported first.
            options.help = true;
            return options;
        }
        if (arg == "--demo") {
            options.demo = true;
            continue;
        }
        // General options may stand before or after the command, but those that belong to a
        // command are recognised only after it: "--id 3 remove-module" stops at --id as an unknown
        // option.
        if (options.command.empty() &&
            std::find(std::begin(kCommands), std::end(kCommands), arg) != std::end(kCommands)) {
            options.command = std::string(arg);
            continue;
        }
        // The folder is a plain word without an option name. Anything starting with "--" is left
        // for the branches below, so options may stand between the command and its folder.
        if (options.command == "export-static" && options.exportDir.empty() && arg.rfind("--", 0) != 0) {
            options.exportDir = std::string(arg);
            continue;
        }
        // Every option from here on takes a value, so it is fetched before the name is looked up.
        // An unknown name at the very end is therefore reported as needing a value.
        if (!(text = value()))
            return std::nullopt;
        if (arg == "--port") {
            const auto port = FormRules::ParseCount(*text);
            // The bound is tested before the cast to int, so 70000 is refused rather than
            // narrowed. 0 is accepted.
            if (!port || *port > 65535) {
                error = "--port needs a number from 0 to 65535";
                return std::nullopt;
            }
            options.config.port = static_cast<int>(*port);
        } else if (arg == "--session-days") {
            const auto days = FormRules::ParseCount(*text);
            if (!days || *days < 1 || *days > 3650) {
                error = "--session-days needs a number from 1 to 3650";
                return std::nullopt;
            }
            // Days become seconds: 30 gives 2592000, and the upper limit of 3650 gives 315360000.
            options.config.sessionIdleSeconds = *days * 24 * 3600;
        } else if (arg == "--bind") {
            options.config.bind = *text;
        } else if (arg == "--db") {
            options.config.dbPath = *text;
        } else if (arg == "--content") {
            options.config.contentDir = *text;
        } else if (arg == "--public-url") {
            options.config.publicUrl = *text;
        } else if (arg == "--files-base-url") {
            if (!IsHttpUrl(*text)) {
                error = "--files-base-url needs an http:// or https:// address";
                return std::nullopt;
            }
            options.config.filesBaseUrl = *text;
        } else if (arg == "--trusted-proxy") {
            if (!ForwardedPeer::IsAddress(*text)) {
                error = "--trusted-proxy needs the proxy's IP address";
                return std::nullopt;
            }
            // Adds to the list, so each proxy needs its own --trusted-proxy.
            options.config.trustedProxies.push_back(*text);
        } else if (arg == "--cert") {
            options.config.certFile = *text;
        } else if (arg == "--key") {
            options.config.keyFile = *text;
        } else if (arg == "--smtp-url") {
            options.config.mail.smtpUrl = *text;
        } else if (arg == "--mail-from") {
            options.config.mail.mailFrom = *text;
        } else if (arg == "--smtp-credentials") {
            // Only the path is kept here; the file is not opened while parsing.
            options.smtpCredentialsFile = *text;
        } else if (arg == "--outbox") {
            options.config.mail.outboxDir = *text;
        } else if (arg == "--bundle" && options.command == "add-module") {
            // The command is part of the condition, so --bundle with another command falls to the
            // last branch and is refused instead of ignored.
            options.bundleFile = *text;
        } else if (arg == "--meta" && options.command == "add-module") {
            options.metaFile = *text;
        } else if (arg == "--id" && !options.command.empty()) {
            // Assigns and tests in one step: an unparsable number leaves moduleId empty and ends
            // the parse. The option is accepted after any command, though only those in needsId
            // require it.
            if (!(options.moduleId = FormRules::ParseCount(*text))) {
                error = "--id needs a module id";
                return std::nullopt;
            }
        } else if (arg == "--date" && options.command == "set-launch-date") {
            // Kept as typed; neither the date's form nor "none" is checked here.
            options.launchDate = *text;
        } else if (arg == "--attempts" && options.command == "set-attempts") {
            const auto attempts = FormRules::ParseCount(*text);
            if (!attempts || *attempts < 1 || *attempts > 1000) {
                error = "--attempts needs a number from 1 to 1000";
                return std::nullopt;
            }
            options.attempts = *attempts;
        } else if (arg == "--email" && options.command == "add-admin") {
            options.adminEmail = *text;
        } else if (arg == "--file" && options.command == "load-settings") {
            options.settingsFile = *text;
        } else {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    // Tested apart from the other commands so that the message can name both files.
    if (options.command == "add-module" && (options.bundleFile.empty() || options.metaFile.empty())) {
        error = "add-module needs --bundle and --meta";
        return std::nullopt;
    }
    const bool needsId = options.command == "remove-module" || options.command == "set-launch-date" ||
                         options.command == "set-attempts";
    if ((needsId && !options.moduleId) ||
        (options.command == "set-launch-date" && options.launchDate.empty()) ||
        (options.command == "set-attempts" && !options.attempts) ||
        (options.command == "load-settings" && options.settingsFile.empty()) ||
        (options.command == "add-admin" && options.adminEmail.empty()) ||
        (options.command == "export-static" && options.exportDir.empty())) {
        error = options.command + " is missing an option";
        return std::nullopt;
    }
    // Exporting only reads the content folder, so the demo's may be exported too.
    if (!options.command.empty() && options.command != "export-static" && options.demo) {
        error = options.command + " does not take --demo";
        return std::nullopt;
    }
    // The sender is checked only when --smtp-url is given; --mail-from alone passes whatever it
    // holds.
    if (!options.config.mail.smtpUrl.empty() && !FormRules::IsEmail(options.config.mail.mailFrom)) {
        error = "--smtp-url needs --mail-from with the sender's address";
        return std::nullopt;
    }
    if (options.config.dbPath.empty())
        options.config.dbPath = options.demo                           ? "arclass-demo.db"
                                : DbTarget::EnvironmentNamesPostgres() ? "postgresql://"
                                                                       : "arclass-server.db";
    // Needs dbPath filled in, so it must stay after the defaults above.
    if (options.demo && DbTarget::Of(options.config.dbPath).dialect != DbConnection::Dialect::Sqlite) {
        error = "--demo starts from a new SQLite file each time: give --db a file";
        return std::nullopt;
    }
    // Applies to export-static as well: with --demo and no --content it exports the demo's folder.
    if (options.config.contentDir.empty())
        options.config.contentDir = options.demo ? options.demoDir + "/content" : "content";
    return options;
}

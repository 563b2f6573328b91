#include "server/ServerOptions.h"

#include "server/FormRules.h"

#include <string_view>

const char* ServerOptions::Usage() {
    return "usage: arclass-server [--demo] [--port N] [--bind ADDRESS] [--db FILE] [--content DIR]\n"
           "                      [--public-url URL] [--cert FILE --key FILE] [--session-days N]\n"
           "       arclass-server --db FILE --content DIR add-module --bundle FILE.zip --meta FILE.json\n";
}

std::optional<ServerOptions> ServerOptions::Parse(int argc, const char* const* argv, std::string& error) {
    ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        std::optional<std::string> text;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        if (arg == "--demo") {
            options.demo = true;
            continue;
        }
        if (arg == "add-module" && options.command.empty()) {
            options.command = "add-module";
            continue;
        }
        if (!(text = value()))
            return std::nullopt;
        if (arg == "--port") {
            const auto port = FormRules::ParseCount(*text);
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
            options.config.sessionIdleSeconds = *days * 24 * 3600;
        } else if (arg == "--bind") {
            options.config.bind = *text;
        } else if (arg == "--db") {
            options.config.dbPath = *text;
        } else if (arg == "--content") {
            options.config.contentDir = *text;
        } else if (arg == "--public-url") {
            options.config.publicUrl = *text;
        } else if (arg == "--cert") {
            options.config.certFile = *text;
        } else if (arg == "--key") {
            options.config.keyFile = *text;
        } else if (arg == "--bundle" && options.command == "add-module") {
            options.bundleFile = *text;
        } else if (arg == "--meta" && options.command == "add-module") {
            options.metaFile = *text;
        } else {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    if (options.command == "add-module" && (options.bundleFile.empty() || options.metaFile.empty())) {
        error = "add-module needs --bundle and --meta";
        return std::nullopt;
    }
    if (options.command == "add-module" && options.demo) {
        error = "add-module does not take --demo";
        return std::nullopt;
    }
    if (options.config.dbPath.empty())
        options.config.dbPath = options.demo ? "arclass-demo.db" : "arclass-server.db";
    if (options.config.contentDir.empty())
        options.config.contentDir = options.demo ? options.demoDir + "/content" : "content";
    return options;
}

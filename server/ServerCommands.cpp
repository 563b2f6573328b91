/*
 * Carries out one command-line command and prints what it did to standard output. Run picks the
 * helper by the command's name; a failure comes back as false with a message in error, for the
 * caller to show. Except for the static export, a command first opens the database, which also
 * migrates it, and borrows one connection that it keeps until it ends. Commands on an existing
 * module need options.moduleId to be set before Run is called, and set-attempts needs
 * options.attempts too.
 */
#include "server/ServerCommands.h"

#include "server/AdminAccounts.h"
#include "server/Database.h"
#include "server/LaunchDate.h"
#include "server/ModulePublisher.h"
#include "server/PasswordHasher.h"
#include "server/Schema.h"
#include "server/ServerOptions.h"
#include "server/SiteSettings.h"
#include "server/StaticExport.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {
bool AddModule(DbConnection& db, const ServerOptions& options, std::int64_t now, std::string& error) {
    std::string name;
    {
        std::ifstream stream(options.metaFile);
        name = nlohmann::json::parse(stream, nullptr, false).value("name", "");
    }
    // This must come before Publish: it records whether the name was already there, which decides
    // between the "new version" and "new module" messages below.
    const auto existing = ModulePublisher::FindByName(db, name);
    const auto id = ModulePublisher::Publish(db, options.config.contentDir, options.bundleFile,
                                             options.metaFile, now, error);
    if (!id)
        return false;
    const std::int64_t version = ModulePublisher::BundleVersion(db, *id);
    if (existing)
        std::printf("published version %lld of module %lld\n", static_cast<long long>(version),
                    static_cast<long long>(*id));
    else
        std::printf("published module %lld\n", static_cast<long long>(*id));
    return true;
}

bool SetLaunchDate(DbConnection& db, std::int64_t id, const std::string& date, std::string& error) {
    // The word none skips the date check and is stored as NULL further down, so a released module
    // has no launch date.
    if (date != "none" && !LaunchDate::DaysOf(date)) {
        error = "--date needs YYYY-MM-DD, or none for a released module";
        return false;
    }
    auto update = db.Prepare("UPDATE module SET launch_date = ? WHERE id = ?");
    if (date == "none")
        update.BindNull(1);
    else
        update.Bind(1, date);
    // An UPDATE that matches no row still completes, so Run alone would report success for an
    // unknown id. As id is the primary key, Changes is 1 when the module exists and 0 when it
    // doesn't.
    if (!update.Bind(2, id).Run() || db.Changes() != 1) {
        error = "there is no module " + std::to_string(id);
        return false;
    }
    // The first format uses only the id; printf ignores the date passed after it.
    std::printf(date == "none" ? "module %lld is released\n" : "module %lld launches on %s\n",
                static_cast<long long>(id), date.c_str());
    return true;
}

bool SetAttempts(DbConnection& db, std::int64_t id, std::int64_t attempts, std::string& error) {
    // The challenge table has at most one row for each module, so a count other than 1 means that
    // this module has none.
    if (!db.Prepare("UPDATE challenge SET max_attempts = ? WHERE module_id = ?")
             .Bind(1, attempts)
             .Bind(2, id)
             .Run() ||
        db.Changes() != 1) {
        error = "module " + std::to_string(id) + " is not an AR challenge";
        return false;
    }
    std::printf("challenge %lld allows %lld attempts\n", static_cast<long long>(id),
                static_cast<long long>(attempts));
    return true;
}

bool LoadSettings(DbConnection& db, const std::string& file, std::string& error) {
    std::ifstream stream(file);
    // With exceptions turned off, bad JSON gives a discarded value instead of throwing, and the
    // check below turns it into a message.
    const nlohmann::json document = nlohmann::json::parse(stream, nullptr, false);
    if (!stream.is_open() || document.is_discarded()) {
        error = "cannot read the JSON file " + file;
        return false;
    }
    if (!SiteSettings::Apply(db, document, error))
        return false;
    std::printf("settings loaded from %s\n", file.c_str());
    return true;
}
// The password comes from standard input, not the command line, where other users could see it.
bool AddAdmin(DbConnection& db, const ServerOptions& options, std::istream& input, std::int64_t now,
              std::string& error) {
    std::string password;
    std::getline(input, password);
    // getline removes only the line feed, so input with Windows line ends would leave a carriage
    // return in the password: "abc\r" becomes "abc".
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    const PasswordHasher hasher(options.config.hashCost);
    if (!AdminAccounts::Put(db, hasher, options.adminEmail, password, now, error))
        return false;
    std::printf("admin %s can sign in at /admin/\n", options.adminEmail.c_str());
    return true;
}
// Needs no database: what it writes is the content folder as the server serves it.
bool ExportStatic(const ServerOptions& options, std::string& error) {
    const auto result = StaticExport::Run(
        options.config.contentDir, options.exportDir,
        [](const std::string& path) { std::printf("wrote %s\n", path.c_str()); }, error);
    if (!result)
        return false;
    std::printf("exported %zu files to %s (%zu already there)\n", result->written, options.exportDir.c_str(),
                result->unchanged);
    return true;
}
} // namespace

bool ServerCommands::Run(const ServerOptions& options, std::int64_t now, std::istream& input,
                         std::string& error) {
    // This comes before Database::Open so that an export works where no database can be reached.
    if (options.command == "export-static")
        return ExportStatic(options, error);
    auto database = Database::Open(options.config.dbPath, error);
    if (!database)
        return false;
    // Declared after database, the lease is destroyed first and gives its connection back while
    // the database still exists.
    auto lease = database->Borrow();
    if (!lease) {
        error = "cannot open " + DbTarget::Of(options.config.dbPath).Shown();
        return false;
    }
    DbConnection& db = **lease;
    const std::string& command = options.command;
    if (command == "add-module")
        return AddModule(db, options, now, error);
    if (command == "remove-module") {
        if (!ModulePublisher::Remove(db, options.config.contentDir, *options.moduleId, error))
            return false;
        std::printf("removed module %lld\n", static_cast<long long>(*options.moduleId));
        return true;
    }
    if (command == "set-launch-date")
        return SetLaunchDate(db, *options.moduleId, options.launchDate, error);
    if (command == "set-attempts")
        return SetAttempts(db, *options.moduleId, *options.attempts, error);
    if (command == "load-settings")
        return LoadSettings(db, options.settingsFile, error);
    if (command == "add-admin")
        return AddAdmin(db, options, input, now, error);
    if (command == "migrate") {
        // Opening ran the migrations.
        std::printf("the database has schema version %d\n", Schema::kVersion);
        return true;
    }
    error = "unknown command " + command;
    return false;
}

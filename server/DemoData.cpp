#include "server/DemoData.h"

#include "server/CatalogueApi.h"
#include "server/DbConnection.h"
#include "server/ModulePublisher.h"
#include "server/PasswordHasher.h"

#include <nlohmann/json.hpp>

#include <fstream>

using nlohmann::json;

namespace {
json ReadJson(const std::filesystem::path& file, std::string& error) {
    std::ifstream stream(file);
    json value = json::parse(stream, nullptr, false);
    if (!stream.is_open() || value.is_discarded())
        error = "cannot read " + file.string();
    return value;
}

bool LoadSettings(DbConnection& db, const json& settings) {
    db.Prepare("INSERT INTO setting (key, value) VALUES ('demo', '1') ON CONFLICT (key) DO UPDATE SET value "
               "= excluded.value")
        .Run();
    for (const char* member : CatalogueApi::kVersionMembers)
        if (!db.Prepare("INSERT INTO setting (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET "
                        "value = excluded.value")
                 .Bind(1, member)
                 .Bind(2, settings.value(member, ""))
                 .Run())
            return false;
    // The banner strip's list, kept as its JSON text.
    if (settings.contains("banners") && !db.Prepare("INSERT INTO setting (key, value) VALUES ('banners', ?) "
                                                    "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
                                             .Bind(1, settings["banners"].dump())
                                             .Run())
        return false;
    return true;
}

bool LoadBoards(DbConnection& db, const json& boards) {
    int boardPosition = 0;
    for (const json& board : boards) {
        if (!db.Prepare("INSERT INTO board (id, name, position) VALUES (?, ?, ?)")
                 .Bind(1, board.at("id").get<std::int64_t>())
                 .Bind(2, board.at("name").get<std::string>())
                 .Bind(3, ++boardPosition)
                 .Run())
            return false;
        int classPosition = 0;
        for (const json& schoolClass : board.at("classes"))
            if (!db.Prepare("INSERT INTO class (id, board_id, name, position) VALUES (?, ?, ?, ?)")
                     .Bind(1, schoolClass.at("id").get<std::int64_t>())
                     .Bind(2, board.at("id").get<std::int64_t>())
                     .Bind(3, schoolClass.at("name").get<std::string>())
                     .Bind(4, ++classPosition)
                     .Run())
                return false;
    }
    return db.FollowIds("board") && db.FollowIds("class");
}

bool LoadCategories(DbConnection& db, const json& categories) {
    int position = 0;
    for (const json& name : categories)
        if (!db.Prepare("INSERT INTO category (name, position) VALUES (?, ?)")
                 .Bind(1, name.get<std::string>())
                 .Bind(2, ++position)
                 .Run())
            return false;
    return true;
}

std::optional<DemoData::Account> LoadAccount(DbConnection& db, const json& account,
                                             const PasswordHasher& hasher, std::int64_t now) {
    DemoData::Account demo{account.at("email").get<std::string>(), account.at("password").get<std::string>(),
                           account.at("type").get<std::string>()};
    const auto hash = hasher.Hash(demo.password);
    const bool teacher = demo.type == "teacher";
    auto insert = db.Prepare(
        "INSERT INTO account (email, password_hash, first_name, last_name, type, collaboration, "
        "school, city, grade_class_id, avatar, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, demo.email)
        .Bind(2, hash.value_or(""))
        .Bind(3, account.at("first_name").get<std::string>())
        .Bind(4, account.value("last_name", ""))
        .Bind(5, teacher ? 1 : 0)
        .Bind(6, account.value("collaboration", 1))
        .Bind(7, account.at("school").get<std::string>())
        .Bind(8, account.at("city").get<std::string>())
        .Bind(9, account.at("class").get<std::int64_t>())
        .Bind(10, account.value("avatar", ""))
        .Bind(11, now);
    if (!hash || !insert.Run())
        return std::nullopt;
    return demo;
}
} // namespace

std::optional<std::vector<DemoData::Account>> DemoData::Load(DbConnection& db,
                                                             const std::filesystem::path& demoDir,
                                                             const PasswordHasher& hasher, std::int64_t now,
                                                             std::string& error) {
    const json settings = ReadJson(demoDir / "settings.json", error);
    const json boards = ReadJson(demoDir / "boards.json", error);
    const json categories = ReadJson(demoDir / "categories.json", error);
    const json modules = ReadJson(demoDir / "modules.json", error);
    const json accounts = ReadJson(demoDir / "accounts.json", error);
    if (!error.empty())
        return std::nullopt;
    std::vector<Account> loaded;
    try {
        Transaction transaction(db);
        if (!transaction.Began() || !LoadSettings(db, settings) || !LoadBoards(db, boards) ||
            !LoadCategories(db, categories)) {
            error = "cannot store the demo settings, boards or categories";
            return std::nullopt;
        }
        for (const json& module : modules)
            if (!ModulePublisher::Insert(db, module, now, error)) {
                error = "demo module " + module.value("name", "?") + ": " + error;
                return std::nullopt;
            }
        for (const json& account : accounts) {
            auto demo = LoadAccount(db, account, hasher, now);
            if (!demo) {
                error = "cannot store a demo account";
                return std::nullopt;
            }
            loaded.push_back(*demo);
        }
        if (!transaction.Commit()) {
            error = "cannot store the demo data";
            return std::nullopt;
        }
    } catch (const json::exception& e) {
        error = std::string("demo data: ") + e.what();
        return std::nullopt;
    }
    return loaded;
}

bool DemoData::IsDemoDatabase(DbConnection& db) {
    auto query = db.Prepare("SELECT value FROM setting WHERE key = 'demo'");
    return query.Next() && query.Text(0) == "1";
}

/*
 * Keeps the console's admins and their sessions in the admin and admin_session tables. A sign-in
 * runs Verify and then StartSession, which hands out a token and stores only its hash. Each later
 * request gives the token to Session, which finds the row by that hash and moves its idle limit
 * forward. EndSession, or a password change through Put, deletes the row.
 */
#include "server/AdminAccounts.h"

#include "server/DbConnection.h"
#include "server/FormRules.h"
#include "server/PasswordHasher.h"
#include "server/SecretToken.h"
#include "server/WebPage.h"

#include <sodium.h>

#include <array>

bool AdminAccounts::Put(DbConnection& db, const PasswordHasher& hasher, const std::string& email,
                        const std::string& password, std::int64_t now, std::string& error) {
    if (!FormRules::IsEmail(email)) {
        error = "give the admin's e-mail address";
        return false;
    }
    if (auto problem = FormRules::PasswordProblem(password)) {
        error = *problem;
        return false;
    }
    const auto hash = hasher.Hash(password);
    // On a known address the conflict clause replaces just the hash, so the admin keeps its id and
    // created_at. If hashing gives nothing, the statement is not even prepared.
    if (!hash || !db.Prepare("INSERT INTO admin (email, password_hash, created_at) VALUES (?, ?, ?) "
                             "ON CONFLICT (email) DO UPDATE SET password_hash = excluded.password_hash")
                      .Bind(1, email)
                      .Bind(2, *hash)
                      .Bind(3, now)
                      .Run()) {
        error = "cannot store the admin";
        return false;
    }
    // A new password ends the sessions signed in with the old one.
    db.Prepare("DELETE FROM admin_session WHERE admin_id = (SELECT id FROM admin WHERE email = ?)")
        .Bind(1, email)
        .Run();
    return true;
}

std::optional<std::int64_t> AdminAccounts::Verify(DbConnection& db, const PasswordHasher& hasher,
                                                  const std::string& email, const std::string& password) {
    std::optional<std::int64_t> id;
    std::string hash;
    {
        // The inner block ends the query's life before the slow password check begins.
        auto query = db.Prepare("SELECT id, password_hash FROM admin WHERE email = ?");
        if (query.Bind(1, email).Next()) {
            id = query.Int(0);
            hash = query.Text(1);
        }
    }
    // Both refusals go through VerifyNothing, so they take hashing time too. An overlong password
    // is not compared with the stored hash.
    if (!id || password.size() > FormRules::kMaxPassword) {
        hasher.VerifyNothing(password);
        return std::nullopt;
    }
    return hasher.Verify(hash, password) ? id : std::nullopt;
}

std::optional<std::string> AdminAccounts::StartSession(DbConnection& db, std::int64_t adminId,
                                                       std::int64_t now) {
    const std::string token = SecretToken::New();
    const SecretToken::Hash hash = SecretToken::HashOf(token);
    if (!db.Prepare("INSERT INTO admin_session (hash, admin_id, last_used) VALUES (?, ?, ?)")
             .BindBlob(1, hash.data(), static_cast<int>(hash.size()))
             .Bind(2, adminId)
             .Bind(3, now)
             .Run())
        return std::nullopt;
    return token;
}

std::optional<std::int64_t> AdminAccounts::Session(DbConnection& db, std::string_view token,
                                                   std::int64_t now) {
    if (!SecretToken::WellFormed(token))
        return std::nullopt;
    const SecretToken::Hash hash = SecretToken::HashOf(token);
    std::optional<std::int64_t> adminId;
    {
        auto query = db.Prepare("SELECT admin_id, last_used FROM admin_session WHERE hash = ?");
        query.BindBlob(1, hash.data(), static_cast<int>(hash.size()));
        // The limit is 43200 seconds: a session last used at 1000 is accepted up to 44199 and
        // refused from 44200 on.
        if (!query.Next() || query.Int(1) + kIdleSeconds <= now)
            return std::nullopt;
        adminId = query.Int(0);
    }
    // The result is ignored: if the renewal fails, this request is still admitted and the earlier
    // limit stays in force.
    db.Prepare("UPDATE admin_session SET last_used = ? WHERE hash = ?")
        .Bind(1, now)
        .BindBlob(2, hash.data(), static_cast<int>(hash.size()))
        .Run();
    return adminId;
}

// A token without a row deletes nothing.
void AdminAccounts::EndSession(DbConnection& db, std::string_view token) {
    const SecretToken::Hash hash = SecretToken::HashOf(token);
    db.Prepare("DELETE FROM admin_session WHERE hash = ?")
        .BindBlob(1, hash.data(), static_cast<int>(hash.size()))
        .Run();
}

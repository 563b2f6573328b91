// arclass-server: the content server of the arclass application (docs/server-api.md).
#include "server/AccessLog.h"
#include "server/ContentServer.h"
#include "server/DemoData.h"
#include "server/ServerCommands.h"
#include "server/ServerOptions.h"
#include "server/SqliteConnection.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>

namespace {
// Returns the exit code for main to pass on: 1 for failures at run time, while a bad command line
// gives 2.
int Fail(const std::string& message) {
    std::fprintf(stderr, "arclass-server: %s\n", message.c_str());
    return 1;
}

// Demo mode starts from the demo files every time; it replaces only a database it made itself.
bool ClearDemoDatabase(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code fsError;
    if (!fs::exists(path, fsError))
        return true;
    {
        // The connection lives only in this block, so it is gone before the files are removed. A
        // file that cannot be opened counts as not a demo database and is left alone.
        auto existing = SqliteConnection::Open(path, error);
        if (!existing || !DemoData::IsDemoDatabase(*existing)) {
            error = path + " exists and is not a demo database; give --demo a new --db file";
            return false;
        }
    }
    // In WAL mode SQLite keeps "-wal" and "-shm" files beside the database. They belong to the old
    // content and must not be left for the new database to find.
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(path + suffix, fsError);
    return true;
}
} // namespace

// A command does its work and exits without starting a server. Otherwise the order matters: the
// old demo database goes before Create, the demo data is loaded before Bind, and Run then holds
// this thread until the server stops.
int main(int argc, char** argv) {
    std::string error;
    const auto options = ServerOptions::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "arclass-server: %s\n%s", error.c_str(), ServerOptions::Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(ServerOptions::Usage(), stdout);
        return 0;
    }
    if (!options->command.empty())
        return ServerCommands::Run(*options, std::time(nullptr), std::cin, error) ? 0 : Fail(error);

    if (options->demo && !ClearDemoDatabase(DbTarget::Of(options->config.dbPath).location, error))
        return Fail(error);
    ServerConfig config = options->config;
    if (options->demo) {
        // The demo accounts' addresses are made up: their mail stays in the outbox.
        config.mail.smtpUrl.clear();
    } else {
        config.mail.ReadCredentialsFromEnvironment();
        if (!options->smtpCredentialsFile.empty() &&
            !config.mail.ReadCredentialsFile(options->smtpCredentialsFile, error))
            return Fail(error);
    }

    // Signals are taken by one waiting thread, so that stopping runs outside a signal handler.
    sigset_t signals;
    // Threads inherit the signal mask of the one that starts them, so this comes before the server
    // is created. A thread with these signals unblocked could take one, and its default action
    // would end the process without Stop.
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    auto server = ContentServer::Create(config, error);
    if (!server)
        return Fail(error);
    if (options->demo) {
        auto connection = server->Db().Borrow();
        const auto accounts = connection ? DemoData::Load(**connection, options->demoDir, server->Hasher(),
                                                          std::time(nullptr), error)
                                         : std::nullopt;
        // An empty error means that no connection could be borrowed, so a general message stands
        // in.
        if (!accounts)
            return Fail(error.empty() ? "cannot load the demo data" : error);
        for (const auto& account : *accounts)
            std::printf("demo %s: %s  password: %s\n", account.type.c_str(), account.email.c_str(),
                        account.password.c_str());
    }
    const int port = server->Bind();
    if (port < 0)
        return Fail("cannot listen on " + options->config.bind + ":" + std::to_string(options->config.port));
    if (config.mail.smtpUrl.empty())
        std::printf("mail goes to the outbox folder %s\n", config.mail.outboxDir.c_str());
    std::printf("arclass-server listening on %s\n", server->PublicUrl().c_str());
    // Output to a pipe or file is buffered, and Run blocks next; without the flush a log would not
    // show the address until exit.
    std::fflush(stdout);

    // Stop is called from this thread because the main one is busy in Run. When Run ends by
    // itself, Stop comes after it has returned.
    std::thread stopper([&server, signals] {
        int received = 0;
        sigwait(&signals, &received);
        server->Stop();
    });
    const bool served = server->Run();
    // Run also ends without a signal (socket failure): wake the waiting thread.
    pthread_kill(stopper.native_handle(), SIGTERM);
    // The thread uses server by reference, so it has to finish before main returns; destroying a
    // std::thread that was not joined would also terminate the process.
    stopper.join();
    return served ? 0 : 1;
}

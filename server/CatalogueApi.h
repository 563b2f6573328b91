#pragma once

#include <httplib.h>

struct ServerContext;

// Version and links, boards, the catalogue, views, ratings and teachers' assignments.
class CatalogueApi {
  public:
    static void Register(httplib::Server& server, ServerContext& ctx);

    // The members of the version answer, each a stored setting of the same name.
    static const char* const kVersionMembers[13];
    // Catalogue entries per numbered "content" member, i.e. per row of the catalogue.
    static constexpr int kEntriesPerRow = 4;

  private:
    static void Version(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
    static void Boards(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
    static void Contents(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
    static void ContentView(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
    static void ViewDuration(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
    static void Rating(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
    static void AssignContents(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
};

#pragma once

#include <httplib.h>

struct ServerContext;

// AR challenges: the attempt check before a run and the scoring of a finished run.
class ChallengeApi {
  public:
    static void Register(httplib::Server& server, ServerContext& ctx);

  private:
    static void Status(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
    static void Submit(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
};

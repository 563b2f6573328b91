#pragma once

#include <httplib.h>

struct ServerContext;

// A module's material (assessment, videos, notes) and the grading of assessment answers.
class MaterialApi {
  public:
    static void Register(httplib::Server& server, ServerContext& ctx);

  private:
    static void Material(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
    static void SubmitAssessment(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
};

#pragma once

#include <httplib.h>

struct ServerContext;

// GET /healthz for load balancers and monitors: 200 while the database answers a trivial query through
// the pool, 503 otherwise. It needs no token and says nothing about accounts or content.
class HealthCheck {
  public:
    static void Register(httplib::Server& server, ServerContext& ctx);
};

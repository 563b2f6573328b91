#include "server/HealthCheck.h"

#include "server/Reply.h"
#include "server/ServerContext.h"

void HealthCheck::Register(httplib::Server& server, ServerContext& ctx) {
    server.Get("/healthz", [&ctx](const httplib::Request&, httplib::Response& res) {
        // A probe's answer must be fresh: a cached 200 would hide a database that went away.
        res.set_header("Cache-Control", "no-store");
        auto db = ctx.db.Borrow();
        if (!db)
            return Reply::Unavailable(res);
        // A table of the schema, so that an empty or foreign database does not pass as ours.
        auto probe = (*db)->Prepare("SELECT 1 FROM setting LIMIT 1");
        probe.Next();
        if (probe.Failed())
            return Reply::Unavailable(res);
        Reply::Json(res, Reply::Success("The database answers."));
    });
}

#pragma once

class DbConnection;

// The tables of the content server (docs/server-api.md describes them). Creating is idempotent.
class Schema {
  public:
    static bool Create(DbConnection& db);
};

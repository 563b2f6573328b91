#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Statement;

// One use of a prepared statement: parameters are bound by position (from 1), never spliced into the
// SQL text. The statement stays owned by its connection's cache; the query resets it when done.
class Query {
  public:
    explicit Query(Statement* statement);
    ~Query();
    Query(Query&& other) noexcept;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query& operator=(Query&&) = delete;

    Query& Bind(int index, std::int64_t value);
    Query& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Query& Bind(int index, double value);
    Query& Bind(int index, std::string_view text);
    Query& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    Query& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    Query& Bind(int index, std::optional<std::int64_t> value);
    Query& BindBlob(int index, const void* data, int size);
    Query& BindNull(int index);

    // Steps to the next row; false at the end or on failure (see Failed).
    bool Next();
    // Steps to the end; true when the statement completed.
    bool Run();
    bool Failed() const { return failed; }

    std::int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    std::string Blob(int column) const;
    bool IsNull(int column) const;

  private:
    Statement* statement;
    bool failed = false;
};

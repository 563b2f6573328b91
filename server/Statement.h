#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One prepared statement of a storage, cached by its connection; Query is its only user. Parameters
// are numbered from 1; columns from 0.
class Statement {
  public:
    enum class Step { Row, Done, Error };

    virtual ~Statement() = default;

    virtual bool BindInt(int index, std::int64_t value) = 0;
    virtual bool BindReal(int index, double value) = 0;
    virtual bool BindText(int index, std::string_view text) = 0;
    virtual bool BindBlob(int index, const void* data, int size) = 0;
    virtual bool BindNull(int index) = 0;

    // Runs the statement on the first call; the next row after that.
    virtual Step Next() = 0;

    virtual std::int64_t Int(int column) const = 0;
    virtual double Real(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual std::string Blob(int column) const = 0;
    virtual bool IsNull(int column) const = 0;

    // Ready for the next use: results dropped, parameters cleared.
    virtual void Reset() = 0;
};

/*
 * Runs one use of a prepared statement and remembers failure in a single flag. A null statement or
 * a refused bind sets the flag, and Next then returns false before touching the statement, so a
 * chain of binds ending in Run needs just one check. Column reads go straight to the statement and
 * need a Next that returned true first.
 */
#include "server/Query.h"

#include "server/Statement.h"

Query::Query(Statement* statement) : statement(statement) {
    failed = statement == nullptr;
}

Query::~Query() {
    if (statement)
        statement->Reset();
}

Query::Query(Query&& other) noexcept : statement(other.statement), failed(other.failed) {
    // The moved-from query must not reset the statement that the new one is still using.
    other.statement = nullptr;
}

Query& Query::Bind(int index, std::int64_t value) {
    if (statement && !statement->BindInt(index, value))
        failed = true;
    return *this;
}

Query& Query::Bind(int index, double value) {
    if (statement && !statement->BindReal(index, value))
        failed = true;
    return *this;
}

Query& Query::Bind(int index, std::string_view text) {
    if (statement && !statement->BindText(index, text))
        failed = true;
    return *this;
}

Query& Query::Bind(int index, std::optional<std::int64_t> value) {
    return value ? Bind(index, *value) : BindNull(index);
}

Query& Query::BindBlob(int index, const void* data, int size) {
    if (statement && !statement->BindBlob(index, data, size))
        failed = true;
    return *this;
}

Query& Query::BindNull(int index) {
    if (statement && !statement->BindNull(index))
        failed = true;
    return *this;
}

bool Query::Next() {
    if (failed)
        return false;
    switch (statement->Next()) {
    case Statement::Step::Row:
        return true;
    case Statement::Step::Done:
        // The end of the rows leaves failed unset, which is how callers tell it from an error.
        return false;
    case Statement::Step::Error:
        break;
    }
    failed = true;
    return false;
}

bool Query::Run() {
    while (Next()) {
    }
    return !failed;
}

std::int64_t Query::Int(int column) const {
    return statement->Int(column);
}

double Query::Real(int column) const {
    return statement->Real(column);
}

std::string Query::Text(int column) const {
    return statement->Text(column);
}

std::string Query::Blob(int column) const {
    return statement->Blob(column);
}

bool Query::IsNull(int column) const {
    return statement->IsNull(column);
}

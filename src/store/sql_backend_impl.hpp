#pragma once
// The two backends' side of sql_backend.hpp; only the backend files use it.

#include "store/sql_backend.hpp"

#include <string>

namespace sql::detail {

class StatementImpl {
public:
    virtual ~StatementImpl() = default;
    virtual void bind_int(int index, std::int64_t value) = 0;
    virtual void bind_double(int index, double value) = 0;
    virtual void bind_text(int index, const std::string& value, bool copy) = 0;
    virtual void bind_null(int index) = 0;
    virtual void stream_rows() {}
    virtual bool step() = 0;
    virtual int exec() = 0;
    virtual void reset() = 0;
    virtual void clear_bindings() = 0;

    virtual int column_count() const = 0;
    virtual int column_index(const char* name) const = 0;  // throws when unknown
    virtual std::string column_name(int index) const = 0;
    virtual bool is_null(int index) const = 0;
    virtual Type type_at(int index) const = 0;
    virtual std::int64_t int64_at(int index) const = 0;
    virtual double double_at(int index) const = 0;
    virtual std::string_view text_at(int index) const = 0;
    virtual const char* c_text_at(int index) const = 0;
};

class ConnectionImpl {
public:
    virtual ~ConnectionImpl() = default;
    virtual Backend backend() const = 0;
    virtual int exec(const std::string& sql) = 0;
    virtual std::unique_ptr<StatementImpl> prepare(const std::string& sql) = 0;
    virtual std::string password_verifier(const std::string& /*password*/) const {
        throw Exception("password verifiers are made on PostgreSQL only", false);
    }
};

// The column types of SQLite DDL as PostgreSQL's (sql_dialect.cpp).
std::string postgres_schema(const std::string& sqlite_ddl);
// `?` placeholders numbered as $1, $2, ... outside quotes and comments;
// `count` receives how many there were.
std::string number_placeholders(const std::string& sql, int& count);

}  // namespace sql::detail

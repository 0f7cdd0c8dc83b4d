#pragma once
// The base of the store's features (reports, corrections, the diary, ...):
// small objects taken from a Session, whose operations each obtain a
// connection through the session and let it go before they return.

#include "store/sql_backend.hpp"

namespace database {

class Session;

class Feature {
public:
    explicit Feature(const Session& session) : session_(&session) {}

protected:
    const Session& session() const { return *session_; }
    // A connection of the session's (see Session::connect).
    sql::Connection connect() const;

private:
    const Session* session_;
};

}  // namespace database

#pragma once
// Errors worded for a person: an unexpected failure reaches the user as a
// Persian sentence with its technical detail below it, never as bare SQL or
// English text. The windows put their own sentence first (ui/support/
// error_text.hpp); the tool and start-up print these as they are.

#include "store/error_records.hpp"

#include <exception>
#include <string>

namespace wording {

// The sentence of a failed connection's kind: a wrong password, a server out
// of reach, a database missing, an unreadable connection string, or in general.
std::string connection_sentence(sql::ConnectionFailure failure);

// The sentence of a database whose tables are missing or of another version,
// naming the command that upgrades them.
std::string schema_sentence(const database::SchemaMismatch& mismatch);

// The text that follows a window's own sentence ("❌ خطا در ذخیره: …"): a
// failed connection's sentence with libpq's text below it, a schema
// mismatch's or a failed catalogue row's sentence, or else the error's own
// text.
std::string error_detail(const std::exception& e);

// The whole text of an error shown without a sentence of the caller's: the
// sentence of its kind ("❌ خطا در پایگاه داده" for a database error), the
// detail on the next line. An error that speaks Persian already (the
// program's own refusals) keeps its words, marked with ❌.
std::string error_text(const std::exception& e);

// Whether a text holds Persian (Arabic-script) letters.
bool speaks_persian(const std::string& text);

}  // namespace wording

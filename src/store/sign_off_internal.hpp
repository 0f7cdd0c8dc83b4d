#pragma once
// What the sign-off's parts share inside the store: reading an item's steps,
// deriving where it stands from them, the locks its state puts on the
// records, and its canonical content.

#include "store/outcome_records.hpp"
#include "store/sign_off_records.hpp"
#include "store/signing.hpp"
#include "store/sql_backend.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace database::sign_off_internal {

// Every step of one item, oldest first (`void_` already set: a step of an
// edit before the current one is void).
std::vector<SignOffStep> read_steps(sql::Connection& db, SignedKind kind, std::string_view key);

// Where an item stands after `history` (oldest first): the current edit is 1
// plus the number of reopens; the state follows the steps of that edit.
// Marks the steps of earlier edits void. `exists` is whether the record is
// recorded at all.
SignOffStatus derive_status(SignedKind kind, std::string_view key, std::vector<SignOffStep> history,
                            bool exists);

// The status of an item as the database holds it now.
SignOffStatus read_status(sql::Connection& db, SignedKind kind, std::string_view key);

// Whether the step `action` by `party` is allowed in `status` (the item's
// kind decides whether the employer takes part). Reason::none when it is.
Reason step_refusal(const SignOffStatus& status, StepAction action, Party party);

// --- locks: whether a change of the record is refused because it is
// submitted, checked or approved (Reason::signed_record_locked) ---

// A daily report dated `date` (Gregorian) of `area`: its day is locked, or
// a locked minutes of that area covers the date (its end date is on or after
// it). An empty area asks for the day only.
bool report_locked(sql::Connection& db, std::string_view date, std::string_view area);
// The diary day of `date` (its rows and photos).
bool day_locked(sql::Connection& db, std::string_view date);
// The minutes header and coverage recorded under `number`.
bool minutes_locked(sql::Connection& db, std::string_view number);
// Any edit of the statement `number`.
bool statement_locked(sql::Connection& db, std::int64_t number);

// The item whose lock covers a daily report dated `date` of `area`: the day
// first, then a locked minutes of the area; nothing when none does.
std::optional<SignedItem> report_lock(sql::Connection& db, std::string_view date,
                                      std::string_view area);
// The refusal of a change that `item`'s lock covers
// (Reason::signed_record_locked; the kind code as `name`, the key as `detail`).
Notice locked_notice(const SignedItem& item);
// The lock checks above hold the steps as read until the transaction ends:
// on PostgreSQL a shared transaction lock that a step's writer takes
// exclusively through this, before reading the item's state and content, so
// that a step is never recorded while a change it would cover is on its
// way (nothing on SQLite, whose writers take turns anyway).
void lock_steps_for_writing(sql::Connection& db);

// The signature picture of an account (PNG bytes; empty when none).
std::string read_signature_image(sql::Connection& db, std::string_view username);

// The canonical content of the item as recorded now; nothing when the record
// does not exist. `item.edit` is taken as given (0: the current edit).
std::optional<signing::SignedContent> read_content(sql::Connection& db, const SignedItem& item);

}  // namespace database::sign_off_internal

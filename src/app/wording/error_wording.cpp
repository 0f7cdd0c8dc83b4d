/*
 * Turns exceptions into Persian text by their dynamic type. `error_text` gives a complete message
 * and leans on `error_detail` for the kinds that have a sentence of their own: failed connections,
 * schema mismatches and failed catalogue rows. What remains is told apart as a database error, a
 * text that is already Persian, or something unexpected, and the order of these tests decides the
 * wording.
 */
#include "app/wording/error_wording.hpp"

#include "store/outcome_records.hpp"

#include <QString>

namespace wording {

std::string connection_sentence(sql::ConnectionFailure failure) {
    switch (failure) {
        case sql::ConnectionFailure::unreadable_url:
            return "نشانی پایگاه داده (DATABASE_URL) خواندنی نیست";
        case sql::ConnectionFailure::wrong_password:
            return "رمز عبور پایگاه داده نادرست است";
        case sql::ConnectionFailure::database_missing:
            return "پایگاه داده پروژه روی سرور پیدا نشد";
        case sql::ConnectionFailure::server_unreachable:
            return "سرور پایگاه داده در دسترس نیست";
        // Both fall through to the general sentence; there is no default, so a compiler can warn
        // when a new kind is left out.
        case sql::ConnectionFailure::none:
        case sql::ConnectionFailure::other:
            break;
    }
    return "اتصال به پایگاه داده برقرار نشد";
}

namespace {

// Null for any error that is not a database exception, and also for a database exception raised
// for another cause than connecting, whose kind is `none`.
const sql::Exception* failed_connection(const std::exception& e) {
    const auto* failure = dynamic_cast<const sql::Exception*>(&e);
    return failure != nullptr && failure->connection_failure() != sql::ConnectionFailure::none
               ? failure
               : nullptr;
}

}  // namespace

// One character from U+0600 to U+06FF is enough, so a mostly English text quoting a Persian name
// counts as Persian too.
bool speaks_persian(const std::string& text) {
    for (const QChar c : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) {
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) {
            return true;
        }
    }
    return false;
}

std::string schema_sentence(const database::SchemaMismatch& m) {
    const std::string upgrade = "«daily-report-tool upgrade»";
    const std::string stored = std::to_string(m.stored_version());
    const std::string program = std::to_string(m.program_version());
    switch (m.kind()) {
        case database::SchemaMismatch::Kind::tables_missing:
            return "جدول‌های پایگاه داده این پروژه ساخته نشده‌اند؛ مالک پروژه باید فرمان " +
                   upgrade + " را اجرا کند.";
        case database::SchemaMismatch::Kind::newer_version:
            return "نسخه جدول‌های پایگاه داده (" + stored +
                   ") از نسخه این برنامه (" + program +
                   ") تازه‌تر است؛ برنامه را به‌روز کنید.";
        case database::SchemaMismatch::Kind::other_version:
            break;
    }
    return "نسخه جدول‌های پایگاه داده (" + stored +
           ") با نسخه این برنامه (" + program + ") یکی نیست؛ مالک پروژه باید فرمان " + upgrade +
           " را اجرا کند.";
}

std::string error_detail(const std::exception& e) {
    if (const auto* mismatch = dynamic_cast<const database::SchemaMismatch*>(&e)) {
        return schema_sentence(*mismatch);
    }
    if (const auto* failure = failed_connection(e)) {
        return connection_sentence(failure->connection_failure()) + "\n" + e.what();
    }
    // The row number and the cause come from the exception; the closing words tell the user that
    // the previous list still stands.
    if (const auto* failed = dynamic_cast<const database::ReplaceFailed*>(&e)) {
        return "خطا در سطر " + std::to_string(failed->row()) + ": " + failed->detail() +
               " - فهرست قبلی اقلام بدون تغییر ماند";
    }
    return e.what();
}

std::string error_text(const std::exception& e) {
    if (failed_connection(e) != nullptr || dynamic_cast<const database::ReplaceFailed*>(&e) ||
        dynamic_cast<const database::SchemaMismatch*>(&e)) {
        return "❌ " + error_detail(e);
    }
    const std::string detail = e.what();
    // Must come after the connection test, as a failed connection is an sql::Exception too, and
    // before the Persian test: a database message may quote Persian data and would otherwise lose
    // its heading.
    if (dynamic_cast<const sql::Exception*>(&e) != nullptr) {
        return "❌ خطا در پایگاه داده\n" + detail;
    }
    if (speaks_persian(detail)) {
        // `rfind` with position 0 only tests the start of the text, so a message that already
        // begins with ❌ is not marked twice.
        return detail.rfind("❌", 0) == 0 ? detail : "❌ " + detail;
    }
    return "❌ خطای پیش‌بینی‌نشده\n" + detail;
}

}  // namespace wording

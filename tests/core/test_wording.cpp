// The wording library: every reason the store answers with has its Persian
// sentence, and an unexpected error reaches a person as a Persian sentence
// with its detail, never as bare SQL or English text.

#include "app/wording/catalogue_wording.hpp"
#include "app/wording/error_wording.hpp"
#include "app/wording/outcome_wording.hpp"
#include "store/database.hpp"
#include "store/session.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using database::Notice;
using database::Reason;

// One notice serves whichever reason is asked for, because the fields a sentence may draw on are
// filled regardless of the reason. The expected texts in the table below depend on these values:
// 42, the disk error, the area name, and 2024-04-03, which is shown as 1403/01/15 in the Persian
// calendar.
Notice notice_of(Reason reason) {
    Notice n;
    n.reason = reason;
    n.id = 42;
    n.detail = "disk I/O error";
    database::PeriodLock closure;
    closure.area = "ناحیه ۱";
    closure.through_date = "2024-04-03";
    n.closure = closure;
    return n;
}

// Each reason, given everything a sentence may name: a Persian sentence of
// its own (no two reasons share one), naming the data it is about.
TEST(Wording, EveryReasonHasASentenceOfItsOwn) {
    // Keyed by sentence, with the first reason that gave it as the value, so a clash can name the
    // earlier reason as well as the current one.
    std::map<std::string, Reason> seen;
    const int last = static_cast<int>(database::LAST_REASON);
    // Walks the enum by number, so it counts on the reasons running without gaps from none to
    // LAST_REASON. A reason placed after LAST_REASON would not be visited. The walk starts one
    // past none, whose sentence is empty and is checked separately.
    for (int i = static_cast<int>(Reason::none) + 1; i <= last; ++i) {
        const Reason reason = static_cast<Reason>(i);
        const std::string text = wording::sentence(notice_of(reason));
        SCOPED_TRACE("reason " + std::to_string(i) + ": " + text);
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(wording::speaks_persian(text));
        // When the text is already in the map, emplace changes nothing: fresh is false and `at`
        // points to the earlier entry, whose reason goes into the failure message.
        const auto [at, fresh] = seen.emplace(text, reason);
        EXPECT_TRUE(fresh) << "shared with reason " << static_cast<int>(at->second);
    }
    EXPECT_EQ(wording::sentence(Reason::none), "");
    // LAST_REASON is the last: past it there is no sentence.
    EXPECT_EQ(wording::sentence(static_cast<Reason>(last + 1)), "");

    // The data each kind of sentence names.
    const struct {
        // Whole sentences are compared here, since the loop above would also accept one that left
        // out its id, area or date.
        Reason reason;
        std::string expected;
    } named[] = {
        {Reason::closed_period_question,
         "⚠️ دوره «ناحیه ۱» تا 1403/01/15 بسته شده است. باز هم ادامه داده شود؟"},
        {Reason::period_closed, "🔒 دوره «ناحیه ۱» تا 1403/01/15 بسته شد."},
        {Reason::report_not_found, "❌ گزارشی با شناسه 42 یافت نشد!"},
        {Reason::history_entry_not_found, "❌ ردیفی با شناسه 42 در تاریخچه یافت نشد!"},
        {Reason::photo_not_found, "❌ عکسی با شناسه 42 در این روز یافت نشد!"},
        {Reason::add_failed, "خطا: disk I/O error"},
    };
    for (const auto& c : named) {
        EXPECT_EQ(wording::sentence(notice_of(c.reason)), c.expected);
    }
    // The area is left unset, which closure_name words as all areas. 2024-03-20 is the first day
    // of 1403, so the date also checks the start of a Persian year.
    database::PeriodLock every_area;
    every_area.through_date = "2024-03-20";
    EXPECT_EQ(wording::closure_name(every_area), "«همه نواحی» تا 1403/01/01");
}

TEST(Wording, UnexpectedErrorsReadAsAPersianSentenceWithTheirDetail) {
    // The password is already masked in this message. The expected texts repeat it unchanged, so
    // the wording adds its sentence in front and leaves the driver's text alone.
    const std::string refused_url =
        "PostgreSQL connection to postgresql://ali:****@db/p failed: "
        "Connection refused";
    const struct {
        // Holding exception_ptr lets unrelated exception types share one table without being
        // sliced to a common base.
        std::exception_ptr error;
        std::string text;    // shown without a sentence of the caller's
        std::string detail;  // what follows a window's own sentence
    } cases[] = {
        {std::make_exception_ptr(sql::Exception("no such table: areas", false, "1")),
         "❌ خطا در پایگاه داده\nno such table: areas", "no such table: areas"},
        {std::make_exception_ptr(sql::Exception(refused_url, false, "08001",
                                                sql::ConnectionFailure::server_unreachable)),
         "❌ سرور پایگاه داده در دسترس نیست\n" + refused_url,
         "سرور پایگاه داده در دسترس نیست\n" + refused_url},
        {std::make_exception_ptr(
             sql::Exception("bad", false, "08001", sql::ConnectionFailure::unreadable_url)),
         "❌ نشانی پایگاه داده (DATABASE_URL) خواندنی نیست\nbad",
         "نشانی پایگاه داده (DATABASE_URL) خواندنی نیست\nbad"},
        {std::make_exception_ptr(database::ReplaceFailed(4, "injected failure")),
         "❌ خطا در سطر 4: injected failure - فهرست قبلی اقلام بدون تغییر ماند",
         "خطا در سطر 4: injected failure - فهرست قبلی اقلام بدون تغییر ماند"},
        {std::make_exception_ptr(
             database::SchemaMismatch(database::SchemaMismatch::Kind::other_version, 3, 4)),
         "❌ نسخه جدول‌های پایگاه داده (3) با نسخه این برنامه (4) یکی نیست؛ مالک پروژه باید "
         "فرمان «daily-report-tool upgrade» را اجرا کند.",
         "نسخه جدول‌های پایگاه داده (3) با نسخه این برنامه (4) یکی نیست؛ مالک پروژه باید "
         "فرمان «daily-report-tool upgrade» را اجرا کند."},
        {std::make_exception_ptr(std::runtime_error("disk full")),
         "❌ خطای پیش‌بینی‌نشده\ndisk full", "disk full"},
        // The program's own Persian sentences keep their words.
        {std::make_exception_ptr(
             std::runtime_error("❌ هیچ داده‌ای وجود ندارد!")),
         "❌ هیچ داده‌ای وجود ندارد!",
         "❌ هیچ داده‌ای وجود ندارد!"},
        {std::make_exception_ptr(std::runtime_error("فایل پیدا نشد")), "❌ فایل پیدا نشد",
         "فایل پیدا نشد"},
    };
    for (const auto& c : cases) {
        try {
            // Rethrowing restores the original type, so error_text and error_detail receive a
            // std::exception reference and still have the derived type to tell the cases apart.
            std::rethrow_exception(c.error);
        } catch (const std::exception& e) {
            SCOPED_TRACE(e.what());
            EXPECT_EQ(wording::error_text(e), c.text);
            // The detail drops a general heading but keeps a sentence that explains the cause.
            // "disk full" comes back bare, while an unreachable server keeps its Persian line
            // without the mark. A message that already begins with the mark comes back unchanged
            // from both functions, so the mark is not doubled.
            EXPECT_EQ(wording::error_detail(e), c.detail);
        }
    }

    // A real failure of the store, as it reaches a window or the tool.
    const database::Session session(test_support::memory_project());
    // Removing the table makes the next read fail inside the database itself, so the error takes
    // the same path as a real one instead of being built by hand.
    session.connect().exec("DROP TABLE areas");
    try {
        session.areas().get_all_areas();
        // Without this line the test would pass if the read threw nothing, as the checks stand
        // only in the handler.
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        const std::string text = wording::error_text(e);
        // rfind with position 0 matches only at the start, so this is a prefix test. What follows
        // the heading is the database's own message, of which only the table name is required.
        EXPECT_EQ(text.rfind("❌ خطا در پایگاه داده\n", 0), 0u) << text;
        EXPECT_NE(text.find("areas"), std::string::npos) << text;
    }
}

// The store itself prints nothing; what it has to say reaches the caller.
TEST(Wording, TheCatalogueReplacementPrintsOnlyThroughItsCaller) {
    const database::Session session(test_support::memory_project());
    std::vector<database::ProjectItem> items;
    for (int i = 1; i <= 120; ++i) {
        // Rows 40, 80 and 120 get the description d1 that row 1 already has, and the other rows
        // get one of their own. The "C" code differs on every row, so these three count as repeats
        // in spite of it.
        items.push_back({"M", "S1", "S2", i % 40 == 0 ? "d1" : "d" + std::to_string(i), "", "m",
                         "C" + std::to_string(i), std::nullopt});
    }
    std::vector<std::int64_t> repeated_rows;
    database::ReplaceControl control;
    // The callback captures repeated_rows by reference, so the vector has to outlive the
    // replacement. Rows are numbered from 1, as the expected 40, 80 and 120 show.
    control.repeated = [&](std::int64_t row, const database::ProjectItem& item) {
        EXPECT_EQ(item.description1, "d1");
        repeated_rows.push_back(row);
    };
    // Both captures have to begin before the replacement runs. Each GetCaptured call below ends
    // its capture and returns what was written meanwhile.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const database::ReplaceResult result = session.catalogue().add_or_update_items(items, control);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // 120 items less the 3 repeats leaves 117. Row 1 is among those added, since the first item
    // with a description is the one kept.
    EXPECT_EQ(result.added, 117);
    EXPECT_EQ(result.repeated, 3);
    EXPECT_EQ(repeated_rows, (std::vector<std::int64_t>{40, 80, 120}));
    // The summary is returned as text for the caller to print. Its error line shows the 3 repeated
    // rows.
    EXPECT_EQ(wording::replace_summary(result), std::string(60, '=') +
                                                    "\n📊 گزارش جایگزینی:\n  ✅ رکوردهای اضافه "
                                                    "شده: 117\n  ❌ خطاها: 3\n" +
                                                    std::string(60, '=') + "\n");
}

}  // namespace

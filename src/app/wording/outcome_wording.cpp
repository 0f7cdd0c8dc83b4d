/*
 * Maps each reason of a notice to its finished Persian sentence, filling in the closure, number,
 * date or figures that the reason calls for. Everything goes through the switch in `sentence`; the
 * small helpers before it word the parts that several reasons share or that need formatting. The
 * same notice field can mean different things under different reasons, so a case has to be read
 * together with the code that fills the notice.
 */
#include "app/wording/outcome_wording.hpp"

#include "calendar/date_utils.hpp"

#include <sstream>

namespace wording {

using database::Reason;

// A closure without an area covers the whole project and is named «همه نواحی», every area.
std::string closure_name(const database::PeriodLock& closure) {
    const std::string area = closure.area ? *closure.area : std::string("همه نواحی");
    return "«" + area + "» تا " + date_utils::to_jalali_display(closure.through_date);
}

namespace {

// "دوره «…» تا …", or the bare word when a notice came without its closure.
std::string period(const database::Notice& n) {
    return n.closure ? "دوره " + closure_name(*n.closure) : std::string("دوره");
}

// A figure as a person reads it: up to six decimals, no trailing zeros.
std::string figure(double value) {
    // Fixed notation with six decimals keeps large values out of exponent form: 1500000 would
    // otherwise print as 1.5e+06.
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(6);
    out << value;
    std::string text = out.str();
    // The decimal point stops this from eating zeros of the whole part: "12.500000" becomes
    // "12.5", and "100.000000" becomes "100.", which loses its point below. A value under half a
    // millionth ends as "0".
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// "❌ ناحیه «typed» همان «stored» است ..."
std::string lookalike(const char* what, const database::Notice& n) {
    // `what` is the Persian word for the kind of name, `n.name` the spelling just typed and
    // `n.stored_name` the one already on record. The sentence lists the differences that do not
    // make a new name: Arabic or Persian ye and kaf, digits, spaces and half-spaces.
    return "❌ " + std::string(what) + " «" + n.name + "» همان «" + n.stored_name +
           "» است که قبلاً ثبت شده (جدا فقط در ي/ی، ك/ک، رقم‌ها، فاصله یا نیم‌فاصله)؛ "
           "همان نام را به کار ببرید.";
}

}  // namespace

// The switch has no default, so a compiler can point out a reason that was added without a
// sentence; at run time such a reason gives an empty string, the same as `none`.
std::string sentence(const database::Notice& n) {
    // Used by the cases that look something up by number: a report, a history row or a photo,
    // depending on the reason.
    const std::string id = std::to_string(n.id);
    switch (n.reason) {
        case Reason::none:
            return {};
        case Reason::administrator_only:
            return "❌ این کار فقط برای مدیر سیستم مجاز است!";
        case Reason::may_not_change_reports:
            return "❌ شما اجازه تغییر گزارش‌ها را ندارید!";
        case Reason::only_own_reports:
            return "❌ فقط گزارش‌هایی را که خودتان ثبت کرده‌اید می‌توانید تغییر "
                   "دهید!";
        case Reason::may_not_change_diary:
            return "❌ شما اجازه تغییر دفتر روزانه کارگاه را ندارید!";
        case Reason::may_not_record_minutes:
            return "❌ سطح دسترسی مشاهده‌کننده فقط خواندن است؛ صورت جلسه ثبت نمی‌شود";

        // The one closed-period answer worded as a question, which the caller may put to the user
        // and then repeat the change with the reply. The closed-period cases that follow it are
        // plain refusals or news.
        case Reason::closed_period_question:
            return "⚠️ " + period(n) + " بسته شده است. باز هم ادامه داده شود؟";
        case Reason::closed_reports_stay:
            return "❌ " + period(n) +
                   " بسته شده است و گزارش‌های آن تغییر "
                   "نمی‌کند!";
        case Reason::closed_no_new_report:
            return "❌ " + period(n) +
                   " بسته شده است و گزارشی در آن ثبت نمی‌شود!";
        case Reason::closed_diary_stays:
            return "❌ " + period(n) +
                   " بسته شده است و دفتر روزانه آن تغییر "
                   "نمی‌کند!";
        // A warning sign does not by itself mean a question: this sentence and the one for a
        // report already restored carry it but ask nothing. Code that needs to know whether to ask
        // must look at the reason, not at the text.
        case Reason::period_already_closed:
            return "⚠️ " + period(n) + " قبلاً بسته شده است.";
        case Reason::period_closed:
            return "🔒 " + period(n) + " بسته شد.";
        case Reason::period_reopened:
            return "🔓 " + period(n) + " باز شد.";
        case Reason::closure_not_found:
            return "❌ چنین دوره بسته‌ای یافت نشد!";

        // Asks rather than refuses: a second report for the same date, area and work description
        // may be intended.
        case Reason::duplicate_question:
            return "⚠️ برای این تاریخ، ناحیه و شرح کار قبلاً گزارشی ثبت شده است. باز هم ثبت "
                   "شود؟";
        case Reason::report_saved:
            return "✅ گزارش با موفقیت ثبت شد!";
        case Reason::report_not_found:
            return "❌ گزارشی با شناسه " + id + " یافت نشد!";
        case Reason::report_edited:
            return "✅ گزارش با موفقیت ویرایش شد!";
        case Reason::report_deleted:
            return "🗑️ گزارش حذف شد.";
        case Reason::history_entry_not_found:
            return "❌ ردیفی با شناسه " + id + " در تاریخچه یافت نشد!";
        case Reason::only_deleted_restorable:
            return "❌ فقط گزارش حذف‌شده را می‌توان بازیابی "
                   "کرد!";
        case Reason::already_restored:
            return "⚠️ این گزارش قبلاً بازیابی شده است.";
        case Reason::report_restored:
            return "✅ گزارش بازیابی شد.";
        case Reason::report_changed_elsewhere:
            return "❌ این گزارش در رایانه دیگری تغییر کرده است؛ چیزی ذخیره نشد.";
        case Reason::report_unchanged:
            return "ℹ️ تغییری در گزارش نبود.";

        case Reason::fields_missing:
            return "❌ لطفاً تمام فیلدها را پر کنید!";
        case Reason::area_missing:
            return "❌ لطفاً ناحیه را انتخاب کنید!";
        case Reason::quantity_not_number:
            return "❌ مقدار باید یک عدد معتبر باشد!";
        // Zero is refused here, while a material row in the site diary accepts it; the two
        // sentences differ on purpose of the rule, so they cannot be merged.
        case Reason::quantity_not_positive:
            return "❌ مقدار باید بزرگ‌تر از صفر باشد!";
        case Reason::date_invalid:
            return "❌ تاریخ وارد شده معتبر نیست!";
        // The example in the sentence, ۱٬۲۵۰٫۵, is 1250.5: one separator before each group of
        // three digits, and a different sign for the decimals.
        case Reason::quantity_separators_misplaced:
            return "❌ جداکننده هزارگان باید هر سه رقم بیاید (مثل ۱٬۲۵۰٫۵)";
        // The bound of 1,000,000,000 is written out in the text and not taken from the notice. If
        // the check behind it changes, this sentence and the one for materials must change with
        // it.
        case Reason::quantity_above_bound:
            return "❌ مقدار نباید از ۱٬۰۰۰٬۰۰۰٬۰۰۰ بیشتر باشد!";

        // The same future date has two answers: this one ends the matter, the next lets the user
        // go on after confirming. Both show `n.date` in the Jalali calendar.
        case Reason::future_date_refused:
            return "❌ تاریخ " + date_utils::to_jalali_display(n.date) +
                   " بعد از امروز است؛ گزارش روزی که نیامده ثبت نمی‌شود!";
        case Reason::future_date_question:
            return "⚠️ تاریخ " + date_utils::to_jalali_display(n.date) +
                   " بعد از امروز است. باز هم ثبت شود؟";
        // Here `n.name` stands where the unit goes, after both figures, not for a typed name as in
        // the look-alike sentences. With a quantity of 1500, a usual value of 12.5 and the name
        // "m3", the text reads "1500 m3" and, in brackets, "12.5 m3". The factor of 100 is fixed
        // in the wording.
        case Reason::unusual_quantity_question:
            return "⚠️ مقدار " + figure(n.quantity) + " " + n.name +
                   " بیش از ۱۰۰ برابر مقدار معمول این شرح کار در هر گزارش (" + figure(n.usual) +
                   " " + n.name + ") است. درست است و ثبت شود؟";

        // The five look-alike reasons share one sentence and differ only in the noun passed in; a
        // new kind of name needs just its own case here.
        case Reason::area_reads_as_stored:
            return lookalike("ناحیه", n);
        case Reason::trade_reads_as_stored:
            return lookalike("تخصص", n);
        case Reason::company_reads_as_stored:
            return lookalike("پیمانکار", n);
        case Reason::equipment_reads_as_stored:
            return lookalike("ماشین‌آلات", n);
        case Reason::material_reads_as_stored:
            return lookalike("مصالح", n);

        case Reason::weather_not_listed:
            return "❌ وضعیت هوا باید از فهرست انتخاب شود!";
        // The limits, -60 to 60 degrees here and 0 to 24 hours below, are part of the wording, so
        // they have to be kept equal to those of the checks that give these reasons.
        case Reason::temperature_out_of_range:
            return "❌ دما باید عددی بین ۶۰- و ۶۰ باشد!";
        case Reason::temperature_min_above_max:
            return "❌ کمینه دما نباید از بیشینه آن بیشتر باشد!";
        case Reason::hours_out_of_range:
            return "❌ ساعت‌ها باید بین ۰ و ۲۴ باشند!";
        case Reason::manpower_names_missing:
            return "❌ تخصص و پیمانکار هر ردیف نیروی انسانی را پر کنید!";
        case Reason::headcount_negative:
            return "❌ تعداد نفرات نباید منفی باشد!";
        case Reason::equipment_name_missing:
            return "❌ نام ماشین‌آلات هر ردیف را پر کنید!";
        case Reason::units_negative:
            return "❌ تعداد دستگاه‌ها نباید منفی باشد!";
        case Reason::material_names_missing:
            return "❌ نام و واحد هر ردیف مصالح را پر کنید!";
        case Reason::material_quantity_above_bound:
            return "❌ مقدار مصالح نباید از ۱٬۰۰۰٬۰۰۰٬۰۰۰ بیشتر باشد!";
        case Reason::material_quantity_negative:
            return "❌ مقدار مصالح باید عددی بزرگ‌تر یا مساوی صفر "
                   "باشد!";
        case Reason::event_kind_not_listed:
            return "❌ نوع رویداد باید از فهرست انتخاب شود!";
        case Reason::event_text_missing:
            return "❌ شرح هر رویداد را پر کنید!";
        case Reason::photo_without_image:
            return "❌ عکس بدون تصویر ذخیره نمی‌شود!";
        case Reason::photo_not_found:
            return "❌ عکسی با شناسه " + id + " در این روز یافت نشد!";
        case Reason::diary_changed_elsewhere:
            return "❌ این روز در رایانه دیگری تغییر کرده است؛ چیزی ذخیره نشد.";
        // Not an error: nothing differed from what was stored, so it is marked as information,
        // like an unchanged report.
        case Reason::diary_unchanged:
            return "ℹ️ تغییری در دفتر روزانه این روز نبود.";
        case Reason::diary_saved:
            return "✅ دفتر روزانه کارگاه ذخیره شد.";
        case Reason::diary_not_recorded:
            return "❌ برای این روز دفتر روزانه‌ای ثبت نشده "
                   "است!";
        case Reason::diary_deleted:
            return "🗑️ دفتر روزانه این روز حذف شد.";
        case Reason::list_saved:
            return "✅ فهرست ذخیره شد.";

        case Reason::contract_date_invalid:
            return "❌ تاریخ قرارداد معتبر نیست!";
        case Reason::particulars_saved:
            return "✅ مشخصات پروژه ذخیره شد.";

        case Reason::terms_saved:
            return "✅ شرایط پیمان ثبت شد";
        // For the statement reasons `n.detail` carries the end date of the statement, shown in the
        // Jalali calendar, and `n.id` its number rather than a database id. `n.date` is not read
        // here, so a notice that fills only that field would show the wrong text.
        case Reason::statement_date_numbered:
            return "❌ صورت وضعیت تا تاریخ " + date_utils::to_jalali_display(n.detail) +
                   " با شماره " + std::to_string(n.id) + " ثبت شده است!";
        // Names the statement already recorded, number and date, because the new one has to end on
        // a later date than that.
        case Reason::statement_out_of_turn:
            return "❌ صورت وضعیت شماره " + std::to_string(n.id) + " تا تاریخ " +
                   date_utils::to_jalali_display(n.detail) +
                   " ثبت شده است؛ صورت وضعیت تازه تا تاریخی پس از آن بسته می‌شود!";
        case Reason::statement_number_taken:
            return "❌ شماره صورت وضعیت " + std::to_string(n.id) + " قبلاً ثبت شده است!";
        // Only the date is known in this case, as no statement was found that could give a number.
        case Reason::statement_not_recorded:
            return "❌ صورت وضعیتی تا تاریخ " + date_utils::to_jalali_display(n.detail) +
                   " ثبت نشده است که دوباره تهیه شود!";
        case Reason::wrong_password:
            return "❌ رمز عبور درست نیست؛ بدون رمز عبور خودتان امضا ثبت نمی‌شود!";
        case Reason::no_party:
            return "❌ برای این حساب طرف قرارداد (پیمانکار، مشاور یا کارفرما) تعیین نشده است!";
        // Two different refusals: here the step belongs to another party of the contract, while
        // the next says that the item's present state does not allow it, whoever asks.
        case Reason::step_not_yours:
            return "❌ این مرحله با طرف دیگری از قرارداد است!";
        case Reason::step_out_of_turn:
            return "❌ این مرحله در وضعیت کنونی این سند ممکن نیست!";
        case Reason::remark_required:
            return "❌ برای برگشت دادن یا بازگشایی، نوشتن علت لازم است!";
        // Holds until the item is reopened, so the way out named in the sentence is the reopen
        // step, not another attempt at saving.
        case Reason::signed_record_locked:
            return "🔒 این سند ارسال یا تأیید شده است و تا بازگشایی تغییر نمی‌کند!";
        case Reason::signed_item_not_found:
            return "❌ چنین سندی در پروژه ثبت نشده است!";
        case Reason::step_recorded:
            return "✅ مرحله ثبت شد";
        case Reason::party_set:
            return "✅ طرف قرارداد حساب ثبت شد";
        case Reason::signature_image_not_png:
            return "❌ تصویر امضا باید یک پرونده PNG باشد!";
        case Reason::signature_image_saved:
            return "✅ تصویر امضا ثبت شد";
        // From here to the end the sentences carry no leading mark, unlike most of those above; a
        // caller that wants ✅ or ❌ in front has to add it.
        case Reason::area_added:
            return "ناحیه با موفقیت اضافه شد";
        case Reason::area_exists:
            return "این ناحیه قبلاً در دیتابیس وجود دارد";
        case Reason::user_added:
            return "کاربر با موفقیت اضافه شد";
        case Reason::username_taken:
            return "این نام کاربری قبلاً ثبت شده است";
        // Here `n.detail` is free text shown as it came, not a date as in the statement cases.
        case Reason::add_failed:
            return "خطا: " + n.detail;
    }
    return {};
}

// Everything but the reason keeps its default value. A reason that names an id, a date or a figure
// would therefore print that default, so pass such reasons as a full notice; a closed-period
// reason only falls back to the bare word «دوره».
std::string sentence(Reason reason) {
    database::Notice notice;
    notice.reason = reason;
    return sentence(notice);
}

}  // namespace wording

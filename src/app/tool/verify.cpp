// verify FILE.pdf: who signed a PDF of a signed item, and whether its
// signatures, its pages and the record in the project still match. The PDF
// carries the signed content and the signatures with their public keys; the
// project (the folder the tool is pointed at) holds the keys, the recorded
// steps and the record as it is now.

#include "app/tool/tool_commands.hpp"

#include "app/wording/sign_off_wording.hpp"
#include "calendar/date_utils.hpp"
#include "documents/formats/pdf_sign_off_reader.hpp"
#include "store/sign_off.hpp"
#include "store/sign_off_payload.hpp"
#include "store/signing.hpp"

#include <algorithm>
#include <iostream>

namespace tool {

namespace {

using signing::CheckLine;
using signing::Finding;

void print_finding(const CheckLine& line) {
    std::cout << wording::finding_text(signing::finding_code(line.finding), line.username,
                                       line.line)
              << "\n";
}

int not_signed() {
    print_finding({Finding::not_signed, {}, {}});
    std::cout << std::flush;
    return 1;
}

}  // namespace

int run_verify(const Args& args) {
    args.check({}, 2, 2);
    const std::filesystem::path file = std::filesystem::absolute(args.words[1]);
    std::optional<documents::AttachedSignOff> attached;
    try {
        if (!std::filesystem::is_regular_file(file)) {
            throw std::runtime_error("no such file");
        }
        attached = documents::read_sign_off(file);
    } catch (const std::exception& e) {
        std::cerr << "daily-report-tool: ❌ فایل «" << file.string()
                  << "» به صورت PDF خوانده نشد: " << e.what() << std::endl;
        return 2;
    }
    const database::Session session = open_program_folder(args);
    if (!attached) {
        return not_signed();
    }
    const std::optional<signing::Payload> payload =
        signing::payload_from_json(attached->payload_json);
    if (!payload) {
        return not_signed();
    }

    signing::CheckResult result = session.sign_off().check(*payload);
    const bool pages_changed = attached->recorded_pages_digest != attached->pages_digest;
    if (pages_changed) {
        result.lines.push_back({Finding::pages_changed, {}, {}});
    }

    std::cout << wording::item_title(payload->item) << "\n";
    for (const signing::PayloadSignature& s : payload->signatures) {
        std::cout << "  " << wording::action_text(s.action) << ": " << s.full_name << " ("
                  << s.username << "), " << wording::party_name(s.party) << ", "
                  << date_utils::timestamp_to_jalali_display(s.at) << ", "
                  << signing::short_code(s.signature) << "\n";
    }
    // Whether the PDF was printed fully approved: the last approval is the
    // consultant's for a day, the employer's otherwise. A draft whose
    // signatures all hold still verifies; it is only said to be one.
    const database::Party last = payload->item.kind == database::SignedKind::site_day
                                     ? database::Party::consultant
                                     : database::Party::employer;
    const bool approved =
        std::any_of(payload->signatures.begin(), payload->signatures.end(),
                    [&](const signing::PayloadSignature& s) {
                        return s.action == database::StepAction::approve && s.party == last;
                    });
    std::cout
        << (approved
                ? "✅ این سند به تأیید همه طرف‌ها رسیده است.\n"
                : "ℹ️ این سند پیش‌نویس است: هنوز همه طرف‌ها آن را تأیید نکرده‌اند.\n");
    for (const CheckLine& line : result.lines) {
        print_finding(line);
    }
    std::cout << std::flush;
    // Valid means at least one signature, each valid and live, and nothing
    // else found (pages_changed, added above, is a finding like the others).
    return result.ok() ? 0 : 1;
}

}  // namespace tool

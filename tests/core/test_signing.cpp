// The signing core of the sign-off: sealed secret keys, signatures, the
// canonical digest, the payload a PDF carries and the check of a payload
// against the project; and the Persian words of the findings.

#include "app/wording/sign_off_wording.hpp"
#include "store/sign_off_payload.hpp"
#include "store/signing.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace signing {
// Where gtest finds them for comparing and printing findings.
bool operator==(const CheckLine& a, const CheckLine& b) {
    return a.finding == b.finding && a.username == b.username && a.line == b.line;
}
// Prints a finding as its code with the name and the line in brackets, e.g. "(ali|)" after the
// code when no line is concerned, so a failed comparison of two lists can be read.
void PrintTo(const CheckLine& line, std::ostream* out) {
    *out << finding_code(line.finding) << "(" << line.username << "|" << line.line << ")";
}
}  // namespace signing

namespace {

using database::Party;
using database::SignedItem;
using database::SignedKind;
using database::SignOffStep;
using database::StepAction;
using signing::CheckLine;
using signing::Finding;
using signing::Payload;

// Seals a fresh secret key under a password, then opens it with the right password, wrong ones and
// damaged seals. A refusal is an empty result, not an exception, so callers must test it before
// using the key.
TEST(Signing, SealedKeyOpensOnlyWithItsPasswordAndWhole) {
    const signing::KeyPair pair = signing::make_key_pair();
    ASSERT_EQ(pair.public_key.size(), 32u);
    ASSERT_EQ(pair.secret_key.size(), 64u);
    EXPECT_EQ(signing::public_key_of(pair.secret_key), pair.public_key);

    const std::string sealed = signing::seal_secret_key(pair.secret_key, "رمز درست");
    EXPECT_EQ(sealed.rfind("v1$argon2id13$", 0), 0u) << sealed;
    // The seal must not hold the secret key in plain hex anywhere.
    EXPECT_EQ(sealed.find(signing::to_hex(pair.secret_key)), std::string::npos);
    EXPECT_EQ(signing::open_secret_key(sealed, "رمز درست"), pair.secret_key);
    EXPECT_FALSE(signing::open_secret_key(sealed, "رمز غلط"));
    EXPECT_FALSE(signing::open_secret_key(sealed, ""));

    // Damaged seals: a flipped digit of the box, a cut, a field short, limits
    // out of range, another algorithm, nothing at all.
    std::string flipped = sealed;
    // Picks a digit other than the one there, and still a hex digit, so the seal keeps its length
    // and form and only its content is wrong.
    flipped.back() = flipped.back() == '0' ? '1' : '0';
    // Index 2 holds the first '$', so the search from 3 finds the one after the algorithm, at 13,
    // and `limits` is 14, where the first of the two limits starts.
    const size_t limits = sealed.find('$', 3) + 1;
    // Skips both limits: the inner search finds the '$' between them, the outer one the '$' after
    // the second. `rest` keeps that leading '$', so it can follow new limits directly; the damaged
    // seal that brings its own '$' takes `rest.substr(1)`.
    const std::string rest = sealed.substr(sealed.find('$', sealed.find('$', limits) + 1));
    for (const std::string& damaged :
         {flipped, sealed.substr(0, sealed.size() - 2), sealed.substr(0, sealed.rfind('$')),
          "v1$argon2id13$2$99999999999999$" + rest.substr(1), "v1$argon2id13$0$67108864" + rest,
          "v1$argon2i13$2$67108864" + rest, "v2" + sealed.substr(2), std::string("v1$$$$$$"),
          std::string()}) {
        EXPECT_FALSE(signing::open_secret_key(damaged, "رمز درست")) << damaged;
    }
    // The limits read from the seal open it, not fixed ones.
    EXPECT_EQ(signing::open_secret_key("v1$argon2id13$2$67108864" + rest, "رمز درست"),
              pair.secret_key);

    // A fresh salt and nonce each time.
    EXPECT_NE(signing::seal_secret_key(pair.secret_key, "رمز درست"), sealed);
}

// A signature holds for exactly one message and one key, and input of the wrong size is answered
// with false, as any other mismatch is.
TEST(Signing, VerifyFailsForAnotherMessageSignatureOrKey) {
    const signing::KeyPair pair = signing::make_key_pair();
    const signing::KeyPair other = signing::make_key_pair();
    const std::string signature = signing::sign("پیام", pair.secret_key);
    ASSERT_EQ(signature.size(), 64u);
    EXPECT_TRUE(signing::verify("پیام", signature, pair.public_key));
    EXPECT_FALSE(signing::verify("پیام ", signature, pair.public_key));
    std::string changed = signature;
    // Flips the lowest bit of one byte, which always changes it and leaves the length at 64, so
    // the refusal comes from the signature's value and not from its size.
    changed[10] = static_cast<char>(changed[10] ^ 1);
    EXPECT_FALSE(signing::verify("پیام", changed, pair.public_key));
    EXPECT_FALSE(signing::verify("پیام", signature, other.public_key));
    // One byte short, 63 instead of 64.
    EXPECT_FALSE(signing::verify("پیام", signature.substr(1), pair.public_key));
    EXPECT_FALSE(signing::verify("پیام", signature, ""));
}

TEST(Signing, HexIsStrict) {
    // The length 3 is given because the bytes start with a zero, at which a string made from the
    // bare literal would end.
    EXPECT_EQ(signing::to_hex(std::string("\x00\xff\x10", 3)), "00ff10");
    EXPECT_EQ(signing::from_hex("00ff10"), std::string("\x00\xff\x10", 3));
    // Capitals are read too, though to_hex writes small letters.
    EXPECT_EQ(signing::from_hex("00FF10"), std::string("\x00\xff\x10", 3));
    // Empty text is valid and gives an empty string, which is not the same as the empty result of
    // a refusal.
    EXPECT_EQ(signing::from_hex(""), std::string());
    for (const char* bad : {"0", "0g", "00 ff", "00:ff", "abc", "zz"}) {
        EXPECT_FALSE(signing::from_hex(bad)) << bad;
    }
}

// The content most tests here start from: edit 1 of a day with two lines. The check cases change
// the second line, so its text is repeated in what they expect.
signing::SignedContent day_content() {
    return {{SignedKind::site_day, "2027-01-02", 1},
            {"site-day|2027-01-02", "report|A|B|||desc|2.5|m3"}};
}

TEST(Signing, DigestIsOfTheCanonicalTextAndFollowsEveryChange) {
    const signing::SignedContent content = day_content();
    // kind|key|edit, then each line after a newline: a fixed form that old
    // PDFs keep checking against.
    EXPECT_EQ(signing::content_digest(content),
              "5e797f4ef05e18d7e3a8dba00518a0462d7900a219490fbbc20d9a524bf312a0");

    // The same lines in another order give another digest, so whoever builds the content must keep
    // a stable order of lines.
    signing::SignedContent reordered = content;
    std::swap(reordered.lines[0], reordered.lines[1]);
    signing::SignedContent next_edit = content;
    next_edit.item.edit = 2;
    signing::SignedContent edited = content;
    // The digest is of the text, so the smallest change in a printed figure counts.
    edited.lines[1] = "report|A|B|||desc|2.50001|m3";
    for (const auto& other : {reordered, next_edit, edited}) {
        EXPECT_NE(signing::content_digest(other), signing::content_digest(content));
    }
}

// The recorded step that matches a payload signature. It leaves the id and the void mark at their
// defaults. signed_day calls it before the signature exists, to get the message to sign, and fills
// the signature in afterwards.
SignOffStep step_of(const Payload& payload, const signing::PayloadSignature& s) {
    SignOffStep step;
    step.item = payload.item;
    step.action = s.action;
    step.username = s.username;
    step.full_name = s.full_name;
    step.party = s.party;
    step.at = s.at;
    step.digest = s.digest;
    step.signature = s.signature;
    return step;
}

// Pins the exact message that is signed: one field a line, in this order. Changing a field or the
// order would make signatures already given fail to verify. The full name and the signature are
// unset here and leave no line.
TEST(Signing, StepMessageAndShortCode) {
    SignOffStep step;
    step.item = {SignedKind::minutes, "001", 2};
    step.action = StepAction::approve;
    step.username = "reza";
    step.party = Party::consultant;
    step.at = "2027-01-02 14:30:00";
    step.digest = "ab12";
    EXPECT_EQ(signing::step_message(step),
              "DRSO1\nminutes\n001\n2\nab12\napprove\nreza\nconsultant\n2027-01-02 14:30:00");

    EXPECT_EQ(signing::short_code(std::string(128, '0')), "F5A5-FD42");
    // The key is new on each run, so only the form of the code can be checked here.
    EXPECT_TRUE(std::regex_match(signing::short_code(signing::to_hex(
                                     signing::sign("x", signing::make_key_pair().secret_key))),
                                 std::regex("[0-9A-F]{4}-[0-9A-F]{4}")));
    EXPECT_EQ(signing::short_code("not hex"), "");
}

// A signed diary day: its content, one signature per signer, the project's
// keys and recorded steps.
struct Signed {
    Payload payload;
    std::vector<database::PublicKeyRow> keys;
    // In the order of the payload's signatures, so one index means the same signer in both, and in
    // `keys`.
    std::vector<SignOffStep> recorded;
    // What the project holds now; equal to the payload's content until a test changes it.
    signing::SignedContent current;
};

// Builds a payload and project records that agree, with a new key pair for each signer. The
// contractor submits and the other parties approve.
Signed signed_day(const std::vector<std::pair<std::string, Party>>& signers) {
    Signed s;
    s.current = day_content();
    s.payload.item = s.current.item;
    s.payload.lines = s.current.lines;
    s.payload.digest = signing::content_digest(s.current);
    std::int64_t id = 0;
    for (const auto& [username, party] : signers) {
        const signing::KeyPair pair = signing::make_key_pair();
        signing::PayloadSignature signature;
        signature.action = party == Party::contractor ? StepAction::submit : StepAction::approve;
        signature.username = username;
        signature.full_name = username + " کامل";
        signature.party = party;
        // The id is the last digit of the minute: the first signer gets 14:30, the second 14:31.
        // More than ten signers would break the form of the time.
        signature.at = "2027-01-02 14:3" + std::to_string(id) + ":00";
        signature.digest = s.payload.digest;
        signature.public_key = signing::to_hex(pair.public_key);
        // Taken only once the fields above are set, since the message to sign is made from this
        // step.
        SignOffStep step = step_of(s.payload, signature);
        signature.signature =
            signing::to_hex(signing::sign(signing::step_message(step), pair.secret_key));
        step.signature = signature.signature;
        step.id = ++id;
        s.payload.signatures.push_back(signature);
        s.recorded.push_back(step);
        s.keys.push_back({id, username, signature.public_key, "2027-01-01 09:00:00", ""});
    }
    return s;
}

TEST(Signing, PayloadJsonRoundTripsAndRefusesWhatIsNotOurs) {
    Signed s = signed_day({{"ali", Party::contractor}, {"reza", Party::consultant}});
    // Persian, quotes and a backslash try the escaping. The digest was made before this line was
    // added and no longer fits, yet the payload is still read: comparing digest and content is
    // left to the check.
    s.payload.lines.push_back("event|بارندگی «شدید»|\"quoted\"\\");
    const std::string json = signing::to_json(s.payload);
    const auto back = signing::payload_from_json(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->item, s.payload.item);
    EXPECT_EQ(back->digest, s.payload.digest);
    EXPECT_EQ(back->lines, s.payload.lines);
    ASSERT_EQ(back->signatures.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& a = back->signatures[i];
        const auto& b = s.payload.signatures[i];
        EXPECT_EQ(std::tie(a.action, a.username, a.full_name, a.party, a.at, a.digest, a.public_key,
                           a.signature),
                  std::tie(b.action, b.username, b.full_name, b.party, b.at, b.digest, b.public_key,
                           b.signature));
    }

    // Replaces the first match only. A pattern that is not found must fail here: the empty string
    // returned is refused by the reader as well, so the case would otherwise pass without testing
    // anything.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = json;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
    };
    // Not JSON or not an object, a wrong format name, an edit that is text, a fraction or zero,
    // unknown words for kind, party and action, list entries of the wrong type, and a missing
    // field.
    for (const std::string& bad :
         {std::string(), std::string("not json"), std::string("[]"), std::string("{}"),
          std::string("\xff\xfe"), replaced("daily-report-sign-off", "other"),
          replaced("\"edit\": 1", "\"edit\": \"1\""), replaced("\"edit\": 1", "\"edit\": 1.5"),
          replaced("\"edit\": 1", "\"edit\": 0"), replaced("\"site-day\"", "\"day\""),
          replaced("\"consultant\"", "\"supervisor\""), replaced("\"approve\"", "\"sign\""),
          replaced("\"lines\": [", "\"lines\": [7,"),
          replaced("\"signatures\": [", "\"signatures\": [\"x\","),
          replaced("\"full_name\"", "\"name\"")}) {
        EXPECT_FALSE(signing::payload_from_json(bad)) << bad;
    }
    // Each cut is shorter than the whole text, starting from nothing, so a truncated attachment is
    // never taken for a shorter payload.
    for (size_t cut = 0; cut < json.size(); cut += 7) {
        EXPECT_FALSE(signing::payload_from_json(json.substr(0, cut))) << cut;
    }
}

TEST(Signing, QrTextHoldsThreeSignaturesCompactly) {
    const Signed s = signed_day({{"contractor.user", Party::contractor},
                                 {"consultant.user", Party::consultant},
                                 {"employer.user", Party::employer}});
    const std::string qr = signing::qr_text(s.payload);
    EXPECT_EQ(qr.rfind("DRSO1|site-day|2027-01-02|1|" + s.payload.digest + "|contractor.user|", 0),
              0u)
        << qr;
    for (const auto& signature : s.payload.signatures) {
        EXPECT_NE(qr.find(signature.signature), std::string::npos);
    }
    // The digest and three signatures take 64 + 3 * 128 = 448 characters, which leaves at most 451
    // for the names, parties, times and the rest.
    EXPECT_LT(qr.size(), 900u) << qr.size();
}

std::vector<CheckLine> findings(const signing::CheckResult& result) { return result.lines; }

TEST(Signing, CheckFindsEachKindOfDifference) {
    struct Case {
        const char* name;
        // A plain function pointer, so the changes below cannot capture anything and work only on
        // the Signed they are given.
        void (*change)(Signed&);
        std::vector<CheckLine> expected;
        // False passes no current content to the check, as when the project no longer has the
        // record.
        bool current = true;
    };
    // The expected findings are compared in order: signatures first, then the record, then removed
    // lines before added ones. Removed means only in the payload, added only in the project.
    const std::vector<Case> cases = {
        {"valid", [](Signed&) {}, {{Finding::signature_valid, "ali", ""}}},
        {"signature edited",
         [](Signed& s) {
             std::string& hex = s.payload.signatures[0].signature;
             // The recorded step keeps the original signature, so the edited one is both invalid
             // and not recorded. In the next case only the time changes, the signature is still
             // found among the steps, and it is just invalid.
             hex[0] = hex[0] == 'a' ? 'b' : 'a';
         },
         {{Finding::signature_invalid, "ali", ""}, {Finding::signature_not_recorded, "ali", ""}}},
        {"signer's time edited",
         [](Signed& s) { s.payload.signatures[0].at[0] = '1'; },
         {{Finding::signature_invalid, "ali", ""}}},
        {"payload line edited",
         [](Signed& s) { s.payload.lines[1] = "report|A|B|||desc|25|m3"; },
         {{Finding::signature_valid, "ali", ""},
          {Finding::record_changed, "", ""},
          {Finding::line_removed, "", "report|A|B|||desc|25|m3"},
          {Finding::line_added, "", "report|A|B|||desc|2.5|m3"}}},
        {"unknown key",
         [](Signed& s) {
             // The payload still carries the key that verifies its signature, but a key the
             // project does not know for that user proves nothing.
             s.keys[0].public_key = signing::to_hex(signing::make_key_pair().public_key);
         },
         {{Finding::key_unknown, "ali", ""}}},
        {"key of another account",
         [](Signed& s) { s.keys[0].username = "reza"; },
         {{Finding::key_unknown, "ali", ""}}},
        {"retired key still checks",
         [](Signed& s) { s.keys[0].retired_at = "2027-01-03 10:00:00"; },
         {{Finding::signature_valid, "ali", ""}}},
        {"not recorded",
         [](Signed& s) { s.recorded.clear(); },
         {{Finding::signature_not_recorded, "ali", ""}}},
        {"void after reopen",
         [](Signed& s) { s.recorded[0].void_ = true; },
         {{Finding::signature_void, "ali", ""}}},
        {"record changed",
         [](Signed& s) {
             // A changed line is not paired with its old form: 2.5 made 3 shows as one line
             // removed and one added. The unchanged first line is not reported.
             s.current.lines = {"site-day|2027-01-02", "report|A|B|||desc|3|m3",
                                "report|A|C|||new|1|m2"};
         },
         {{Finding::signature_valid, "ali", ""},
          {Finding::record_changed, "", ""},
          {Finding::line_removed, "", "report|A|B|||desc|2.5|m3"},
          {Finding::line_added, "", "report|A|B|||desc|3|m3"},
          {Finding::line_added, "", "report|A|C|||new|1|m2"}}},
        {"a repeated line removed",
         [](Signed& s) {
             // The payload now has this line twice and the project once, and one removal is
             // expected: copies are counted, which a comparison of sets would miss.
             s.payload.lines.push_back(s.payload.lines[1]);
             s.payload.digest = signing::content_digest({s.payload.item, s.payload.lines});
             // The signature was given for the former digest; without it only the findings about
             // the record remain.
             s.payload.signatures.clear();
         },
         {{Finding::record_changed, "", ""},
          {Finding::line_removed, "", "report|A|B|||desc|2.5|m3"}}},
        {"next edit",
         [](Signed& s) { s.current.item.edit = 2; },
         {{Finding::signature_valid, "ali", ""}, {Finding::record_changed, "", ""}}},
        {"record missing",
         [](Signed&) {},
         {{Finding::signature_valid, "ali", ""}, {Finding::record_missing, "", ""}},
         false},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so no change reaches the next one.
        Signed s = signed_day({{"ali", Party::contractor}});
        c.change(s);
        const auto result = signing::check(
            s.payload, s.keys, s.recorded,
            c.current ? std::optional<signing::SignedContent>(s.current) : std::nullopt);
        EXPECT_EQ(findings(result), c.expected) << c.name;
        // A retired key does not spoil the result, since the signature was made with a key of that
        // account; each other finding in these cases does.
        EXPECT_EQ(result.ok(), std::string(c.name) == "valid" ||
                                   std::string(c.name) == "retired key still checks")
            << c.name;
    }
}

TEST(Signing, CheckOfTwoSignersNamesEach) {
    Signed s = signed_day({{"ali", Party::contractor}, {"reza", Party::consultant}});
    // Index 1 is reza, the second signer. One void step fails the whole check although ali's
    // signature is valid.
    s.recorded[1].void_ = true;
    const auto result = signing::check(s.payload, s.keys, s.recorded, s.current);
    EXPECT_EQ(findings(result), (std::vector<CheckLine>{{Finding::signature_valid, "ali", ""},
                                                        {Finding::signature_void, "reza", ""}}));
    EXPECT_FALSE(result.ok());

    // A payload without signatures proves nothing.
    s.payload.signatures.clear();
    EXPECT_FALSE(signing::check(s.payload, s.keys, s.recorded, s.current).ok());
}

TEST(SignOffWording, ItemsAndFindingsInPersian) {
    // The day is shown in the Persian calendar and digits, while the numbers of minutes and
    // statements stay as stored. The edit is named only in the title with edit 2, not in those
    // with edit 1.
    EXPECT_EQ(wording::item_title({SignedKind::site_day, "2027-01-02", 1}),
              "گزارش روزانه کارگاه ۱۴۰۵/۱۰/۱۲");
    EXPECT_EQ(wording::item_title({SignedKind::minutes, "001", 1}), "صورتجلسه شماره 001");
    EXPECT_EQ(wording::item_title({SignedKind::statement, "3", 2}),
              "صورت وضعیت شماره 3 (ویرایش 2)");
    EXPECT_EQ(wording::block_title(Party::consultant), "ناظر مقیم");
    EXPECT_EQ(wording::party_name(Party::none), "—");

    // Every finding has its sentence, naming the signer or the line it is about.
    for (Finding finding :
         {Finding::signature_valid, Finding::signature_invalid, Finding::key_unknown,
          Finding::signature_not_recorded, Finding::signature_void, Finding::record_missing,
          Finding::record_changed, Finding::line_removed, Finding::line_added,
          Finding::pages_changed, Finding::not_signed}) {
        const std::string code(signing::finding_code(finding));
        // Both the name and the line are passed for every finding, so the checks below also catch
        // a sentence that names something it is not about.
        const std::string text = wording::finding_text(code, "ali", "report|A|x");
        EXPECT_EQ(text.find("❓"), std::string::npos) << code;
        // key_unknown is added by hand because it concerns a signer too, but its name lacks the
        // word searched for.
        const bool about_signer =
            code.find("signature") != std::string::npos || finding == Finding::key_unknown;
        const bool about_line = finding == Finding::line_removed || finding == Finding::line_added;
        EXPECT_EQ(text.find("«ali»") != std::string::npos, about_signer) << code;
        EXPECT_EQ(text.find("«report|A|x»") != std::string::npos, about_line) << code;
    }
}

}  // namespace

// The server's side of the sign-off (see postgres_sign_off_rules.hpp). The
// store checks every rule itself first, in Persian; these are the wall
// behind it, for any client that connects with libpq.
//
// The server's superuser alone writes steps unchecked (nothing holds it).
//
// SQLSTATEs: 42501 for a step that is not the login's own to take (another
// username, another party, another's key, a viewer's submission, a step of
// another party's turn), 55000 for a step out of turn or of a past edit,
// 23514 for a step missing its remark, signature or a current time, 23503
// for a submission of an item that is not recorded, and DR001 for a change
// of what a submitted, checked or approved item covers.

#include "store/postgres_sign_off_rules.hpp"

namespace database::postgres_sign_off_rules {

namespace {

// Holds two SQL scripts as text: one makes the party roles, functions and triggers of the
// sign-off, the other its grants and row policies. Nothing runs here; the two accessors hand the
// text to a caller, which must replace the @...@ marks before a server can parse it. Once
// installed, a new step passes through dr_sign_off_step, while a change of a report, minutes or
// statement passes through a dr_signed trigger. Both sides read the item's last row in
// sign_off_steps and meet on one advisory lock, taken exclusively for a step and shared for a
// content change.
constexpr const char* RULES = R"SQL(
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = @contractor_name@) THEN
        CREATE ROLE @contractor@ NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = @consultant_name@) THEN
        CREATE ROLE @consultant@ NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = @employer_name@) THEN
        CREATE ROLE @employer@ NOLOGIN;
    END IF;
END $$;

CREATE OR REPLACE FUNCTION dr_party_role(party text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE party WHEN 'contractor' THEN @contractor_name@
                      WHEN 'consultant' THEN @consultant_name@
                      WHEN 'employer' THEN @employer_name@ END $$;

-- The party whose group a login belongs to; none unless exactly one.
CREATE OR REPLACE FUNCTION dr_login_party(account text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN COUNT(*) = 1 THEN MIN(CASE g.rolname
               WHEN @contractor_name@ THEN 'contractor'
               WHEN @consultant_name@ THEN 'consultant'
               ELSE 'employer' END) END
    FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid
    JOIN pg_roles r ON r.oid = m.member
    WHERE r.rolname = account
    AND g.rolname IN (@contractor_name@, @consultant_name@, @employer_name@) $$;

-- An account's party: the table that every desktop reads, and the login's
-- membership of one party group that the steps' wall reads. NULL or ''
-- takes the party away.
CREATE OR REPLACE FUNCTION dr_set_party(account_id bigint, party text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
#variable_conflict use_column
DECLARE
    chosen text := NULLIF(dr_set_party.party, '');
    account text;
    group_role text;
BEGIN
    PERFORM dr_refuse_unless_manager();
    IF chosen IS NOT NULL AND dr_party_role(chosen) IS NULL THEN
        RAISE EXCEPTION 'no party %', chosen USING ERRCODE = '22023';
    END IF;
    SELECT u.username INTO account FROM users u WHERE u.id = account_id;
    IF account IS NULL THEN
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = account) THEN
        IF NOT dr_only_ours(account) THEN
            RAISE EXCEPTION 'the role % is not this project''s alone', account
                USING ERRCODE = '42501';
        END IF;
        FOR group_role IN
            SELECT g.rolname FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid
            JOIN pg_roles r ON r.oid = m.member
            WHERE r.rolname = account
            AND g.rolname IN (@contractor_name@, @consultant_name@, @employer_name@)
        LOOP
            EXECUTE format('REVOKE %I FROM %I', group_role, account);
        END LOOP;
        IF chosen IS NOT NULL THEN
            EXECUTE format('GRANT %I TO %I', dr_party_role(chosen), account);
        END IF;
    END IF;
    IF chosen IS NULL THEN
        DELETE FROM account_parties a WHERE a.username = account;
    ELSE
        INSERT INTO account_parties (username, party) VALUES (account, chosen)
        ON CONFLICT (username) DO UPDATE SET party = EXCLUDED.party;
    END IF;
END $$;

-- Where an item stands, read as the store reads it: the state follows from
-- its last step, the edit is one more than its reopens.
CREATE OR REPLACE FUNCTION dr_sign_state(of_kind text, of_key text) RETURNS text
LANGUAGE sql STABLE SET search_path = @schema@, pg_temp AS $$
    SELECT COALESCE((SELECT CASE s.action
                WHEN 'submit' THEN 'submitted'
                WHEN 'approve' THEN CASE WHEN s.kind = 'site-day' OR s.party = 'employer'
                                         THEN 'approved' ELSE 'checked' END
                WHEN 'return' THEN 'returned'
                ELSE 'draft' END
            FROM sign_off_steps s WHERE s.kind = of_kind AND s.item_key = of_key
            ORDER BY s.id DESC LIMIT 1), 'draft') $$;

CREATE OR REPLACE FUNCTION dr_sign_edit(of_kind text, of_key text) RETURNS bigint
LANGUAGE sql STABLE SET search_path = @schema@, pg_temp AS $$
    SELECT 1 + COUNT(*) FROM sign_off_steps s
    WHERE s.kind = of_kind AND s.item_key = of_key AND s.action = 'reopen' $$;

-- A step is written alone: every change that a signed item's lock covers
-- holds the same transaction lock shared until it commits, so that neither
-- passes the other unseen. The key is the store's own (sign_off_locks.cpp),
-- whose step writer takes it before reading the item's state and content.
CREATE OR REPLACE FUNCTION dr_sign_hold() RETURNS void
LANGUAGE sql AS $$ SELECT pg_advisory_xact_lock(7521964187423711301) $$;

-- Submitted, checked and approved items are locked: those whose last step
-- is a submission or an approval.
CREATE OR REPLACE FUNCTION dr_refuse_signed(of_kind text, of_key text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF of_key IS NULL THEN
        RETURN;
    END IF;
    PERFORM pg_advisory_xact_lock_shared(7521964187423711301);
    IF (SELECT s.action FROM @schema@.sign_off_steps s WHERE s.kind = of_kind
        AND s.item_key = of_key
        ORDER BY s.id DESC LIMIT 1) IN ('submit', 'approve') THEN
        RAISE EXCEPTION 'the % % is signed: nothing of it changes until it is reopened',
            of_kind, of_key USING ERRCODE = 'DR001';
    END IF;
END $$;

-- The parties whose turn a step is in a state: the party decides, never the
-- level; the employer signs only minutes and statements.
CREATE OR REPLACE FUNCTION dr_sign_turn(of_action text, of_state text, of_kind text)
RETURNS SETOF text LANGUAGE sql IMMUTABLE AS $$
    SELECT turn.party FROM (VALUES
        ('submit', 'draft', 'contractor'), ('submit', 'returned', 'contractor'),
        ('approve', 'submitted', 'consultant'), ('return', 'submitted', 'consultant'),
        ('approve', 'checked', 'employer'), ('return', 'checked', 'employer'),
        ('reopen', 'checked', 'consultant'), ('reopen', 'approved', 'consultant'))
        AS turn (action, state, party)
    WHERE turn.action = of_action AND turn.state = of_state
    AND NOT (turn.party = 'employer' AND of_kind = 'site-day') $$;

-- A step is the signing person's own act, in the item's turn.
CREATE OR REPLACE FUNCTION dr_sign_off_step() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
DECLARE
    account users%ROWTYPE;
    standing text;
    signs boolean := NEW.action IN ('submit', 'approve');
BEGIN
    -- The server's superuser is past every wall (it switches triggers off at
    -- will); it writes steps as it finds them, as the tests' fixtures do.
    IF (SELECT r.rolsuper FROM pg_roles r WHERE r.rolname = session_user) THEN
        RETURN NEW;
    END IF;
    SELECT * INTO account FROM users u WHERE u.username = session_user::text
        AND u.is_active = 1;
    IF NOT FOUND OR NEW.username IS DISTINCT FROM session_user::text
            OR NEW.full_name IS DISTINCT FROM account.full_name THEN
        RAISE EXCEPTION 'a step is taken by the person''s own login, in their own name'
            USING ERRCODE = '42501';
    END IF;
    IF NEW.party IS DISTINCT FROM dr_login_party(session_user::text) THEN
        RAISE EXCEPTION 'the step''s party is not the login''s' USING ERRCODE = '42501';
    END IF;
    IF NEW.action = 'submit' AND account.user_level < 1 THEN
        RAISE EXCEPTION 'a viewer submits nothing' USING ERRCODE = '42501';
    END IF;
    IF signs AND NOT EXISTS (SELECT 1 FROM account_keys k WHERE k.id = NEW.key_id
                             AND k.username = session_user::text AND k.retired_at IS NULL) THEN
        RAISE EXCEPTION 'a signature is made with the login''s own live key'
            USING ERRCODE = '42501';
    END IF;
    IF signs AND (NEW.digest = '' OR NEW.signature = '') THEN
        RAISE EXCEPTION 'a % carries its digest and signature', NEW.action
            USING ERRCODE = '23514';
    END IF;
    IF NOT signs AND btrim(NEW.remark) = '' THEN
        RAISE EXCEPTION 'a % carries its reason', NEW.action USING ERRCODE = '23514';
    END IF;
    IF NEW.at !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$'
            OR abs(extract(epoch FROM NEW.at::timestamp - dr_now()::timestamp)) > 600 THEN
        RAISE EXCEPTION 'a step is dated now, by the server''s clock' USING ERRCODE = '23514';
    END IF;

    -- One step at a time; its id follows every earlier step's.
    PERFORM dr_sign_hold();
    NEW.id := nextval(pg_get_serial_sequence('sign_off_steps', 'id'));
    IF NEW.edit IS DISTINCT FROM dr_sign_edit(NEW.kind, NEW.item_key) THEN
        RAISE EXCEPTION 'the % % is at another edit', NEW.kind, NEW.item_key
            USING ERRCODE = '55000';
    END IF;
    IF NEW.action = 'submit' AND NOT (CASE NEW.kind
            WHEN 'site-day' THEN EXISTS (SELECT 1 FROM site_days d
                                         WHERE d.work_date = NEW.item_key)
            WHEN 'minutes' THEN EXISTS (SELECT 1 FROM meeting_reports r
                                        WHERE r.meeting_number = NEW.item_key)
                            AND EXISTS (SELECT 1 FROM minutes_coverage c
                                        WHERE c.meeting_number = NEW.item_key)
            ELSE NEW.item_key ~ '^[0-9]{1,18}$' AND EXISTS (
                SELECT 1 FROM statements s WHERE s.number = NEW.item_key::bigint) END) THEN
        RAISE EXCEPTION 'no % % is recorded', NEW.kind, NEW.item_key USING ERRCODE = '23503';
    END IF;
    standing := dr_sign_state(NEW.kind, NEW.item_key);
    IF NOT EXISTS (SELECT 1 FROM dr_sign_turn(NEW.action, standing, NEW.kind)) THEN
        RAISE EXCEPTION 'no % of a % item', NEW.action, standing USING ERRCODE = '55000';
    END IF;
    IF NEW.party NOT IN (SELECT dr_sign_turn(NEW.action, standing, NEW.kind)) THEN
        RAISE EXCEPTION 'the % of a % item is another party''s', NEW.action, standing
            USING ERRCODE = '42501';
    END IF;
    -- An approval signs what was submitted.
    IF NEW.action = 'approve' AND NEW.digest IS DISTINCT FROM (
            SELECT s.digest FROM sign_off_steps s WHERE s.kind = NEW.kind
            AND s.item_key = NEW.item_key AND s.action = 'submit' ORDER BY s.id DESC LIMIT 1) THEN
        RAISE EXCEPTION 'the approval''s digest is not the submission''s'
            USING ERRCODE = '23514';
    END IF;
    RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS dr_step ON sign_off_steps;
CREATE TRIGGER dr_step BEFORE INSERT ON sign_off_steps
    FOR EACH ROW EXECUTE FUNCTION dr_sign_off_step();
DROP TRIGGER IF EXISTS dr_fixed ON sign_off_steps;
CREATE TRIGGER dr_fixed BEFORE UPDATE OR DELETE ON sign_off_steps
    FOR EACH ROW EXECUTE FUNCTION dr_history_fixed();
DROP TRIGGER IF EXISTS dr_fixed_whole ON sign_off_steps;
CREATE TRIGGER dr_fixed_whole BEFORE TRUNCATE ON sign_off_steps
    FOR EACH STATEMENT EXECUTE FUNCTION dr_history_fixed();

-- A daily report belongs to the diary day of its date and to every minutes
-- of its area whose coverage ends on or after it. Written out in one body:
-- it runs for every report written, with the schema named instead of set
-- (a function's own search_path costs each call).
CREATE OR REPLACE FUNCTION dr_refuse_signed_report(day text, of_area text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    number text;
BEGIN
    PERFORM pg_advisory_xact_lock_shared(7521964187423711301);
    IF (SELECT s.action FROM @schema@.sign_off_steps s WHERE s.kind = 'site-day' AND s.item_key = day
        ORDER BY s.id DESC LIMIT 1) IN ('submit', 'approve') THEN
        RAISE EXCEPTION 'the diary day % is signed: nothing of it changes until it is reopened',
            day USING ERRCODE = 'DR001';
    END IF;
    FOR number IN SELECT c.meeting_number FROM @schema@.minutes_coverage c
                  WHERE c.area = of_area AND c.end_date >= day LOOP
        PERFORM @schema@.dr_refuse_signed('minutes', number);
    END LOOP;
END $$;

CREATE OR REPLACE FUNCTION dr_signed_report() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        PERFORM @schema@.dr_refuse_signed_report(OLD.report_date, OLD.area);
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    IF TG_OP = 'INSERT' OR NEW.report_date IS DISTINCT FROM OLD.report_date
            OR NEW.area IS DISTINCT FROM OLD.area THEN
        PERFORM @schema@.dr_refuse_signed_report(NEW.report_date, NEW.area);
    END IF;
    RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION dr_signed_minutes() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        PERFORM dr_refuse_signed('minutes', OLD.meeting_number);
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    PERFORM dr_refuse_signed('minutes', NEW.meeting_number);
    RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION dr_signed_statement() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        PERFORM dr_refuse_signed('statement', OLD.number::text);
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    PERFORM dr_refuse_signed('statement', NEW.number::text);
    RETURN NEW;
END $$;

-- A statement's lines and terms belong to the number of their statement.
CREATE OR REPLACE FUNCTION dr_signed_statement_part() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        PERFORM dr_refuse_signed('statement', (SELECT s.number::text FROM statements s
                                               WHERE s.id = OLD.statement_id));
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    PERFORM dr_refuse_signed('statement', (SELECT s.number::text FROM statements s
                                           WHERE s.id = NEW.statement_id));
    RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS dr_signed ON daily_reports;
CREATE TRIGGER dr_signed BEFORE INSERT OR UPDATE OR DELETE ON daily_reports
    FOR EACH ROW EXECUTE FUNCTION dr_signed_report();
DROP TRIGGER IF EXISTS dr_signed ON meeting_reports;
CREATE TRIGGER dr_signed BEFORE INSERT OR UPDATE OR DELETE ON meeting_reports
    FOR EACH ROW EXECUTE FUNCTION dr_signed_minutes();
DROP TRIGGER IF EXISTS dr_signed ON minutes_coverage;
CREATE TRIGGER dr_signed BEFORE INSERT OR UPDATE OR DELETE ON minutes_coverage
    FOR EACH ROW EXECUTE FUNCTION dr_signed_minutes();
DROP TRIGGER IF EXISTS dr_signed ON statements;
CREATE TRIGGER dr_signed BEFORE INSERT OR UPDATE OR DELETE ON statements
    FOR EACH ROW EXECUTE FUNCTION dr_signed_statement();
DROP TRIGGER IF EXISTS dr_signed ON statement_lines;
CREATE TRIGGER dr_signed BEFORE INSERT OR UPDATE OR DELETE ON statement_lines
    FOR EACH ROW EXECUTE FUNCTION dr_signed_statement_part();
DROP TRIGGER IF EXISTS dr_signed ON statement_terms;
CREATE TRIGGER dr_signed BEFORE INSERT OR UPDATE OR DELETE ON statement_terms
    FOR EACH ROW EXECUTE FUNCTION dr_signed_statement_part();
)SQL";

// Steps are inserted by any account (the wall above decides); public keys
// and signature pictures are read by all and written by their own login
// (an administrator writes another's, to replace a key); a sealed key is
// its own login's alone, an administrator only adds one for another; the
// parties are written only by dr_set_party.
constexpr const char* GRANTS = R"SQL(
GRANT INSERT ON sign_off_steps TO @viewer@;
GRANT INSERT, UPDATE (retired_at) ON account_keys TO @viewer@;
GRANT INSERT, UPDATE (sealed), DELETE ON account_sealed_keys TO @viewer@;
GRANT INSERT, UPDATE, DELETE ON signature_images TO @viewer@;

ALTER TABLE account_keys ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS dr_read ON account_keys;
DROP POLICY IF EXISTS dr_own ON account_keys;
DROP POLICY IF EXISTS dr_admin ON account_keys;
CREATE POLICY dr_read ON account_keys FOR SELECT TO @viewer@ USING (true);
CREATE POLICY dr_own ON account_keys FOR ALL TO @viewer@
    USING (username = session_user::text) WITH CHECK (username = session_user::text);
CREATE POLICY dr_admin ON account_keys FOR ALL TO @admin@ USING (true) WITH CHECK (true);

ALTER TABLE account_sealed_keys ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS dr_own ON account_sealed_keys;
DROP POLICY IF EXISTS dr_admin ON account_sealed_keys;
CREATE POLICY dr_own ON account_sealed_keys FOR ALL TO @viewer@
    USING (username = session_user::text) WITH CHECK (username = session_user::text);
CREATE POLICY dr_admin ON account_sealed_keys FOR INSERT TO @admin@ WITH CHECK (true);

ALTER TABLE signature_images ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS dr_read ON signature_images;
DROP POLICY IF EXISTS dr_own ON signature_images;
DROP POLICY IF EXISTS dr_admin ON signature_images;
CREATE POLICY dr_read ON signature_images FOR SELECT TO @viewer@ USING (true);
CREATE POLICY dr_own ON signature_images FOR ALL TO @viewer@
    USING (username = session_user::text) WITH CHECK (username = session_user::text);
CREATE POLICY dr_admin ON signature_images FOR ALL TO @admin@ USING (true) WITH CHECK (true);
)SQL";

}  // namespace

// Returns the script with its marks still in place. The text is a constant that lives as long as
// the program, so the caller neither frees nor changes it and fills the marks in a copy of its
// own. The script makes the three party roles but not the viewer and admin roles that the grants
// name.
const char* rules() { return RULES; }

// The grants and the policies work together: a grant opens a command or a column, a policy then
// chooses the rows. dr_own on account_keys covers all commands, yet this text grants UPDATE of
// retired_at alone and no DELETE, so it lets a login retire its key but not rewrite or remove it.
// Policies on one table add up, so an administrator passes by either dr_own or dr_admin. On
// account_sealed_keys dr_admin is for INSERT only; adding a key for another login with RETURNING
// would fail, because reading the row back needs a policy that shows it. Policies are dropped
// first because CREATE POLICY cannot replace one.
const char* grants() { return GRANTS; }

}  // namespace database::postgres_sign_off_rules

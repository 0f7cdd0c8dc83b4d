// The server's side of a PostgreSQL project's rules (see postgres_rules.hpp).
// The statements are written once with @names@ that install() replaces by
// the project's quoted names: @schema@, the groups @viewer@, @user@ and
// @admin@, the parties' groups @contractor@, @consultant@ and @employer@ and
// the database @database@ as identifiers, and the same names as literals
// (@viewer_name@, ..., @owner_name@).

#include "store/postgres_rules.hpp"

#include "store/postgres_sign_off_rules.hpp"

#include <map>
#include <string>

namespace database::postgres_rules {

namespace {

// Rights are stacked through membership: @user@ belongs to @viewer@ and @admin@ to @user@, so a
// right given to a lower group reaches those above it. The groups cannot log in; accounts join
// them. CREATE ROLE has no IF NOT EXISTS form, hence the look into pg_roles, which lets the block
// run again on a project already set up. CONNECT is taken from PUBLIC because roles belong to the
// whole server, and an account of another database there could otherwise connect to this one. The
// users table must exist before this runs, since its password column is dropped here.
constexpr const char* ROLES = R"SQL(
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = @viewer_name@) THEN
        CREATE ROLE @viewer@ NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = @user_name@) THEN
        CREATE ROLE @user@ NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = @admin_name@) THEN
        CREATE ROLE @admin@ NOLOGIN;
    END IF;
END $$;
GRANT @viewer@ TO @user@;
GRANT @user@ TO @admin@;
REVOKE CONNECT, TEMPORARY ON DATABASE @database@ FROM PUBLIC;
GRANT CONNECT ON DATABASE @database@ TO @viewer@;
REVOKE CREATE ON SCHEMA @schema@ FROM PUBLIC;
GRANT USAGE ON SCHEMA @schema@ TO @viewer@;
ALTER TABLE users DROP COLUMN IF EXISTS password;
)SQL";

// Small helpers the policies and triggers share.
constexpr const char* HELPERS = R"SQL(
CREATE OR REPLACE FUNCTION dr_now() RETURNS text LANGUAGE sql STABLE AS $$
    SELECT to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS') $$;

-- The id of the signed-in person's account: the login role's.
CREATE OR REPLACE FUNCTION dr_account_id() RETURNS bigint
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
    SELECT id FROM users WHERE username = session_user AND is_active = 1 $$;

-- Who a change is recorded for: the login's account; for a role with no
-- account (the owner's automation) the account the program names.
CREATE OR REPLACE FUNCTION dr_actor() RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
    SELECT COALESCE((SELECT id::text FROM users WHERE username = session_user),
                    NULLIF(current_setting('daily_report.actor', true), ''),
                    session_user::text) $$;

-- Whether a closure covers a row of `area` (or of no area) dated `day`.
CREATE OR REPLACE FUNCTION dr_closed(day text, area text) RETURNS boolean
LANGUAGE sql STABLE SET search_path = @schema@, pg_temp AS $$
    SELECT EXISTS (SELECT 1 FROM period_locks p WHERE p.through_date >= day
                   AND (p.area IS NULL OR p.area = COALESCE(dr_closed.area, ''))) $$;

-- Level 1's saves keep the closures as read until they commit; the lock
-- needs a right on period_locks that level 1 does not hold.
CREATE OR REPLACE FUNCTION dr_hold_closures() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
BEGIN
    LOCK TABLE period_locks IN SHARE MODE;
END $$;
)SQL";

// Begins by revoking everything, so a right dropped from this list also disappears from a project
// set up earlier. For `users` the SELECT on the whole table has to go first, because it would
// cover each column whatever the column list says. Level 1 gets no right to set a report's id, nor
// to change its user_id or register_time; putting a deleted report back under its old id therefore
// needs @admin@. A closure can be added or removed but not updated, which is why its history
// trigger handles just those two. The history tables get SELECT alone: their rows come from
// SECURITY DEFINER triggers.
constexpr const char* GRANTS = R"SQL(
REVOKE ALL ON ALL TABLES IN SCHEMA @schema@ FROM PUBLIC, @viewer@, @user@, @admin@;
REVOKE ALL ON ALL SEQUENCES IN SCHEMA @schema@ FROM PUBLIC, @viewer@, @user@, @admin@;
GRANT SELECT ON ALL TABLES IN SCHEMA @schema@ TO @viewer@;
REVOKE SELECT ON users FROM @viewer@;
GRANT SELECT (id, username, full_name, user_level, is_active, created_at) ON users TO @viewer@;
GRANT USAGE ON ALL SEQUENCES IN SCHEMA @schema@ TO @viewer@;
-- The minutes' numbers are recorded by whoever writes minutes, from level 1:
-- a viewer only reads.
GRANT INSERT, UPDATE, DELETE ON meeting_reports, minutes_coverage TO @user@;
GRANT INSERT (report_date, area, main, submain1, submain2, description1, description2, unit,
              quantity, contract_no, user_id, register_time, remark),
      UPDATE (report_date, area, main, submain1, submain2, description1, description2, unit,
              quantity, contract_no, remark),
      DELETE ON daily_reports TO @user@;
GRANT INSERT, UPDATE, DELETE ON site_days, site_manpower, site_equipment, site_materials,
      site_events, site_photos, entry_context TO @user@;
-- Every change of a report or a diary day moves its version on.
GRANT INSERT, UPDATE ON report_versions, site_day_versions TO @user@;
GRANT INSERT, UPDATE, DELETE ON daily_reports, areas, project_items, contract_quantities,
      site_lists TO @admin@;
GRANT INSERT, DELETE ON period_locks TO @admin@;
-- A day's report number is given at its first save; the search index is
-- replaced with the catalogue; the particulars only by an administrator.
GRANT INSERT ON site_report_numbers TO @user@;
GRANT INSERT, DELETE ON catalogue_search, project_info TO @admin@;
-- The price lists and the contract's terms are the administrators'; a
-- payment statement is recorded by whoever draws it up, from level 1.
GRANT INSERT, UPDATE, DELETE ON price_lists, price_items, contract_terms TO @admin@;
GRANT INSERT, UPDATE, DELETE ON statements, statement_terms, statement_lines TO @user@;
)SQL";

// Level 1 writes only outside closed periods, and only its own reports;
// level 2 writes everywhere; every level reads.
constexpr const char* POLICIES = R"SQL(
ALTER TABLE daily_reports ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS dr_read ON daily_reports;
DROP POLICY IF EXISTS dr_admin ON daily_reports;
DROP POLICY IF EXISTS dr_own_insert ON daily_reports;
DROP POLICY IF EXISTS dr_own_update ON daily_reports;
DROP POLICY IF EXISTS dr_own_delete ON daily_reports;
CREATE POLICY dr_read ON daily_reports FOR SELECT TO @viewer@ USING (true);
CREATE POLICY dr_admin ON daily_reports FOR ALL TO @admin@ USING (true) WITH CHECK (true);
CREATE POLICY dr_own_insert ON daily_reports FOR INSERT TO @user@
    WITH CHECK (user_id = dr_account_id()::text AND NOT dr_closed(report_date, area));
CREATE POLICY dr_own_update ON daily_reports FOR UPDATE TO @user@
    USING (true)
    WITH CHECK (user_id = dr_account_id()::text AND NOT dr_closed(report_date, area));
CREATE POLICY dr_own_delete ON daily_reports FOR DELETE TO @user@ USING (true);

-- Level 1 sees every row to change, so that a change of a row it may not
-- change is refused aloud instead of finding no row: the row as it was
-- must be its own and outside closed periods. (Invoker's rights: the
-- levels are the acting role's.)
CREATE OR REPLACE FUNCTION dr_guard_report() RETURNS trigger
LANGUAGE plpgsql SET search_path = @schema@, pg_temp AS $$
BEGIN
    IF pg_has_role(current_user, @user_name@, 'MEMBER')
            AND NOT pg_has_role(current_user, @admin_name@, 'MEMBER')
            AND (OLD.user_id IS DISTINCT FROM dr_account_id()::text
                 OR dr_closed(OLD.report_date, OLD.area)) THEN
        RAISE EXCEPTION 'level 1 changes only its own reports, outside closed periods'
            USING ERRCODE = '42501';
    END IF;
    IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;
    RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS dr_guard ON daily_reports;
CREATE TRIGGER dr_guard BEFORE UPDATE OR DELETE ON daily_reports
    FOR EACH ROW EXECUTE FUNCTION dr_guard_report();
)SQL";

// The policies of one diary table; @area@ is its area column or NULL.
constexpr const char* DIARY_POLICIES = R"SQL(
ALTER TABLE @table@ ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS dr_read ON @table@;
DROP POLICY IF EXISTS dr_admin ON @table@;
DROP POLICY IF EXISTS dr_open ON @table@;
CREATE POLICY dr_read ON @table@ FOR SELECT TO @viewer@ USING (true);
CREATE POLICY dr_admin ON @table@ FOR ALL TO @admin@ USING (true) WITH CHECK (true);
CREATE POLICY dr_open ON @table@ FOR ALL TO @user@
    USING (NOT dr_closed(work_date, @area@)) WITH CHECK (NOT dr_closed(work_date, @area@));
DROP TRIGGER IF EXISTS dr_history_begin ON @table@;
CREATE TRIGGER dr_history_begin BEFORE INSERT OR UPDATE OR DELETE ON @table@
    FOR EACH ROW EXECUTE FUNCTION dr_site_begin();
DROP TRIGGER IF EXISTS dr_history_end ON @table@;
CREATE CONSTRAINT TRIGGER dr_history_end AFTER INSERT OR UPDATE OR DELETE ON @table@
    DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION dr_site_end();
)SQL";

// The history of reports and closures, written by the server in the
// transaction of the change; nobody alters or deletes it.
constexpr const char* REPORT_HISTORY = R"SQL(
CREATE OR REPLACE FUNCTION dr_report_json(r daily_reports) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT json_build_object('id', r.id, 'report_date', r.report_date, 'area', r.area,
        'main', r.main, 'submain1', r.submain1, 'submain2', r.submain2,
        'description1', r.description1, 'description2', r.description2, 'unit', r.unit,
        'quantity', r.quantity, 'contract_no', r.contract_no, 'user_id', r.user_id,
        'register_time', r.register_time, 'remark', r.remark)::text $$;

CREATE OR REPLACE FUNCTION dr_report_history() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
DECLARE
    what text;
    report bigint;
    before_row text;
    after_row text;
    closed boolean;
    entry bigint;
BEGIN
    IF TG_OP = 'INSERT' THEN
        -- A new report carries its author and time itself; a deleted one put
        -- back under its id is a restore.
        IF NOT EXISTS (SELECT 1 FROM report_history h
                       WHERE h.report_id = NEW.id AND h.action = 'delete') THEN
            RETURN NULL;
        END IF;
        what := 'restore';
        report := NEW.id;
        after_row := dr_report_json(NEW);
        closed := dr_closed(NEW.report_date, NEW.area);
    ELSIF TG_OP = 'UPDATE' THEN
        what := 'update';
        report := NEW.id;
        before_row := dr_report_json(OLD);
        after_row := dr_report_json(NEW);
        closed := dr_closed(OLD.report_date, OLD.area) OR dr_closed(NEW.report_date, NEW.area);
    ELSE
        what := 'delete';
        report := OLD.id;
        before_row := dr_report_json(OLD);
        closed := dr_closed(OLD.report_date, OLD.area);
    END IF;
    INSERT INTO report_history (report_id, action, user_id, changed_at, before_row, after_row,
                                confirmed_closed)
    VALUES (report, what, dr_actor(), dr_now(), before_row, after_row,
            CASE WHEN closed THEN 1 ELSE 0 END)
    RETURNING id INTO entry;
    PERFORM set_config('daily_report.report_history_id', entry::text, true);
    RETURN NULL;
END $$;

CREATE OR REPLACE FUNCTION dr_closure_json(r period_locks) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT json_build_object('id', r.id, 'area', r.area, 'through_date', r.through_date,
        'locked_by', r.locked_by, 'locked_at', r.locked_at)::text $$;

CREATE OR REPLACE FUNCTION dr_closure_stamp() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
BEGIN
    NEW.locked_by := dr_actor();
    NEW.locked_at := dr_now();
    RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION dr_closure_history() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
DECLARE
    entry bigint;
BEGIN
    IF TG_OP = 'INSERT' THEN
        INSERT INTO report_history (report_id, action, user_id, changed_at, before_row,
                                    after_row, confirmed_closed)
        VALUES (NULL, 'lock', dr_actor(), dr_now(), NULL, dr_closure_json(NEW), 0)
        RETURNING id INTO entry;
    ELSE
        INSERT INTO report_history (report_id, action, user_id, changed_at, before_row,
                                    after_row, confirmed_closed)
        VALUES (NULL, 'unlock', dr_actor(), dr_now(), dr_closure_json(OLD), NULL, 0)
        RETURNING id INTO entry;
    END IF;
    PERFORM set_config('daily_report.report_history_id', entry::text, true);
    RETURN NULL;
END $$;

CREATE OR REPLACE FUNCTION dr_history_fixed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION 'the history of changes is never altered or deleted'
        USING ERRCODE = '42501';
END $$;

DROP TRIGGER IF EXISTS dr_history ON daily_reports;
CREATE TRIGGER dr_history AFTER INSERT OR UPDATE OR DELETE ON daily_reports
    FOR EACH ROW EXECUTE FUNCTION dr_report_history();
DROP TRIGGER IF EXISTS dr_stamp ON period_locks;
CREATE TRIGGER dr_stamp BEFORE INSERT ON period_locks
    FOR EACH ROW EXECUTE FUNCTION dr_closure_stamp();
DROP TRIGGER IF EXISTS dr_history ON period_locks;
CREATE TRIGGER dr_history AFTER INSERT OR DELETE ON period_locks
    FOR EACH ROW EXECUTE FUNCTION dr_closure_history();
DROP TRIGGER IF EXISTS dr_fixed ON report_history;
CREATE TRIGGER dr_fixed BEFORE UPDATE OR DELETE ON report_history
    FOR EACH ROW EXECUTE FUNCTION dr_history_fixed();
DROP TRIGGER IF EXISTS dr_fixed_whole ON report_history;
CREATE TRIGGER dr_fixed_whole BEFORE TRUNCATE ON report_history
    FOR EACH STATEMENT EXECUTE FUNCTION dr_history_fixed();
)SQL";

// The diary's history: the first change of a day in a transaction records
// the day as it was; at the commit the same entry receives the day as it is.
constexpr const char* DIARY_HISTORY = R"SQL(
CREATE OR REPLACE FUNCTION dr_site_day_json(day text) RETURNS text
LANGUAGE sql STABLE SET search_path = @schema@, pg_temp AS $$
    SELECT CASE WHEN s.work_date IS NULL
        AND NOT EXISTS (SELECT 1 FROM site_manpower WHERE work_date = day)
        AND NOT EXISTS (SELECT 1 FROM site_equipment WHERE work_date = day)
        AND NOT EXISTS (SELECT 1 FROM site_materials WHERE work_date = day)
        AND NOT EXISTS (SELECT 1 FROM site_events WHERE work_date = day)
        AND NOT EXISTS (SELECT 1 FROM site_photos WHERE work_date = day) THEN NULL
    ELSE json_build_object(
        'work_date', day,
        'weather_morning', COALESCE(s.weather_morning, ''),
        'weather_afternoon', COALESCE(s.weather_afternoon, ''),
        'temperature_min', s.temperature_min,
        'temperature_max', s.temperature_max,
        'weather_hours_lost', COALESCE(s.weather_hours_lost, 0),
        'notes', COALESCE(s.notes, ''),
        'manpower', COALESCE((SELECT json_agg(json_build_object('area', m.area,
            'trade', m.trade, 'company', m.company, 'headcount', m.headcount,
            'hours', m.hours) ORDER BY m.id) FROM site_manpower m WHERE m.work_date = day),
            '[]'::json),
        'equipment', COALESCE((SELECT json_agg(json_build_object('area', e.area,
            'equipment', e.equipment, 'units', e.units, 'working_hours', e.working_hours,
            'idle_hours', e.idle_hours, 'idle_reason', e.idle_reason) ORDER BY e.id)
            FROM site_equipment e WHERE e.work_date = day), '[]'::json),
        'materials', COALESCE((SELECT json_agg(json_build_object('material', m.material,
            'unit', m.unit, 'quantity', m.quantity, 'supplier', m.supplier,
            'note', m.note) ORDER BY m.id) FROM site_materials m WHERE m.work_date = day),
            '[]'::json),
        'events', COALESCE((SELECT json_agg(json_build_object('kind', v.kind,
            'text', v.text, 'hours_lost', v.hours_lost) ORDER BY v.id)
            FROM site_events v WHERE v.work_date = day), '[]'::json),
        'photos', COALESCE((SELECT json_agg(json_build_object('id', p.id, 'area', p.area,
            'caption', p.caption, 'added_by', p.added_by, 'added_at', p.added_at)
            ORDER BY p.id) FROM site_photos p WHERE p.work_date = day), '[]'::json)
    )::text END
    FROM (SELECT 1) AS one LEFT JOIN site_days s ON s.work_date = day $$;

CREATE OR REPLACE FUNCTION dr_site_closed(day text) RETURNS boolean
LANGUAGE sql STABLE SET search_path = @schema@, pg_temp AS $$
    SELECT EXISTS (SELECT 1 FROM period_locks p WHERE p.through_date >= day AND
        (p.area IS NULL OR p.area IN (SELECT area FROM site_manpower WHERE work_date = day
                                      UNION SELECT area FROM site_equipment WHERE work_date = day
                                      UNION SELECT area FROM site_photos WHERE work_date = day)))
$$;

CREATE OR REPLACE FUNCTION dr_site_begin() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
DECLARE
    day text;
    entry bigint;
BEGIN
    IF TG_OP = 'DELETE' THEN day := OLD.work_date; ELSE day := NEW.work_date; END IF;
    -- A signed day changes in nothing (postgres_sign_off_rules.cpp).
    IF TG_OP = 'UPDATE' AND OLD.work_date IS DISTINCT FROM NEW.work_date THEN
        PERFORM dr_refuse_signed('site-day', OLD.work_date);
    END IF;
    PERFORM dr_refuse_signed('site-day', day);
    IF COALESCE(current_setting('daily_report.d' || md5(day), true), '') = '' THEN
        INSERT INTO site_history (work_date, action, user_id, changed_at, before_day,
                                  after_day, confirmed_closed)
        VALUES (day, 'save', dr_actor(), dr_now(), dr_site_day_json(day), NULL, 0)
        RETURNING id INTO entry;
        PERFORM set_config('daily_report.d' || md5(day), entry::text, true);
        PERFORM set_config('daily_report.site_history_id', entry::text, true);
    END IF;
    IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;
    RETURN NEW;
END $$;

CREATE OR REPLACE FUNCTION dr_site_end() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
DECLARE
    day text;
    entry bigint;
    day_after text;
BEGIN
    IF TG_OP = 'DELETE' THEN day := OLD.work_date; ELSE day := NEW.work_date; END IF;
    IF COALESCE(current_setting('daily_report.f' || md5(day), true), '') = '1' THEN
        RETURN NULL;
    END IF;
    entry := NULLIF(current_setting('daily_report.d' || md5(day), true), '')::bigint;
    IF entry IS NULL THEN
        RETURN NULL;
    END IF;
    PERFORM set_config('daily_report.f' || md5(day), '1', true);
    day_after := dr_site_day_json(day);
    UPDATE site_history
       SET after_day = day_after,
           action = CASE WHEN day_after IS NULL THEN 'delete' ELSE 'save' END,
           confirmed_closed = CASE WHEN dr_site_closed(day) THEN 1 ELSE 0 END
     WHERE id = entry;
    RETURN NULL;
END $$;

-- Only the entry that this transaction opened receives its "after".
CREATE OR REPLACE FUNCTION dr_site_history_fixed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'UPDATE' THEN
        IF OLD.id::text = current_setting('daily_report.d' || md5(OLD.work_date), true) THEN
            RETURN NEW;
        END IF;
    END IF;
    RAISE EXCEPTION 'the history of changes is never altered or deleted'
        USING ERRCODE = '42501';
END $$;
DROP TRIGGER IF EXISTS dr_fixed ON site_history;
CREATE TRIGGER dr_fixed BEFORE UPDATE OR DELETE ON site_history
    FOR EACH ROW EXECUTE FUNCTION dr_site_history_fixed();
DROP TRIGGER IF EXISTS dr_fixed_whole ON site_history;
CREATE TRIGGER dr_fixed_whole BEFORE TRUNCATE ON site_history
    FOR EACH STATEMENT EXECUTE FUNCTION dr_site_history_fixed();
)SQL";

// Accounts: login roles of the account's name, members of one level's
// group. The functions run as the owner and act only on this project's
// accounts and groups; identifiers go through format('%I'), passwords
// arrive as SCRAM verifiers made by the client.
constexpr const char* ACCOUNTS = R"SQL(
CREATE OR REPLACE FUNCTION dr_level_role(level bigint) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE level WHEN 2 THEN @admin_name@ WHEN 1 THEN @user_name@
                      ELSE @viewer_name@ END $$;

CREATE OR REPLACE FUNCTION dr_may_manage() RETURNS boolean LANGUAGE sql STABLE AS $$
    SELECT pg_has_role(session_user, @admin_name@, 'MEMBER')
        OR pg_has_role(session_user, @owner_name@, 'MEMBER') $$;

-- A role that is a member of this project's groups (levels and parties)
-- and of no other role.
CREATE OR REPLACE FUNCTION dr_only_ours(account text) RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = account
                   AND NOT r.rolsuper AND NOT r.rolcreaterole)
       AND account NOT IN (@viewer_name@, @user_name@, @admin_name@, @owner_name@,
                           @contractor_name@, @consultant_name@, @employer_name@)
       AND NOT EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid
                       JOIN pg_roles r ON r.oid = m.member
                       WHERE r.rolname = account
                       AND g.rolname NOT IN (@viewer_name@, @user_name@, @admin_name@,
                                             @contractor_name@, @consultant_name@,
                                             @employer_name@)) $$;

CREATE OR REPLACE FUNCTION dr_refuse_unless_manager() RETURNS void
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF NOT dr_may_manage() THEN
        RAISE EXCEPTION 'only an administrator of the project manages its accounts'
            USING ERRCODE = '42501';
    END IF;
END $$;

CREATE OR REPLACE FUNCTION dr_revoke_levels(account text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    level_role text;
BEGIN
    FOR level_role IN
        SELECT g.rolname FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid
        JOIN pg_roles r ON r.oid = m.member
        WHERE r.rolname = account AND g.rolname IN (@viewer_name@, @user_name@, @admin_name@)
    LOOP
        EXECUTE format('REVOKE %I FROM %I', level_role, account);
    END LOOP;
END $$;

-- An account's login role belongs to the group of its level while it is
-- active, and to none while it is switched off.
CREATE OR REPLACE FUNCTION dr_set_membership(account text, level bigint, active bigint)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = account) THEN
        PERFORM dr_revoke_levels(account);
        IF active = 1 THEN
            EXECUTE format('GRANT %I TO %I', dr_level_role(level), account);
        END IF;
    END IF;
END $$;

CREATE OR REPLACE FUNCTION dr_add_account(account text, verifier text, full_name text,
                                          level bigint) RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
DECLARE
    id bigint;
BEGIN
    PERFORM dr_refuse_unless_manager();
    IF EXISTS (SELECT 1 FROM users u WHERE u.username = account) THEN
        RAISE EXCEPTION 'the account % exists', account USING ERRCODE = '23505';
    END IF;
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = account) THEN
        -- Only a role left over from this project's own accounts is taken
        -- again; any other is another project's or the server's.
        IF NOT dr_only_ours(account) OR NOT EXISTS (
                SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid
                JOIN pg_roles r ON r.oid = m.member WHERE r.rolname = account) THEN
            RAISE EXCEPTION 'the role % is taken on this server', account
                USING ERRCODE = '23505';
        END IF;
        PERFORM dr_revoke_levels(account);
        EXECUTE format('ALTER ROLE %I LOGIN PASSWORD %L', account, verifier);
    ELSE
        EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', account, verifier);
    END IF;
    EXECUTE format('GRANT %I TO %I', dr_level_role(level), account);
    INSERT INTO users (username, full_name, user_level, is_active, created_at)
    VALUES (account, full_name, level, 1, dr_now()) RETURNING users.id INTO id;
    RETURN id;
END $$;

CREATE OR REPLACE FUNCTION dr_set_level(account_id bigint, level bigint) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
DECLARE
    account text;
    active bigint;
BEGIN
    PERFORM dr_refuse_unless_manager();
    SELECT username, is_active INTO account, active FROM users WHERE id = account_id;
    IF account IS NULL THEN
        RETURN;
    END IF;
    IF account = session_user THEN
        RAISE EXCEPTION 'nobody changes their own level' USING ERRCODE = '42501';
    END IF;
    PERFORM dr_set_membership(account, level, active);
    UPDATE users SET user_level = level WHERE id = account_id;
END $$;

CREATE OR REPLACE FUNCTION dr_set_active(account_id bigint, active bigint) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
DECLARE
    account text;
    level bigint;
BEGIN
    PERFORM dr_refuse_unless_manager();
    SELECT username, user_level INTO account, level FROM users WHERE id = account_id;
    IF account IS NULL THEN
        RETURN;
    END IF;
    IF account = session_user THEN
        RAISE EXCEPTION 'nobody switches their own account off' USING ERRCODE = '42501';
    END IF;
    PERFORM dr_set_membership(account, level, active);
    UPDATE users SET is_active = active WHERE id = account_id;
END $$;

CREATE OR REPLACE FUNCTION dr_remove_account(account_id bigint) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
DECLARE
    account text;
BEGIN
    PERFORM dr_refuse_unless_manager();
    SELECT username INTO account FROM users WHERE id = account_id;
    IF account IS NULL THEN
        RETURN;
    END IF;
    IF account = session_user THEN
        RAISE EXCEPTION 'nobody removes their own account' USING ERRCODE = '42501';
    END IF;
    DELETE FROM users WHERE id = account_id;
    DELETE FROM account_parties a WHERE a.username = account;
    IF dr_only_ours(account) THEN
        PERFORM dr_revoke_levels(account);
        BEGIN
            EXECUTE format('DROP ROLE %I', account);
        EXCEPTION WHEN dependent_objects_still_exist THEN
            EXECUTE format('ALTER ROLE %I NOLOGIN', account);
        END;
    END IF;
END $$;

-- Anyone sets their own password (the program asks for the old one first);
-- an administrator sets that of this project's other accounts.
CREATE OR REPLACE FUNCTION dr_set_password(account_id bigint, verifier text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
DECLARE
    account text;
BEGIN
    SELECT username INTO account FROM users WHERE id = account_id;
    IF account IS NULL THEN
        RETURN;
    END IF;
    IF account <> session_user THEN
        PERFORM dr_refuse_unless_manager();
        IF NOT dr_only_ours(account) THEN
            RAISE EXCEPTION 'the role % is not this project''s alone', account
                USING ERRCODE = '42501';
        END IF;
    END IF;
    EXECUTE format('ALTER ROLE %I PASSWORD %L', account, verifier);
END $$;

-- The owner's step after a migration or an upgrade from accounts kept in
-- the table: a login role (without a password), its level and its party for
-- each.
CREATE OR REPLACE FUNCTION dr_adopt_accounts() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @schema@, pg_temp AS $$
DECLARE
    account record;
BEGIN
    FOR account IN SELECT username, user_level, is_active FROM users LOOP
        IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = account.username) THEN
            EXECUTE format('CREATE ROLE %I LOGIN', account.username);
        ELSIF NOT dr_only_ours(account.username) THEN
            CONTINUE;
        END IF;
        IF account.is_active = 1 AND NOT pg_has_role(account.username,
                dr_level_role(account.user_level), 'MEMBER') THEN
            EXECUTE format('GRANT %I TO %I', dr_level_role(account.user_level),
                           account.username);
        END IF;
    END LOOP;
    FOR account IN SELECT a.username, a.party FROM account_parties a
                   JOIN users u ON u.username = a.username LOOP
        IF dr_only_ours(account.username) AND dr_login_party(account.username) IS NULL THEN
            EXECUTE format('GRANT %I TO %I', dr_party_role(account.party), account.username);
        END IF;
    END LOOP;
END $$;
)SQL";

// A new function can be executed by PUBLIC unless that is revoked, so the right is moved to
// @viewer@, from which the higher groups inherit it. Even readers need it, as policies call
// functions such as dr_closed with the rights of whoever runs the query. The account functions are
// covered too: they check the caller themselves through dr_refuse_unless_manager, and
// dr_set_password lets people change their own password without that check. dr_adopt_accounts has
// no such check and creates login roles with its owner's rights, so it is taken back from the
// group.
constexpr const char* FUNCTION_GRANTS = R"SQL(
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA @schema@ FROM PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA @schema@ TO @viewer@;
REVOKE EXECUTE ON FUNCTION dr_adopt_accounts() FROM @viewer@;
)SQL";

// Quotes a name for use as an SQL identifier, doubling each double quote inside it: a\"b becomes
// \"a\"\"b\". The quotes also keep capitals, which the server would otherwise fold to lower case.
// That matters because the same group is looked up by its literal in pg_roles, where the
// comparison is exact: created unquoted, Bridge_viewer would be stored as bridge_viewer and the
// literal would not find it. An empty name gives a pair of quotes, which PostgreSQL rejects as an
// identifier.
std::string identifier(const std::string& name) {
    std::string out = "\"";
    for (const char c : name) {
        out += c;
        // The character itself is already in the output, so this adds the second quote of the
        // pair.
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

// Quotes a text as an SQL string literal, doubling each single quote: o'neil becomes 'o''neil'. A
// backslash is passed on unchanged, which is right while standard_conforming_strings is on, as it
// is by default. The literals serve where a role's name is compared or returned as a value.
// dr_level_role, for instance, returns the bare name and format('%I') adds the identifier quotes
// later; an identifier quoted here would end up quoted twice.
std::string literal(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'') {
            out += '\'';
        }
    }
    return out + "'";
}

// Replaces each @key@ in a copy of the text by its value, as it stands; quoting is the caller's
// work, done in install. For a database named bridge, `GRANT @viewer@ TO @user@;` becomes `GRANT
// \"bridge_viewer\" TO \"bridge_user\";`. A key that does not occur in the text is passed over, so
// one map serves all the parts. A mark without a key stays in the text and reaches the server, so
// a new mark in a statement needs its entry in the map.
std::string filled(std::string text, const std::map<std::string, std::string>& names) {
    for (const auto& [key, value] : names) {
        // Both signs belong to the mark, so @user@ does not match inside @user_name@ and the order
        // of the keys does not matter for names that begin alike.
        const std::string mark = "@" + key + "@";
        // The search goes on behind the inserted value, not at its start, so a value that held its
        // own mark could not keep the loop running. In `GRANT @viewer@ TO` the mark stands at 6
        // and is 8 long; the value \"bridge_viewer\" is 15 long, so the next search starts at 21.
        for (size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size())) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

}  // namespace

// Sets up or renews the server's rules on a project whose tables exist already. Existing groups
// are left, functions are replaced, and triggers and policies are dropped before they are made
// anew, so the statements here can run again after an upgrade. The connection's role becomes the
// owner of the functions, and those marked SECURITY DEFINER run with its rights: it must be able
// to create roles, alter the tables and write the history. A later run has to come from a role
// that may replace those functions.
void install(sql::Connection& db) {
    std::string schema, database, owner;
    {
        // The statements name their tables without a schema, so they act on what the connection's
        // search path finds; current_schema() gives the same schema to the grants and to the
        // functions' fixed search_path. The inner block ends this query before the first exec.
        sql::Statement st(db, "SELECT current_schema(), current_database(), current_user");
        // A SELECT without FROM returns exactly one row, so there is no empty result to handle.
        st.executeStep();
        schema = st.getColumn(0).getString();
        database = st.getColumn(1).getString();
        // The installing role. dr_may_manage accepts its members beside the administrators, and
        // dr_only_ours excludes it from the accounts that may be altered or dropped.
        owner = st.getColumn(2).getString();
    }
    // Roles are shared by all databases of a server, so the group names carry the database's name
    // to keep projects apart. The database bridge gets bridge_viewer for level 0, bridge_user for
    // level 1 and bridge_admin for level 2. Since the names are derived anew at each run, a
    // renamed database would get new groups, and its accounts would still belong to the old ones.
    const std::string viewer = database + "_viewer";
    const std::string user = database + "_user";
    const std::string admin = database + "_admin";
    // Each group appears twice, as an identifier for GRANT, CREATE ROLE and the policies, and as a
    // literal for comparisons with rolname and for pg_has_role. The two must come from the same
    // string, or a check would ask about another role than the one that holds the rights. The
    // owner is needed as a literal only, the schema and the database as identifiers only.
    std::map<std::string, std::string> names = {
        {"schema", identifier(schema)}, {"database", identifier(database)},
        {"viewer", identifier(viewer)}, {"user", identifier(user)},
        {"admin", identifier(admin)},   {"viewer_name", literal(viewer)},
        {"user_name", literal(user)},   {"admin_name", literal(admin)},
        {"owner_name", literal(owner)}};
    // The parties' groups follow the same pattern: contractor gives \"bridge_contractor\" under
    // the key contractor and 'bridge_contractor' under contractor_name. dr_only_ours lists them
    // beside the levels; without them an account that has a party would count as belonging to
    // something foreign, and could be neither dropped nor given a password by an administrator.
    for (const char* party : {"contractor", "consultant", "employer"}) {
        names[party] = identifier(database + "_" + party);
        names[std::string(party) + "_name"] = literal(database + "_" + party);
    }
    // The order matters. The groups come first because later parts grant to them, and the helpers
    // precede whatever is bound to them when it is created, such as a policy that calls dr_closed.
    // A trigger needs its function to exist, so the diary's functions are made before the loop
    // over its tables. A plpgsql body looks up the functions it calls only when it runs, so
    // dr_site_begin may name dr_refuse_signed, and dr_adopt_accounts dr_login_party, ahead of
    // their creation.
    for (const char* part : {ROLES, HELPERS, REPORT_HISTORY, DIARY_HISTORY, ACCOUNTS,
                             postgres_sign_off_rules::rules()}) {
        // Inside a SECURITY DEFINER function current_user is the owner, so the functions that must
        // know the person, such as dr_actor and dr_may_manage, ask session_user. dr_guard_report
        // is the opposite case: it runs with the caller's rights and tests current_user. The
        // history triggers leave the id of their new row in a setting local to the transaction,
        // daily_report.report_history_id or daily_report.site_history_id, where the same
        // transaction can read it until it ends.
        db.exec(filled(part, names));
    }
    // The second value is put into dr_closed(work_date, @area@) as plain SQL: the column `area`
    // where the table has one, the keyword NULL where it has none. With area A closed through the
    // 20th, level 1 can add no manpower row of A for the 15th, but can still add one of area B. A
    // weather or material row has no area; dr_closed turns the NULL into an empty text, so the
    // closure of A does not stop it, while a closure of every area does.
    const std::pair<const char*, const char*> diary_tables[] = {
        {"site_days", "NULL"},      {"site_manpower", "area"}, {"site_equipment", "area"},
        {"site_materials", "NULL"}, {"site_events", "NULL"},   {"site_photos", "area"}};
    for (const auto& [table, area] : diary_tables) {
        // The copy keeps the two extra keys out of the shared map, which fills the remaining parts
        // after this loop.
        std::map<std::string, std::string> with_table = names;
        // Put in without quotes, which suits these plain lower-case names. A name with capitals or
        // other signs would have to go through identifier().
        with_table["table"] = table;
        // Not quoted either, and for NULL this is essential: as \"NULL\" it would be read as the
        // name of a column.
        with_table["area"] = area;
        // Gives the table its policies and the pair of triggers that build one history entry per
        // day and transaction. Suppose a save deletes three manpower rows and inserts four.
        // dr_site_begin fires seven times, but only the first finds the day's setting empty and
        // records the day as it was. dr_site_end is deferred to the commit and also fires seven
        // times; the first fills in the day as it is and sets a second setting, at which the other
        // six return. Without the deferral the entry would show a half-written day.
        db.exec(filled(DIARY_POLICIES, with_table));
    }
    // GRANTS starts by revoking the groups' rights on all tables, so the sign-off grants have to
    // follow it or they would be lost. FUNCTION_GRANTS comes last because ALL FUNCTIONS means
    // those that exist at that moment, and POLICIES still creates dr_guard_report. The same holds
    // for ALL TABLES: a table added to the schema later has no rights for the groups until install
    // runs again.
    for (const char* part :
         {POLICIES, GRANTS, postgres_sign_off_rules::grants(), FUNCTION_GRANTS}) {
        // Grants and policies work together: a grant opens a table to a group and the policies
        // then choose the rows. Policies for one command are joined by OR, so @admin@, a member of
        // @user@ as well, passes through dr_admin even where a level 1 policy says no. For a
        // changed report dr_guard checks the row as it was and WITH CHECK the row as it becomes.
        // With an area closed through the 20th, level 1 can move a report neither from the 15th to
        // the 25th nor from the 25th to the 15th.
        db.exec(filled(part, names));
    }
    // Accounts kept in the table before (an upgrade of an older project).
    db.exec("SELECT dr_adopt_accounts()");
}

}  // namespace database::postgres_rules

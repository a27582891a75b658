#include "PgDialectFunctions.h"

#include "PgStatement.h"

namespace db::postgres {

const char* dialectFunctionsSql() {
    // Functions that can fail are PL/pgSQL and STABLE: the planner never runs them early, so a
    // failing value in a branch Oracle would not take (DECODE(0, 0, 0, 1/0)) fails nowhere.
    return R"SQL(
-- Bodies refer to functions defined further down.
SET check_function_bodies = off;
CREATE EXTENSION IF NOT EXISTS orafce;
CREATE SCHEMA IF NOT EXISTS ora;

CREATE OR REPLACE FUNCTION ora.fail(message text) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$ BEGIN RAISE EXCEPTION USING MESSAGE = message; END $$;

-- RAISE_APPLICATION_ERROR for the stored routines: codes -20000 to -20999 give
-- "ORA-20nnn: message", as on the embedded database.
CREATE OR REPLACE FUNCTION ora.raise_application_error(code numeric, message text)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF code IS NULL OR code > -20000 OR code < -20999 THEN
    RAISE EXCEPTION 'ORA-21000: error number argument to raise_application_error is out of range';
  END IF;
  RAISE EXCEPTION USING MESSAGE = 'ORA-' || (-code)::bigint || ': ' || coalesce(message, '');
END $$;

-- A number as Oracle's NUMBER holds it: beyond its range (1e126) is ORA-01426, as a fetched
-- value is. STABLE, not IMMUTABLE: the check calls ora.fail and must stay inlinable.
CREATE OR REPLACE FUNCTION ora.num(v numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN abs(v) < 1e126 OR v IS NULL THEN v
              ELSE ora.fail('ORA-01426: numeric overflow') END
$$;
CREATE OR REPLACE FUNCTION ora.num(v text) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE t text := btrim(v);
BEGIN
  IF t IS NULL OR t = '' THEN RETURN NULL; END IF;
  IF t !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
    RAISE EXCEPTION 'ORA-01722: invalid number';
  END IF;
  RETURN ora.num(t::numeric);
END $$;

-- A NUMBER as a key of a bigint column (the ERP's ids), so the column's index serves; a value
-- with a fraction is no key (NULL matches nothing, as it would compare unequal).
CREATE OR REPLACE FUNCTION ora.key(v numeric) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN v = trunc(v) AND abs(v) < 9223372036854775807 THEN v::bigint END
$$;

-- SQL, so it is inlined: constant divisors fold away, the others cost no call a row.
CREATE OR REPLACE FUNCTION ora.divisor(v numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN v = 0 THEN ora.fail('ORA-01476: divisor is equal to zero') ELSE ora.num(v) END
$$;

-- STABLE as array_to_string is: an IMMUTABLE wrapper of a STABLE body is never inlined.
CREATE OR REPLACE FUNCTION ora.concat(VARIADIC parts text[]) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT nullif(array_to_string(parts, ''), '') $$;

CREATE OR REPLACE FUNCTION ora.to_char(v text) RETURNS text
LANGUAGE sql IMMUTABLE AS 'SELECT v';
-- Numbers as Oracle writes them: no trailing zeros, no zero before the point, scientific with
-- five significant digits beyond 40 characters. SQL (inlined in the statement): it runs per row.
CREATE OR REPLACE FUNCTION ora.to_char(v numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE
    WHEN length(trim_scale(v)::text) - CASE WHEN abs(v) < 1 AND v <> 0 THEN 1 ELSE 0 END > 40
      THEN upper(btrim(pg_catalog.to_char(v, '9.9999EEEE')))
    WHEN abs(v) < 1 AND v < 0 THEN '-' || substr(trim_scale(v)::text, 3)
    WHEN abs(v) < 1 AND v > 0 THEN substr(trim_scale(v)::text, 2)
    ELSE trim_scale(v)::text END
$$;
CREATE OR REPLACE FUNCTION ora.to_char(v timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT pg_catalog.to_char(v, 'DD/MM/YYYY') $$;
-- SQL (inlined): with a constant model the check folds away at planning.
CREATE OR REPLACE FUNCTION ora.to_char(v timestamp, model text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN upper(model) !~ '^(YYYY|MM|DD|HH24|MI|SS|[^A-Z0-9])*$'
              THEN ora.fail('ORA-01821: date format not recognized')::text
              ELSE nullif(pg_catalog.to_char(v, upper(model)), '') END
$$;
CREATE OR REPLACE FUNCTION ora.to_char(v numeric, model text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN RAISE EXCEPTION 'ORA-01481: invalid number format model'; END $$;

-- TO_DATE with the models YYYY, MM, DD, HH24, MI, SS and separators; missing fields as Oracle
-- fills them (day 1, this month and year, midnight).
CREATE OR REPLACE FUNCTION ora.to_date(v text, model text) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE AS $$
DECLARE
  m text := upper(model); pattern text := '^'; fields text[] := '{}'; parts text[];
  y int := extract(year from localtimestamp); mo int := extract(month from localtimestamp);
  d int := 1; h int := 0; mi int := 0; s int := 0; k int; token text;
BEGIN
  IF v IS NULL OR btrim(v) = '' THEN RETURN NULL; END IF;
  WHILE m <> '' LOOP
    token := substring(m from '^(YYYY|HH24|MM|DD|MI|SS)');
    IF token IS NOT NULL THEN
      pattern := pattern || CASE token WHEN 'YYYY' THEN '([0-9]{1,4})' ELSE '([0-9]{1,2})' END;
      fields := fields || token;
      m := substr(m, length(token) + 1);
    ELSIF substr(m, 1, 1) ~ '[A-Z0-9]' THEN
      RAISE EXCEPTION 'ORA-01821: date format not recognized';
    ELSE
      pattern := pattern || '[^A-Za-z0-9]';
      m := substr(m, 2);
    END IF;
  END LOOP;
  parts := regexp_match(btrim(v), pattern);
  IF parts IS NULL THEN RAISE EXCEPTION 'ORA-01861: literal does not match format string'; END IF;
  IF btrim(v) !~ (pattern || '$') THEN
    RAISE EXCEPTION 'ORA-01830: date format picture ends before converting entire input string';
  END IF;
  FOR k IN 1 .. array_length(fields, 1) LOOP
    CASE fields[k]
      WHEN 'YYYY' THEN y := parts[k]::int;
      WHEN 'MM' THEN mo := parts[k]::int;
      WHEN 'DD' THEN d := parts[k]::int;
      WHEN 'HH24' THEN h := parts[k]::int;
      WHEN 'MI' THEN mi := parts[k]::int;
      ELSE s := parts[k]::int;
    END CASE;
  END LOOP;
  IF y < 1 THEN RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999'; END IF;
  IF mo NOT BETWEEN 1 AND 12 THEN RAISE EXCEPTION 'ORA-01843: not a valid month'; END IF;
  IF d NOT BETWEEN 1 AND 31 THEN
    RAISE EXCEPTION 'ORA-01847: day of month must be between 1 and last day of month';
  END IF;
  IF h > 23 THEN RAISE EXCEPTION 'ORA-01850: hour must be between 0 and 23'; END IF;
  IF mi > 59 THEN RAISE EXCEPTION 'ORA-01851: minutes must be between 0 and 59'; END IF;
  IF s > 59 THEN RAISE EXCEPTION 'ORA-01852: seconds must be between 0 and 59'; END IF;
  IF d > extract(day from (make_date(y, mo, 1) + interval '1 month' - interval '1 day')) THEN
    RAISE EXCEPTION 'ORA-01839: date not valid for month specified';
  END IF;
  RETURN make_timestamp(y, mo, d, h, mi, s);
END $$;
CREATE OR REPLACE FUNCTION ora.to_date(v text) RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$ SELECT ora.date(v) $$;
CREATE OR REPLACE FUNCTION ora.to_date(v timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE AS 'SELECT v';

-- Text meeting a date: the session's format with an optional time, or the canonical form a
-- bound date travels in.
CREATE OR REPLACE FUNCTION ora.date(v timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE AS 'SELECT v';
CREATE OR REPLACE FUNCTION ora.date(v text) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  IF v ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}' THEN RETURN v::timestamp(0); END IF;
  IF btrim(v) ~ ' ' THEN RETURN ora.to_date(v, 'DD/MM/YYYY HH24:MI:SS'); END IF;
  RETURN ora.to_date(v, 'DD/MM/YYYY');
END $$;

CREATE OR REPLACE FUNCTION ora.date_add(d timestamp, days numeric) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE AS $$ SELECT d + round(days * 86400)::float8 * interval '1 second' $$;
CREATE OR REPLACE FUNCTION ora.date_diff(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT extract(epoch from (a - b)) / 86400 $$;

CREATE OR REPLACE FUNCTION ora.round(v numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT round(v, least(greatest(places, -400), 400)::int) $$;
CREATE OR REPLACE FUNCTION ora.trunc(v numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT trunc(v, least(greatest(places, -400), 400)::int) $$;
CREATE OR REPLACE FUNCTION ora.trunc(v timestamp, model text DEFAULT 'DD') RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE AS $$ SELECT oracle.trunc(v, model) $$;

CREATE OR REPLACE FUNCTION ora.trim(v text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(btrim(v, ' '), '') $$;
CREATE OR REPLACE FUNCTION ora.ltrim(v text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(ltrim(v, ' '), '') $$;
CREATE OR REPLACE FUNCTION ora.rtrim(v text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(rtrim(v, ' '), '') $$;
CREATE OR REPLACE FUNCTION ora.substr(v text, start numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(oracle.substr(v, start::int), '') $$;
CREATE OR REPLACE FUNCTION ora.substr(v text, start numeric, len numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT nullif(oracle.substr(v, start::int, len::int), '') $$;
CREATE OR REPLACE FUNCTION ora.instr(v text, s text, start numeric DEFAULT 1,
                                     nth numeric DEFAULT 1) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT oracle.instr(v, s, start::int, nth::int) $$;

-- DECODE's key: the position of the first search value equal to x (NULL equal to NULL), 0 for
-- none. The translator has given every value the type of the first search value.
CREATE OR REPLACE FUNCTION ora.decode_key(x anycompatible, VARIADIC searches anycompatiblearray)
RETURNS int LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(array_position(searches, x), 0) $$;

-- SYSDATE: the server's clock, or the one set by hand for the session (korva.clock_fixed).
CREATE OR REPLACE FUNCTION ora.sysdate() RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('korva.clock_fixed', true), '')::timestamp(0),
                  localtimestamp(0))
$$;
CREATE OR REPLACE FUNCTION ora.username() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT upper(session_user::text) $$;

GRANT USAGE ON SCHEMA ora TO PUBLIC;
RESET check_function_bodies;
)SQL";
}

void installDialectFunctions(PGconn* conn) {
    exec(conn, dialectFunctionsSql());
}

}  // namespace db::postgres

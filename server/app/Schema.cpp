/*
 * Holds the database layout as an ordered list of steps, which SchemaMigrations hands out. A step
 * is SQL text, a repair function over existing rows, or both. Tables such as tokens, bag and mails
 * lose their rows with their user through ON DELETE CASCADE, which SQLite follows only while
 * foreign keys are switched on. CHECK constraints refuse negative gold and item counts, so a spend
 * that goes too far fails as a statement. The login columns of users are unique yet may be NULL,
 * and SQLite lets many rows hold NULL there.
 */
#include "app/Schema.h"

#include <string>
#include <utility>

#include "app/Database.h"
#include "common/NxUtf8.h"

namespace vexaquz::server {

namespace {

// Accounts: one game account (users) may be reached by a guest device, a brand login, a maker
// login and a social-network id. Brand and maker logins are their own rows so they can be linked
// to and unlinked from a game account.
const char* kStep1 = R"SQL(
CREATE TABLE brand_accounts (
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL UNIQUE COLLATE NOCASE,
  pass_hash BLOB NOT NULL, pass_salt BLOB NOT NULL, pass_iter INTEGER NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE quz_accounts (
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL UNIQUE COLLATE NOCASE,
  email TEXT NOT NULL COLLATE NOCASE,
  pass_hash BLOB NOT NULL, pass_salt BLOB NOT NULL, pass_iter INTEGER NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  display_name TEXT NOT NULL,
  avatar TEXT NOT NULL DEFAULT '', border TEXT NOT NULL DEFAULT '',
  gold INTEGER NOT NULL DEFAULT 0 CHECK (gold >= 0),
  exp INTEGER NOT NULL DEFAULT 0,
  vip_point INTEGER NOT NULL DEFAULT 0,
  device_id TEXT UNIQUE,
  brand_id INTEGER UNIQUE REFERENCES brand_accounts(id),
  quz_id INTEGER UNIQUE REFERENCES quz_accounts(id),
  fb_id TEXT UNIQUE,
  energy_at INTEGER NOT NULL DEFAULT 0,
  free_gold_at INTEGER NOT NULL DEFAULT 0,
  free_heart_at INTEGER NOT NULL DEFAULT 0,
  purchases INTEGER NOT NULL DEFAULT 0,
  first_pay_received INTEGER NOT NULL DEFAULT 0,
  daily_claims INTEGER NOT NULL DEFAULT 0,
  daily_last TEXT NOT NULL DEFAULT '',
  open_puzzle TEXT NOT NULL DEFAULT '',
  open_daily INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);
CREATE TABLE tokens (
  hash BLOB PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX tokens_user ON tokens(user_id);
CREATE TABLE bag (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  shopid TEXT NOT NULL,
  product_type INTEGER NOT NULL,
  img_id TEXT NOT NULL,
  active INTEGER NOT NULL DEFAULT 0,
  expire_at INTEGER NOT NULL DEFAULT 0,
  count INTEGER NOT NULL DEFAULT 0 CHECK (count >= 0),
  UNIQUE (user_id, product_type, img_id));
CREATE TABLE mails (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  type INTEGER NOT NULL,
  name TEXT NOT NULL, content TEXT NOT NULL, reward TEXT NOT NULL DEFAULT '',
  readed INTEGER NOT NULL DEFAULT 0,
  claimed INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);
CREATE INDEX mails_user ON mails(user_id, id);
CREATE TABLE solves (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  puzzle_id TEXT NOT NULL,
  moves INTEGER NOT NULL,
  time_play REAL NOT NULL,
  daily INTEGER NOT NULL,
  day TEXT NOT NULL,
  rewards TEXT NOT NULL DEFAULT '',
  bonus_claimed INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);
CREATE INDEX solves_user ON solves(user_id, id);
CREATE INDEX solves_puzzle ON solves(puzzle_id);
CREATE INDEX solves_day ON solves(day);
CREATE TABLE free_items (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  day TEXT NOT NULL, kind TEXT NOT NULL, used INTEGER NOT NULL,
  PRIMARY KEY (user_id, day, kind)) WITHOUT ROWID;
CREATE TABLE level_claims (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  level INTEGER NOT NULL,
  claimed_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, level)) WITHOUT ROWID;
CREATE TABLE reset_codes (
  quz_id INTEGER PRIMARY KEY REFERENCES quz_accounts(id) ON DELETE CASCADE,
  code_hash BLOB NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0);
CREATE TABLE ad_events (
  id INTEGER PRIMARY KEY,
  ad_id TEXT NOT NULL, action TEXT NOT NULL, user_id INTEGER,
  created_at INTEGER NOT NULL);
)SQL";

// Texts stored before fields were checked for UTF-8: their stray bytes become U+FFFD, so that the
// answers listing them (rankings, profiles) and their owners' sign-in work again.
void RepairStoredText(Connection& c) {
    // Each pair works on one text column: select has to return the id first and the text second,
    // and update has to take the text first and the id second, since the loop below reads and
    // binds them in that order.
    struct Column {
        const char* select;
        const char* update;
    };
    const Column columns[] = {
        {"SELECT id, display_name FROM users", "UPDATE users SET display_name=? WHERE id=?"},
        {"SELECT id, email FROM quz_accounts", "UPDATE quz_accounts SET email=? WHERE id=?"},
    };
    for (const auto& col : columns) {
        // Repairs are gathered first and written once the read has run to its end, so no row
        // changes under the open SELECT. A fresh list for each column keeps ids of users apart
        // from ids of quz_accounts.
        std::vector<std::pair<int64_t, std::string>> fixes;
        auto& st = c.Query(col.select);
        while (st.Next()) {
            const std::string text = st.Text(1);
            // Valid text is left alone, so only damaged rows cost an UPDATE. The original stray
            // bytes cannot be recovered afterwards.
            if (!NxSdk::NxUtf8::IsValid(text))
                fixes.emplace_back(st.Int(0), NxSdk::NxUtf8::Encode(NxSdk::NxUtf8::Decode(text)));
        }
        for (const auto& [id, text] : fixes)
            c.Query(col.update, text, id).Run();
    }
}

// Failed sign-ins and reset attempts, so that a restart does not reset their limits.
const char* kStep4 = R"SQL(
CREATE TABLE limit_failures (
  scope TEXT NOT NULL, key TEXT NOT NULL, at INTEGER NOT NULL);
CREATE INDEX limit_failures_scope ON limit_failures(scope, at);
)SQL";

// Rewarded-video watches spent on a doubled claim: each show event pays once.
const char* kStep2 = R"SQL(
CREATE TABLE ad_rewards (
  show_event_id INTEGER PRIMARY KEY REFERENCES ad_events(id),
  user_id INTEGER NOT NULL, claim TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE INDEX ad_events_by_user ON ad_events(user_id, id);
)SQL";

}  // namespace

// A step's place in the list is its version number: the first entry takes a database from 0 to 1
// and the fourth from 3 to 4, so inserting, removing or reordering entries would make existing
// databases skip or repeat work. The third has empty SQL and only runs RepairStoredText, which
// needs the users and quz_accounts tables of the first.
const std::vector<SchemaStep>& SchemaMigrations() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; the SQL pointers refer to string literals, which live as long.
    static const std::vector<SchemaStep> steps = {
        {kStep1, nullptr}, {kStep2, nullptr}, {"", RepairStoredText}, {kStep4, nullptr}};
    return steps;
}

}  // namespace vexaquz::server

/*
 * Turns whatever lies at a store's path into an open store, or settles for values in memory and
 * says why. The file itself is checked first; a bad or missing one leads to the backup, and
 * without a good backup to a new empty table. A file that merely cannot be used now is left in
 * place. Connections that pass the check go to the target's callbacks, and the failure paths call
 * its detach instead. The backup is refreshed only after an attach succeeds, so a damaged file
 * cannot replace it.
 */
#include "platform/storage/SettingsRecovery.h"

#include <sqlite3.h>

#include "platform/storage/SettingsFileCheck.h"
#include "platform/storage/SettingsFiles.h"
#include "platform/storage/SettingsSql.h"

namespace eng {

using settings_sql::CloseQuietly;
using settings_sql::Quoted;

namespace {

// Milliseconds to wait for another program's lock. Retries run inside a commit, which can come at
// the end of a frame, so they wait far less than the start does.
constexpr int kStartBusyTimeoutMs = 250;
constexpr int kRetryBusyTimeoutMs = 10;

}  // namespace

SettingsRecovery::Result SettingsRecovery::Open(const std::string& path, const Target& target, Attempt attempt) {
    using Outcome = SettingsOpenResult::Outcome;
    using State = SettingsFileCheck::State;
    const std::string backup = path + ".bak";
    const int busyMs = attempt == Attempt::Start ? kStartBusyTimeoutMs : kRetryBusyTimeoutMs;

    auto result = [](Outcome outcome, std::string message, LogLevel level) {
        return Result{SettingsOpenResult{outcome, std::move(message)}, level};
    };
    auto unavailable = [&](const std::string& why) {
        target.detach();
        return result(Outcome::Unavailable,
                      "settings store " + Quoted(path) + " cannot be used: " + why +
                          "; running unsaved: what is written stays in memory, and opening is tried again at "
                          "each commit",
                      LogLevel::Error);
    };
    // Set only once the target has accepted the connection, and borrowed from it; backedUp reads
    // it, so it must run after a successful attach. Nothing here closes a connection that attach
    // refuses: the callback has to take charge of it either way.
    sqlite3* attached = nullptr;
    auto attach = [&](sqlite3* db, std::string& error) {
        if (!target.attach(db, error)) return false;
        attached = db;
        return true;
    };
    // Checks the file now at `path` and makes it the open store.
    auto attachPath = [&](std::string& error) {
        // Files just restored or created go through the same full check as one found on disk; here
        // Bad and Unusable both simply fail.
        SettingsFileCheck v = SettingsFileCheck::Run(path, SettingsFileCheck::Access::ReadWrite, busyMs);
        if (v.state != State::Good) {
            error = v.reason;
            return false;
        }
        return attach(v.db, error);
    };
    auto keys = [&] { return " (" + std::to_string(target.keyCount()) + " keys)"; };
    // The file is there but cannot be used as the store now; it may hold
    // progress. Read it if at all possible, so the game plays from it and
    // writes once it can; what cannot be read is left alone for the whole
    // session. A lock means another program is at the file: reading past
    // it could see a half-written state, so that is not tried.
    auto readOnly = [&](const SettingsFileCheck& rw) {
        // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
        // 517 & 0xff gives 5, SQLITE_BUSY.
        const int cause = rw.code & 0xff;
        SettingsFileCheck r;
        r.reason = rw.reason;
        if (cause != SQLITE_BUSY && cause != SQLITE_LOCKED) {
            // A Bad verdict from these looks moves nothing aside; it ends as Unreadable below. The
            // last look made supplies the reason that is reported.
            r = SettingsFileCheck::Run(path, SettingsFileCheck::Access::ReadOnly, busyMs);
            if (r.state != State::Good && !SettingsFiles::HasContent(path + "-wal") &&
                !SettingsFiles::HasContent(path + "-journal"))
                r = SettingsFileCheck::Run(path, SettingsFileCheck::Access::Immutable, busyMs);
        }
        if (r.state == State::Good) {
            std::string loadError;
            if (target.loadReadOnly(r.db, loadError))
                return result(Outcome::OpenedReadOnly,
                              "settings store " + Quoted(path) + " opened for reading only" + keys() +
                                  ": it cannot be written now (" + rw.reason +
                                  "); the game plays from its values and saves what it writes once the file "
                                  "can be written (tried at each commit)",
                              LogLevel::Warning);
            // The file passed the check but its values did not load, so this falls through to
            // Unreadable with the load error as reason.
            r.reason = loadError;
        }
        target.detach();
        return result(Outcome::Unreadable,
                      "settings store " + Quoted(path) + " is there but cannot be read (" + rw.reason +
                          (r.reason == rw.reason ? "" : "; reading only: " + r.reason) +
                          "); it is kept as it is: this session plays from defaults, saves nothing and never "
                          "writes over it, and the next start reads it again",
                      LogLevel::Error);
    };
    // Backs up the store just attached; a failure is told on the same line.
    auto backedUp = [&](std::string& message, LogLevel& level) {
        std::string error;
        if (SettingsFiles::MakeBackup(attached, path, error)) return;
        message += "; the backup " + Quoted(backup) + " could not be written: " + error;
        // Raises Info only, so the Error of a recovery or an empty start is not lowered to
        // Warning.
        if (level == LogLevel::Info) level = LogLevel::Warning;
    };

    std::string error;
    std::string trouble;  // what was wrong with the main file
    // Taken before anything is moved, because it later picks the log level of a recovery and tells
    // Created from StartedEmpty.
    const bool existed = SettingsFiles::Exists(path);
    if (existed) {
        SettingsFileCheck v = SettingsFileCheck::Run(path, SettingsFileCheck::Access::ReadWrite, busyMs);
        if (v.state == State::Good) {
            if (!attach(v.db, error)) return unavailable(error);
            std::string message = "settings store " + Quoted(path) + " opened" + keys();
            LogLevel level = LogLevel::Info;
            backedUp(message, level);
            return result(Outcome::Opened, message, level);
        }
        // Only a start tries the read-only look; a retry reports Unavailable and leaves the file
        // for the next commit.
        if (v.state == State::Unusable) return attempt == Attempt::Start ? readOnly(v) : unavailable(v.reason);
        // The bad file has to leave this name before going on: the writes below pass replace as
        // false and refuse an existing target.
        std::string aside = SettingsFiles::MoveAside(path, error);
        if (aside.empty()) return unavailable("it is damaged (" + v.reason + ") and could not be moved aside: " + error);
        trouble = Quoted(path) + " is damaged (" + v.reason + "); it was moved aside to " + Quoted(aside);
    } else if (SettingsFiles::HasContent(path + "-wal")) {
        // A wal without its database would be replayed into the next file of
        // that name.
        std::string aside = SettingsFiles::MoveAside(path, error);
        trouble = Quoted(path) + " was missing but its -wal file was there; it was moved aside to " +
                  Quoted(aside + "-wal");
    } else {
        SettingsFiles::RemoveIfPresent(path + "-wal");
        SettingsFiles::RemoveIfPresent(path + "-shm");
    }
    const std::string what = trouble.empty() ? Quoted(path) + " was missing" : trouble;

    std::string backupTrouble;
    if (SettingsFiles::Exists(backup)) {
        SettingsFileCheck b = SettingsFileCheck::Run(backup, SettingsFileCheck::Access::ReadOnly, busyMs);
        if (b.state == State::Good) {
            // The backup's connection is the source of the copy, so it stays open until the write
            // returns and is closed before the new file is attached.
            bool restored = SettingsFiles::WriteAtomically(
                path, false, [&](sqlite3* dest, std::string& err) { return SettingsFiles::CopyDatabase(b.db, dest, err); },
                error);
            CloseQuietly(b.db);
            if (!restored || !attachPath(error))
                return unavailable(what + "; restoring the backup " + Quoted(backup) + " failed: " + error);
            std::string message = "settings store " + what + "; restored from the backup " + Quoted(backup) + keys();
            // Replacing a damaged file may lose changes newer than the backup, hence Error; a file
            // that was just missing gives Warning.
            LogLevel level = existed ? LogLevel::Error : LogLevel::Warning;
            backedUp(message, level);
            return result(Outcome::Recovered, message, level);
        }
        // A damaged backup does not stop the open: with it reported, the code goes on to create an
        // empty store.
        if (b.state == State::Bad) {
            std::string aside = SettingsFiles::MoveAside(backup, error);
            backupTrouble = "the backup " + Quoted(backup) + " is damaged too (" + b.reason + ")" +
                            (aside.empty() ? "" : "; it was moved aside to " + Quoted(aside));
        } else {
            // Starting empty now would have the next open back up the empty
            // store over the one copy of the progress.
            return unavailable(what + " and the backup " + Quoted(backup) + " cannot be read (" + b.reason + ")");
        }
    }

    // Reached when the backup is absent or damaged. The order matters: attachPath runs only if the
    // new file was written and renamed into place.
    if (!SettingsFiles::WriteAtomically(path, false, SettingsFiles::CreateTable, error) || !attachPath(error))
        return unavailable((trouble.empty() ? "" : trouble + "; ") + "creating a new store failed: " + error);
    // Created needs both no file at the start and no damaged backup. A missing file with a damaged
    // backup is StartedEmpty, since progress existed; a missing file with a leftover -wal is still
    // Created, but logged as Warning.
    if (!existed && backupTrouble.empty()) {
        std::string message = "settings store " + (trouble.empty() ? Quoted(path) + " created" : trouble + "; created anew");
        LogLevel level = trouble.empty() ? LogLevel::Info : LogLevel::Warning;
        backedUp(message, level);
        return result(Outcome::Created, message, level);
    }
    std::string message = "settings store " + what + "; " + (backupTrouble.empty() ? "there is no backup" : backupTrouble) +
                          "; started empty";
    LogLevel level = LogLevel::Error;
    backedUp(message, level);
    return result(Outcome::StartedEmpty, message, level);
}

}  // namespace eng

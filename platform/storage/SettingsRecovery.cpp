#include "platform/storage/SettingsRecovery.h"

#include <sqlite3.h>

#include "platform/log/Log.h"
#include "platform/storage/SettingsFileCheck.h"
#include "platform/storage/SettingsFiles.h"
#include "platform/storage/SettingsSql.h"

namespace eng {

using settings_sql::CloseQuietly;
using settings_sql::Quoted;

SettingsOpenResult SettingsRecovery::Open(const std::string& path, const Target& target) {
    using Outcome = SettingsOpenResult::Outcome;
    using State = SettingsFileCheck::State;
    const std::string backup = path + ".bak";

    auto unavailable = [&](const std::string& why) {
        target.detach();
        std::string message = "settings store " + Quoted(path) + " cannot be used: " + why +
                              "; nothing will be saved this session";
        Log::Error(message);
        return SettingsOpenResult{Outcome::Unavailable, message};
    };
    // Checks the file now at `path` and makes it the open store.
    sqlite3* attached = nullptr;
    auto attach = [&](sqlite3* db, std::string& error) {
        if (!target.attach(db, error)) return false;
        attached = db;
        return true;
    };
    auto attachPath = [&](std::string& error) {
        SettingsFileCheck v = SettingsFileCheck::Run(path, false);
        if (v.state != State::Good) {
            error = v.reason;
            return false;
        }
        return attach(v.db, error);
    };
    auto keys = [&] { return std::to_string(target.keyCount()); };

    std::string error;
    std::string trouble;  // what was wrong with the main file
    const bool existed = SettingsFiles::Exists(path);
    if (existed) {
        SettingsFileCheck v = SettingsFileCheck::Run(path, false);
        if (v.state == State::Good) {
            if (!attach(v.db, error)) return unavailable(error);
            SettingsFiles::MakeBackup(attached, path);
            std::string message = "settings store " + Quoted(path) + " opened (" + keys() + " keys)";
            Log::Info(message);
            return {Outcome::Opened, message};
        }
        if (v.state == State::Unusable) return unavailable(v.reason);
        std::string aside = SettingsFiles::MoveAside(path, error);
        if (aside.empty()) return unavailable("it is damaged (" + v.reason + ") and could not be moved aside: " + error);
        trouble = Quoted(path) + " is damaged (" + v.reason + "); it was moved aside to " + Quoted(aside);
    } else {
        // A wal without its database would be replayed into the next file of
        // that name.
        if (SettingsFiles::HasContent(path + "-wal")) {
            std::string aside = SettingsFiles::MoveAside(path, error);
            Log::Warning("settings store " + Quoted(path) + " is missing but its -wal file was there; moved it aside to " +
                         Quoted(aside + "-wal"));
        }
        SettingsFiles::RemoveIfPresent(path + "-wal");
        SettingsFiles::RemoveIfPresent(path + "-shm");
    }

    std::string backupTrouble;
    if (SettingsFiles::Exists(backup)) {
        SettingsFileCheck b = SettingsFileCheck::Run(backup, true);
        if (b.state == State::Good) {
            bool restored = SettingsFiles::WriteAtomically(
                path, false, [&](sqlite3* dest, std::string& err) { return SettingsFiles::CopyDatabase(b.db, dest, err); },
                error);
            CloseQuietly(b.db);
            if (!restored || !attachPath(error))
                return unavailable((trouble.empty() ? Quoted(path) + " is missing" : trouble) +
                                   "; restoring the backup " + Quoted(backup) + " failed: " + error);
            SettingsFiles::MakeBackup(attached, path);
            std::string message = "settings store " + (trouble.empty() ? Quoted(path) + " was missing" : trouble) +
                                  "; restored from the backup " + Quoted(backup) + " (" + keys() + " keys)";
            if (existed)
                Log::Error(message);
            else
                Log::Warning(message);
            return {Outcome::Recovered, message};
        }
        if (b.state == State::Bad) {
            std::string aside = SettingsFiles::MoveAside(backup, error);
            backupTrouble = "the backup " + Quoted(backup) + " is damaged too (" + b.reason + ")" +
                            (aside.empty() ? "" : "; it was moved aside to " + Quoted(aside));
        } else {
            // Starting empty now would have the next open back up the empty
            // store over the one copy of the progress.
            return unavailable((trouble.empty() ? Quoted(path) + " is missing" : trouble) + " and the backup " +
                               Quoted(backup) + " cannot be read (" + b.reason + ")");
        }
    }

    if (!SettingsFiles::WriteAtomically(path, false, SettingsFiles::CreateTable, error) || !attachPath(error))
        return unavailable((trouble.empty() ? "" : trouble + "; ") + "creating a new store failed: " + error);
    SettingsFiles::MakeBackup(attached, path);
    if (!existed && backupTrouble.empty()) {
        std::string message = "settings store " + Quoted(path) + " created";
        Log::Info(message);
        return {Outcome::Created, message};
    }
    std::string message = "settings store " + (trouble.empty() ? Quoted(path) + " was missing" : trouble) + "; " +
                          (backupTrouble.empty() ? "there is no backup" : backupTrouble) +
                          "; starting with an empty store";
    Log::Error(message);
    return {Outcome::StartedEmpty, message};
}

}  // namespace eng

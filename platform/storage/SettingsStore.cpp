#include "platform/storage/SettingsStore.h"

#include "platform/storage/SaveSync.h"

namespace eng {

namespace {

// Never destroyed: the store may still be in use while other statics (the
// log among them) are torn down at exit. The engine calls Close() at quit.
SettingsDatabase& Slot() {
    static SettingsDatabase* current = new SettingsDatabase();
    return *current;
}

// The vector helpers build their three keys here, so the auto-save's writes
// allocate nothing once the buffer has grown to the longest key.
std::string& KeyBuffer(std::string_view key, const char* suffix) {
    static std::string buffer;
    buffer.assign(key);
    buffer.append(suffix);
    return buffer;
}

}  // namespace

int SettingsStore::GetInt(std::string_view key, int defaultValue) { return Slot().GetInt(key, defaultValue); }
float SettingsStore::GetFloat(std::string_view key, float defaultValue) { return Slot().GetFloat(key, defaultValue); }
void SettingsStore::SetInt(std::string_view key, int value) { Slot().SetInt(key, value); }
void SettingsStore::SetFloat(std::string_view key, float value) { Slot().SetFloat(key, value); }
bool SettingsStore::HasKey(std::string_view key) { return Slot().HasKey(key); }
void SettingsStore::DeleteKey(std::string_view key) { Slot().DeleteKey(key); }
SettingsCommitStatus SettingsStore::Commit() {
    SettingsCommitStatus status = Slot().Commit();
    if (status.written > 0) SaveSync::FilesChanged();
    return status;
}
bool SettingsStore::HasPendingWrites() { return Slot().HasPendingWrites(); }

void SettingsStore::SetVector3(std::string_view key, Vec3 value) {
    SettingsDatabase& db = Slot();
    db.SetFloat(KeyBuffer(key, "V3X"), value.x);
    db.SetFloat(KeyBuffer(key, "V3Y"), value.y);
    db.SetFloat(KeyBuffer(key, "V3Z"), value.z);
}

Vec3 SettingsStore::GetVector3(std::string_view key) {
    SettingsDatabase& db = Slot();
    Vec3 v;
    v.x = db.GetFloat(KeyBuffer(key, "V3X"), 0);
    v.y = db.GetFloat(KeyBuffer(key, "V3Y"), 0);
    v.z = db.GetFloat(KeyBuffer(key, "V3Z"), 0);
    return v;
}

void SettingsStore::SetBool(std::string_view key, bool value) { Slot().SetInt(key, value ? 1 : 0); }
bool SettingsStore::Getbool(std::string_view key) { return Slot().GetInt(key, 0) == 1; }

SettingsOpenResult SettingsStore::Open(const std::string& path) {
    SettingsOpenResult opened = Slot().Open(path);
    SaveSync::FilesChanged();  // the backup, a repair, the save id
    return opened;
}
SettingsCommitStatus SettingsStore::Close() {
    SettingsCommitStatus status = Slot().Close();
    SaveSync::FilesChanged();
    return status;
}
void SettingsStore::UseInMemory() { (void)Slot().Close(); }
SettingsDatabase& SettingsStore::Current() { return Slot(); }

}  // namespace eng

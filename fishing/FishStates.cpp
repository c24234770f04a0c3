#include "fishing/FishStates.h"

#include <string>

#include "core/Definations.h"
#include "core/SavedKeys.h"
#include "platform/storage/SettingsStore.h"

namespace game {

using namespace eng;

void FishStates::DeclareFields(Fields<FishStates>& f) {
    f.Field("defs", &FishStates::defs).Field("fishStates", &FishStates::fishStates);
}

void FishStates::OnCreate() { Instance = this; }

void FishStates::OnFirstFrame() {
    defs = Definations::Instance;
    if (Definations* catalogue = defs.get())
        for (const Fish2& fish : catalogue->fishes) fishStates.push_back(FishState{fish.name, false});
    UpdateStates();
}

bool FishStates::GetFishState(std::string_view name) const {
    // Every entry is visited: the one appended at start comes after any the
    // scene held for the same type, and it is the one that decides.
    bool state = false;
    for (const FishState& s : fishStates)
        if (s.name == name) state = s.active;
    return state;
}

void FishStates::UpdateStates() {
    for (FishState& s : fishStates)
        if (!s.active) s.active = SettingsStore::Getbool(SavedKeys::FishSatate(s.name));
}

}  // namespace game

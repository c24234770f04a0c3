/*
 * Plays back scripted ad outcomes and logs the requests. Show posts a failure, or a start followed
 * by the outcome; with holdFinish the placement waits in held_ until FinishShown takes it. Neither
 * Initialize nor passing time affects the answers.
 */
#include "platform/services/ScriptedAdNetwork.h"

#include "platform/services/Advertisement.h"

namespace eng {

ScriptedAdNetwork::ScriptedAdNetwork() { previous_ = Advertisement::SetNetwork(this); }
// Networks installed on top of each other must be destroyed in reverse order, or previous_ may
// point to one already gone.
ScriptedAdNetwork::~ScriptedAdNetwork() { Advertisement::SetNetwork(previous_); }

void ScriptedAdNetwork::Initialize(const std::string& gameId, bool testMode) { inits_.push_back({gameId, testMode}); }

bool ScriptedAdNetwork::IsReady(const std::string& placementId) {
    auto it = answers_.find(placementId);
    return it != answers_.end() && it->second != Answer::NotReady;
}

void ScriptedAdNetwork::Show(const std::string& placementId) {
    shows_.push_back(placementId);
    if (!IsReady(placementId)) {
        PostFinished(placementId, AdShowResult::Failed);
        return;
    }
    // Failed counts as ready in IsReady, so the failure shows only here, without a start.
    if (answers_[placementId] == Answer::Failed) {
        PostFinished(placementId, AdShowResult::Failed);
        return;
    }
    PostStarted(placementId);
    if (holdFinish)
        held_.push_back(placementId);
    else
        PostOutcome(placementId);
}

void ScriptedAdNetwork::FinishShown() {
    if (held_.empty()) return;
    std::string placement = held_.front();
    held_.erase(held_.begin());
    PostOutcome(placement);
}

void ScriptedAdNetwork::PostOutcome(const std::string& placementId) {
    // The answer is read when the ad finishes, so SetAnswer can still change the outcome of a held
    // ad; NotReady by then reports Failed.
    switch (answers_[placementId]) {
        case Answer::Skipped: PostFinished(placementId, AdShowResult::Skipped); break;
        case Answer::Finished: PostFinished(placementId, AdShowResult::Finished); break;
        default: PostFinished(placementId, AdShowResult::Failed); break;
    }
}

}  // namespace eng

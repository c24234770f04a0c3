#pragma once
// For tests: an ad network that answers as told, per placement: not ready,
// or ready with a show that fails, is skipped or is finished. A show posts
// OnAdStarted and, unless finishes are held, its OnAdFinished at once (both
// delivered by the next DeliverCallbacks); with holdFinish the ad stays on
// screen until FinishShown. Installs itself as the game's network while
// alive (Advertisement::SetNetwork), and records what the game asked.
#include <map>
#include <string>
#include <vector>

#include "platform/services/AdNetwork.h"

namespace eng {

class ScriptedAdNetwork : public AdNetwork {
public:
    enum class Answer { NotReady, Failed, Skipped, Finished };

    ScriptedAdNetwork();
    ~ScriptedAdNetwork() override;
    ScriptedAdNetwork(const ScriptedAdNetwork&) = delete;
    ScriptedAdNetwork& operator=(const ScriptedAdNetwork&) = delete;

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placementId) override;
    void Show(const std::string& placementId) override;

    // Placements without an answer are not ready.
    void SetAnswer(const std::string& placementId, Answer answer) { answers_[placementId] = answer; }
    bool holdFinish = false;
    // Posts the finish of the oldest held ad with its placement's answer.
    void FinishShown();
    // Posts an error callback, as a network would on its own.
    void Error(const std::string& message) { PostError(message); }

    struct Init {
        std::string gameId;
        bool testMode;
    };
    const std::vector<Init>& initializations() const { return inits_; }
    const std::vector<std::string>& shows() const { return shows_; }

private:
    void PostOutcome(const std::string& placementId);

    std::map<std::string, Answer> answers_;
    std::vector<Init> inits_;
    std::vector<std::string> shows_;
    std::vector<std::string> held_;
    AdNetwork* previous_ = nullptr;
};

}  // namespace eng

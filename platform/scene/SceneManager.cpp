#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/content/ContentRoot.h"
#include "platform/log/Log.h"
#include "platform/runtime/World.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneLoaderSystem.h"
#include "platform/serialize/InputFile.h"
#include "platform/threads/Threads.h"

namespace eng {

namespace {
// How much of a scene file the async reader takes per frame.
constexpr size_t kReadPerFrame = 8 * 1024;

SceneManager::AsyncLoader& AsyncLoaderOverride() {
    static SceneManager::AsyncLoader loader;
    return loader;
}
World& CurrentWorld() {
    World* w = World::Current();
    if (!w) throw std::logic_error("no world is running");
    return *w;
}
}  // namespace

// An async load's reading: one slice of the file a step, and the parse in the
// step that reads the last slice (or in the first, for an empty file). The
// reader thread steps it as the frames allow; without threads the frame
// steps it itself, on the same frames as a lockstep reader.
class SceneFileReader {
public:
    explicit SceneFileReader(std::string file) : file_(std::move(file)) {}
    // The slice the next step reads (the number of slices read so far).
    uint64_t nextSlice() const { return slice_; }
    bool done() const { return done_; }
    // Throws SceneLoadError.
    void Step(AsyncOperation& op, Json& doc) {
        if (!in_) {
            // A FIFO or a device at the name is refused at once: waiting on
            // it here would also hold up the quit, which joins the reader.
            in_ = std::make_unique<InputFile>(file_, InputFile::kMaxSceneBytes, "a scene file");
            if (in_->openFailed()) throw SceneLoadError(file_ + ": cannot open the file: " + in_->error());
            if (!in_->ok()) throw SceneLoadError(file_ + ": the file " + in_->error());
            size_ = static_cast<size_t>(in_->size());
            text_.assign(size_, '\0');
        }
        if (at_ < size_) {
            const size_t n = std::min(kReadPerFrame, size_ - at_);
            if (!in_->Read(text_.data() + at_, n, at_)) throw SceneLoadError(file_ + ": the file " + in_->error());
            at_ += n;
            ++slice_;
            op.ReportProgress(0.8f * static_cast<float>(at_) / static_cast<float>(size_));
        }
        if (at_ >= size_) {
            doc = ParseJson(text_, file_);
            done_ = true;
        }
    }

private:
    std::string file_;
    std::unique_ptr<InputFile> in_;
    std::string text_;
    size_t size_ = 0, at_ = 0;
    uint64_t slice_ = 0;
    bool done_ = false;
};

// error_ is a plain string written just before done_ is set, so it is read only after done_ is
// seen true.
std::string AsyncOperation::error() const { return done_.load() ? error_ : std::string(); }

Scene& SceneManager::GetActiveScene() { return CurrentWorld().activeScene(); }

void SceneManager::LoadScene(const std::string& name) { CurrentWorld().GetSystem<SceneLoaderSystem>().Request(name); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (AsyncLoaderOverride()) return AsyncLoaderOverride()(name);
    return CurrentWorld().GetSystem<SceneLoaderSystem>().RequestAsync(name);
}

void SceneManager::SetAsyncLoader(AsyncLoader loader) { AsyncLoaderOverride() = std::move(loader); }

bool SceneManager::LoadSceneImmediate(const std::string& name) {
    // CurrentWorld() is inside the try, so having no running world is also logged and returned as
    // false.
    try {
        LoadSceneNow(CurrentWorld(), name);
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("scene \"") + name + "\" not loaded: " + e.what());
        return false;
    }
}

void SceneManager::LoadSceneNow(World& world, const std::string& name) {
    std::string file = ScenePath(name);
    Json doc = ReadJsonFile(file);
    world.GetSystem<SceneLoaderSystem>().SwitchNow(name, doc, file);
}

std::string SceneManager::ContentDir() { return ContentRoot::Dir(); }
void SceneManager::SetContentDir(std::string dir) { ContentRoot::SetDir(std::move(dir)); }
std::string SceneManager::ScenePath(const std::string& name) { return ContentDir() + "/scenes/" + name + ".json"; }

// ---------------------------------------------------------------------------

SceneLoaderSystem::~SceneLoaderSystem() {
    for (auto& p : pending_) {
        {
            // Set under the lock so that the reader cannot miss it between testing its condition
            // and going to sleep. The join below is needed because destroying a joinable
            // std::thread ends the program.
            std::lock_guard lock(p->pace->mutex);
            p->pace->cancelled = true;
        }
        p->pace->wake.notify_all();
        if (p->reader.joinable()) p->reader.join();
    }
}

void SceneLoaderSystem::Request(const std::string& name) { requests_.push_back(name); }

std::shared_ptr<AsyncOperation> SceneLoaderSystem::RequestAsync(const std::string& name) {
    auto p = std::make_unique<Pending>();
    p->name = name;
    p->file = SceneManager::ScenePath(name);
    p->op = std::make_shared<AsyncOperation>();
    p->doc = std::make_shared<Json>();
    p->error = std::make_shared<std::string>();
    p->ready = std::make_shared<std::atomic<bool>>(false);
    p->pace = std::make_shared<Pace>();
    // The reader touches only what it shares through these pointers. It
    // reads one slice of the file per frame, as a phone's loading screen
    // does, so the load never takes the storage from under a frame and the
    // bar shows the bytes read so far; the parse follows the last slice.
    if (!Threads::Available()) {
        p->inlineReader = std::make_shared<SceneFileReader>(p->file);
        StepWithoutThread(*p);
    } else {
        p->reader = std::thread([file = p->file, op = p->op, doc = p->doc, error = p->error, ready = p->ready,
                                 pace = p->pace] {
            try {
                SceneFileReader reader(file);
                while (!reader.done()) {
                    if (const uint64_t slice = reader.nextSlice(); slice > 0) {
                        std::unique_lock lock(pace->mutex);
                        pace->waitingFor = slice;
                        pace->progressed.notify_all();
                        pace->wake.wait(lock, [&] { return pace->cancelled || pace->frames >= slice; });
                        if (pace->cancelled) throw SceneLoadError(file + ": loading cancelled");
                    }
                    reader.Step(*op, *doc);
                }
            } catch (const std::exception& e) {
                *error = e.what();
            }
            op->ReportProgress(0.9f);
            ready->store(true);
            std::lock_guard lock(pace->mutex);
            pace->finished = true;
            pace->progressed.notify_all();
        });
    }
    std::shared_ptr<AsyncOperation> op = p->op;
    pending_.push_back(std::move(p));
    return op;
}

void SceneLoaderSystem::StepWithoutThread(Pending& p) {
    SceneFileReader& reader = *p.inlineReader;
    if (reader.done() || p.pace->finished) return;
    try {
        while (!reader.done() && reader.nextSlice() <= p.pace->frames) reader.Step(*p.op, *p.doc);
    } catch (const std::exception& e) {
        *p.error = e.what();
    }
    if (!reader.done() && p.error->empty()) return;
    p.op->ReportProgress(0.9f);
    p.ready->store(true);
    p.pace->finished = true;
}

void SceneLoaderSystem::SwitchNow(const std::string& name, const Json& doc, const std::string& file) {
    // The new objects are built (without hooks) before the old scene goes,
    // so that a bad file changes nothing; their creation hooks run once the
    // old scene is unloaded, when the outer batch closes.
    world_.BeginCreationBatch();
    Scene& old = world_.activeScene();
    Scene& fresh = world_.CreateScene(name);
    world_.SetActiveScene(fresh);
    try {
        BuildSceneObjects(world_, doc, file);
    } catch (...) {
        // The old scene is made active again before the fresh one is unloaded. The batch must be
        // closed on this path too, before the error goes on to the caller.
        world_.SetActiveScene(old);
        world_.UnloadScene(fresh);
        world_.EndCreationBatch();
        throw;
    }
    world_.UnloadScene(old);
    world_.SetActiveScene(fresh);
    world_.EndCreationBatch();
}

void SceneLoaderSystem::OnFrameBegin(float) {
    std::vector<std::string> requests;
    requests.swap(requests_);
    for (const std::string& name : requests) {
        try {
            SceneManager::LoadSceneNow(world_, name);
        } catch (const std::exception& e) {
            Log::Error(std::string("scene \"") + name + "\" not loaded: " + e.what());
        }
    }
    for (auto& p : pending_) {
        {
            std::lock_guard lock(p->pace->mutex);
            ++p->pace->frames;
        }
        p->pace->wake.notify_all();
        if (p->inlineReader) {
            StepWithoutThread(*p);
        } else if (lockstep_) {
            Pace& pace = *p->pace;
            std::unique_lock lock(pace.mutex);
            pace.progressed.wait(lock, [&] { return pace.finished || pace.waitingFor > pace.frames; });
        }
    }
    for (size_t i = 0; i < pending_.size();) {
        Pending& p = *pending_[i];
        if (!p.ready->load() || !p.op->allowSceneActivation) {
            ++i;
            continue;
        }
        if (p.reader.joinable()) p.reader.join();
        if (p.error->empty()) {
            try {
                SwitchNow(p.name, *p.doc, p.file);
            } catch (const std::exception& e) {
                *p.error = e.what();
            }
        }
        if (!p.error->empty()) Log::Error(std::string("scene \"") + p.name + "\" not loaded: " + *p.error);
        p.op->error_ = *p.error;
        p.op->progress_.store(1.0f);
        p.op->done_.store(true);
        pending_.erase(pending_.begin() + static_cast<long>(i));
    }
}

}  // namespace eng

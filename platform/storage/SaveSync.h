#pragma once
// The save's files as the browser keeps them: an in-memory file system that
// the page copies to IndexedDB. After every commit that wrote, and after an
// open or a close, the store calls FilesChanged and the page starts a copy
// (asynchronous: a copy asked for while one runs follows it). Natively the
// files are on disk already and this does nothing.
namespace eng {

class SaveSync {
public:
    SaveSync() = delete;
    static void FilesChanged();
};

}  // namespace eng

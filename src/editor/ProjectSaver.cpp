#include "editor/ProjectSaver.h"

#include "core/Files.h"

namespace zavoro::editor {

ProjectSaver::ProjectSaver() : thread_([this] { run(); }) {}

ProjectSaver::~ProjectSaver() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::uint64_t ProjectSaver::submit(std::vector<SaveFile> files) {
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        number = ++nextNumber_;
        queue_.push_back({number, std::move(files)});
    }
    wake_.notify_all();
    return number;
}

void ProjectSaver::flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = nextNumber_;
    idle_.wait(lock, [&] { return lastFinished_ >= target; });
}

std::uint64_t ProjectSaver::lastWritten() const {
    std::lock_guard lock(mutex_);
    return lastWritten_;
}

void ProjectSaver::setBeforeWrite(std::function<void(std::uint64_t)> hook) {
    std::lock_guard lock(mutex_);
    beforeWrite_ = std::move(hook);
}

void ProjectSaver::run() {
    for (;;) {
        Request request;
        std::function<void(std::uint64_t)> hook;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            // Only the newest waiting snapshot matters: the older ones are skipped.
            request = std::move(queue_.back());
            queue_.clear();
            hook = beforeWrite_;
        }
        if (hook) hook(request.number);
        for (const SaveFile& file : request.files)
            (void)files::writeAtomically(file.path, file.data); // the next save writes it again
        {
            std::lock_guard lock(mutex_);
            lastWritten_ = request.number;
            lastFinished_ = request.number;
        }
        idle_.notify_all();
    }
}

} // namespace zavoro::editor

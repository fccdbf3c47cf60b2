#include "editor/ProjectSaver.h"

#include "core/Files.h"

#include <algorithm>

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

void ProjectSaver::submitTask(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({0, {}, std::move(task)});
    }
    wake_.notify_all();
}

void ProjectSaver::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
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
        bool overtaken = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            request = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            // A save with a newer save waiting behind it is skipped: only the newest matters.
            overtaken = !request.task && std::any_of(queue_.begin(), queue_.end(),
                                                     [](const Request& r) { return !r.task; });
            hook = beforeWrite_;
        }
        if (request.task) {
            request.task();
        } else if (!overtaken) {
            if (hook) hook(request.number);
            for (const SaveFile& file : request.files)
                (void)files::writeAtomically(file.path, file.data); // the next save writes it again
        }
        {
            std::lock_guard lock(mutex_);
            if (!request.task) {
                if (!overtaken) lastWritten_ = request.number;
            }
            busy_ = false;
        }
        idle_.notify_all();
    }
}

} // namespace zavoro::editor

/*
 * Runs saves and file tasks one at a time on a worker thread, fed by a queue under one mutex.
 * Submitting adds a request and wakes the worker, which takes the front one, writes or runs it
 * with the mutex released, then records the result and signals idle_, on which flush waits. Files
 * that fail stay in unwritten_, which only the worker touches and therefore needs no lock.
 */
#include "editor/ProjectSaver.h"

#include "core/Files.h"
#include "core/Log.h"

#include <algorithm>

namespace zavoro::editor {

// The thread may enter run() at once, so thread_ has to stay the last member declared: the mutex,
// queue and flags must exist before it starts.
ProjectSaver::ProjectSaver() : thread_([this] { run(); }) {}

// Stopping does not drop work: run() returns only once the queue is empty, so the join lasts until
// the remaining requests are done.
ProjectSaver::~ProjectSaver() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::uint64_t ProjectSaver::submit(std::vector<SaveFile> files, SaveDone done) {
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        // Numbered under the same lock as the push, so queue order and number order agree even
        // with several submitting threads.
        number = ++nextNumber_;
        queue_.push_back({number, std::move(files), {}, {}, std::move(done)});
    }
    wake_.notify_all();
    return number;
}

std::uint64_t ProjectSaver::submit(MakeFiles make, SaveDone done) {
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        number = ++nextNumber_;
        queue_.push_back({number, {}, std::move(make), {}, std::move(done)});
    }
    wake_.notify_all();
    return number;
}

void ProjectSaver::submitTask(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        // Tasks carry number 0 and use up no save number; lastWritten_ and failure_ are not
        // changed by them.
        queue_.push_back({0, {}, {}, std::move(task)});
    }
    wake_.notify_all();
}

// Must not be called from a task, a hook or a done callback: busy_ stays true while those run on
// the worker, so the wait would never end.
core::Expected<void, QString> ProjectSaver::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
    if (failure_) return core::unexpected(*failure_);
    return {};
}

std::uint64_t ProjectSaver::lastWritten() const {
    std::lock_guard lock(mutex_);
    return lastWritten_;
}

std::optional<QString> ProjectSaver::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

void ProjectSaver::setBeforeWrite(std::function<void(std::uint64_t)> hook) {
    std::lock_guard lock(mutex_);
    beforeWrite_ = std::move(hook);
}

// With save 1, a task and save 2 queued, save 1 is skipped because save 2 waits behind it, the
// task runs, then save 2 is written.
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
            // Set under the lock that popped the request, so flush never sees an empty queue while
            // work is still in hand.
            busy_ = true;
            // A save with a newer save waiting behind it is skipped: only the newest matters.
            overtaken = !request.task &&
                        std::any_of(queue_.begin(), queue_.end(), [](const Request& r) { return !r.task; });
            hook = beforeWrite_;
        }
        std::optional<QString> failed;
        if (request.task) {
            request.task();
        } else if (!overtaken) {
            if (hook) hook(request.number);
            failed = write(request.make ? request.make() : std::move(request.files));
        }
        if (!request.task && !overtaken) {
            {
                // The result is stored before done is called, and done runs without the lock, so
                // it may submit again or read lastWritten().
                std::lock_guard lock(mutex_);
                if (!failed) lastWritten_ = request.number;
                failure_ = failed;
            }
            if (request.done) request.done(request.number, failed);
        }
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
}

std::optional<QString> ProjectSaver::write(const std::vector<SaveFile>& files) {
    // What earlier saves could not write goes first, unless this save brings a newer copy.
    std::vector<SaveFile> pending;
    for (auto& [path, data] : unwritten_)
        if (std::none_of(files.begin(), files.end(), [&](const SaveFile& f) { return f.path == path; }))
            pending.push_back({path, std::move(data)});
    // The loop above moved the data out of these entries, so they must go; files that fail again
    // are put back below.
    unwritten_.clear();
    pending.insert(pending.end(), files.begin(), files.end());
    std::optional<QString> failed;
    for (const SaveFile& file : pending) {
        if (auto written = core::files::writeAtomically(file.path, file.data); !written) {
            // One failure does not stop the remaining files; each failed one is kept for the next
            // save, and the first reason is returned.
            unwritten_[file.path] = file.data;
            if (!failed) failed = written.error();
        }
    }
    if (failed) core::logLine(QStringLiteral("Failed to save the project: ") + *failed);
    return failed;
}

} // namespace zavoro::editor

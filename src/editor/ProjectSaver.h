#pragma once
// The editor's one save worker. Saves are numbered in the order they are asked for and
// written strictly one after another on a thread of their own, so an older snapshot never
// lands after a newer one; a request that a newer one overtook while waiting is skipped.
// Every file is written whole to a temporary name and renamed over the old one.

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zavoro::editor {

struct SaveFile {
    QString path; // absolute
    QByteArray data;
};

class ProjectSaver {
public:
    ProjectSaver();
    ~ProjectSaver(); // writes what is queued, then stops
    ProjectSaver(const ProjectSaver&) = delete;
    ProjectSaver& operator=(const ProjectSaver&) = delete;

    // Queues one save of these files; gives its number.
    std::uint64_t submit(std::vector<SaveFile> files);
    // Queues file work (a picture copy) that later saves must not overtake; never skipped.
    void submitTask(std::function<void()> task);
    // Waits until everything queued so far is done (written or skipped).
    void flush();
    // The newest save number that reached the disk.
    std::uint64_t lastWritten() const;

    // Called on the worker before a save is written (tests hold the first save here).
    void setBeforeWrite(std::function<void(std::uint64_t)> hook);

private:
    struct Request {
        std::uint64_t number = 0;
        std::vector<SaveFile> files;
        std::function<void()> task; // set for file work, empty for a save
    };
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Request> queue_;
    std::uint64_t nextNumber_ = 0;
    std::uint64_t lastWritten_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::function<void(std::uint64_t)> beforeWrite_;
    std::thread thread_;
};

} // namespace zavoro::editor

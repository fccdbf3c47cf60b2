#pragma once
// The editor's one save worker. Saves are numbered in the order they are asked for and
// written strictly one after another on a thread of their own, so an older snapshot never
// lands after a newer one; a request that a newer one overtook while waiting is skipped.
// Every file is written whole to a temporary name and renamed over the old one.
//
// A file that cannot be written stays pending: the next save writes it again (its own copy
// when it brings a newer one). Until a save writes everything, the reason it failed is kept.

#include "core/Expected.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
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

    // Called on the worker when a save has run: its number, and why it failed (none when
    // every file reached the disk). A skipped save is not reported.
    using SaveDone = std::function<void(std::uint64_t, const std::optional<QString>&)>;

    // Queues one save of these files; gives its number.
    std::uint64_t submit(std::vector<SaveFile> files, SaveDone done = {});
    // Queues one save whose files are made on the worker when its turn comes (encoding large
    // documents off the caller's thread); a save a newer one overtook never makes them. It may
    // make none: then only what earlier saves could not write goes.
    using MakeFiles = std::function<std::vector<SaveFile>()>;
    std::uint64_t submit(MakeFiles make, SaveDone done = {});
    // Queues file work (a picture copy) that later saves must not overtake; never skipped.
    void submitTask(std::function<void()> task);
    // Waits until everything queued so far is done (written, failed or skipped); fails with
    // the reason when the files of a failed save are still pending.
    core::Expected<void, QString> flush();
    // The newest save number that reached the disk.
    std::uint64_t lastWritten() const;
    // Why the last save that ran failed, while its files are pending; none otherwise.
    std::optional<QString> failure() const;

    // Called on the worker before a save is written (tests hold the first save here).
    void setBeforeWrite(std::function<void(std::uint64_t)> hook);

private:
    struct Request {
        std::uint64_t number = 0;
        std::vector<SaveFile> files;
        MakeFiles make;             // set for a save whose files are made on the worker
        std::function<void()> task; // set for file work, empty for a save
        SaveDone done;
    };
    void run();
    // Writes the files and those earlier saves left pending; gives the first failure.
    std::optional<QString> write(const std::vector<SaveFile>& files);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Request> queue_;
    std::uint64_t nextNumber_ = 0;
    std::uint64_t lastWritten_ = 0;
    std::map<QString, QByteArray> unwritten_; // worker only; by path: files of failed saves
    std::optional<QString> failure_;
    bool busy_ = false;
    bool stopping_ = false;
    std::function<void(std::uint64_t)> beforeWrite_;
    std::thread thread_;
};

} // namespace zavoro::editor

#pragma once
// The file chooser the user would answer, scripted with one path (none: the user cancels) and
// one answer to the question before an import.

#include "editing/SubtitleFiles.h"

namespace zavoro::test {

class ScriptedFileChooser final : public editing::FileChooser {
public:
    explicit ScriptedFileChooser(std::optional<QString> answer) : answer_(std::move(answer)) {}
    std::optional<QString> chooseSaveFile(const QString&, const QString& proposedName,
                                          const QStringList&) override {
        proposed = proposedName;
        return answer_;
    }
    std::optional<QString> chooseOpenFile(const QString&, const QStringList&) override { return answer_; }
    Keep askBeforeImporting(const QString&, const QString& question) override {
        asked = question;
        return keep;
    }

    QString proposed;          // the name the save dialog offered
    Keep keep = Keep::replace; // the answer to the question before an import
    QString asked;             // the question, when one was asked

private:
    std::optional<QString> answer_;
};

} // namespace zavoro::test

#pragma once
// The file chooser the user would answer, scripted with one path (none: the user cancels).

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

    QString proposed; // the name the save dialog offered

private:
    std::optional<QString> answer_;
};

} // namespace zavoro::test

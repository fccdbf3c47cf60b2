#pragma once
// What the panel tests share: the real editor state over a recorded project in a temporary
// store (lavfi media), run on the test's own clock, and the kit's theme.

#include "../../editor/EditorFixtures.h"
#include "ui/kit/KitFixture.h"
#include "ui/panels/PanelContext.h"

#include <QTest>

namespace zavoro::ui::panels::test {

class PanelFixture : public ::testing::Test,
                     public ui::kit::test::KitFixture,
                     public zavoro::test::EditorProjectFixture {
public:
    void SetUp() override {
        ASSERT_TRUE(ok);
        vm = open();
        // The preview's first build tells the recording's length.
        scheduler.advance(zavoro::editor::EditorViewModel::rebuildDelay + 0.05);
        if (!player.calls.empty()) player.answer(player.calls.size() - 1, 2.0);
    }
    PanelContext context() { return {*vm, theme, nullptr, nullptr}; }
    // The project as stored on disk once the debounced save has run.
    project::ProjectPtr saved() {
        scheduler.advance(zavoro::editor::EditorViewModel::projectSaveDelay + 0.1);
        saver.flush();
        return reread();
    }
    std::unique_ptr<zavoro::editor::EditorViewModel> vm;
};

// Shows `w` at the panel column's size and lets its layouts settle.
inline void showPanel(QWidget& w, int height = 900) {
    w.resize(280, height);
    w.show();
    QCoreApplication::processEvents();
}

} // namespace zavoro::ui::panels::test

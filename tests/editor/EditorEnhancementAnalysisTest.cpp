// Applying enhancements shows the analysing state for one turn of the event loop, then asks
// for the preview rebuild; the flag is the shared analysis counter.

#include "EditorFixtures.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editor;

namespace {

// Call 0 on the player comes from opening the project, so the tests count on from one call.
class EnhancementAnalysis : public ::testing::Test, protected test::EditorProjectFixture {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs with a null vm.
        ASSERT_TRUE(ok);
        vm = open();
        player.answer(0, 2.0);
        // Connected after open(), so analysing holds only changes made from here on, in order.
        QObject::connect(vm.get(), &PropertyOwner::propertyChanged, [this](const char* name) {
            if (std::string_view(name) == "isAnalyzing") analysing.push_back(vm->isAnalyzing());
        });
    }
    void applyDenoise(bool on) {
        // Denoise is the flag at index 1, the same index the rebuilt request is checked at.
        vm->applyEnhancementSettings({false, on, false, false, false}, {0.5, 0.5, 0.5, 0.5, 0.5});
    }

    std::unique_ptr<EditorViewModel> vm;
    std::vector<bool> analysing;
};

TEST_F(EnhancementAnalysis, AppliedValuesAnalyseForAMomentThenRebuild) {
    const auto requests = vm->compositionRebuildRequestID();
    applyDenoise(true);
    EXPECT_TRUE(vm->isAnalyzing());
    EXPECT_EQ(vm->compositionRebuildRequestID(), requests) << "the rebuild waits for the hop";
    // Advancing by zero runs the hop without letting rebuildDelay pass: the request ID goes up
    // now, the player is called only later.
    scheduler.advance(0.0);
    EXPECT_FALSE(vm->isAnalyzing());
    EXPECT_EQ(vm->compositionRebuildRequestID(), requests + 1);
    EXPECT_EQ(analysing, (std::vector<bool>{true, false}));
    scheduler.advance(EditorViewModel::rebuildDelay);
    ASSERT_EQ(player.calls.size(), 2u);
    EXPECT_TRUE(player.calls.back().request.enhancements[1]);
}

TEST_F(EnhancementAnalysis, AnotherRunningAnalysisKeepsTheFlag) {
    vm->beginAnalysis(); // silence detection, say
    applyDenoise(true);
    // The count goes from 1 to 2 with the apply, back to 1 here, and to 0 at endAnalysis().
    scheduler.advance(0.0);
    EXPECT_TRUE(vm->isAnalyzing()) << "ending the brief step does not end the other analysis";
    vm->endAnalysis();
    EXPECT_FALSE(vm->isAnalyzing());
}

TEST_F(EnhancementAnalysis, UnchangedValuesStartNoStepAndAClosedEditorIgnoresAPendingOne) {
    // Compared with the count before, since opening may have left work waiting.
    const std::size_t waiting = scheduler.waiting();
    applyDenoise(false); // what the project holds already
    EXPECT_FALSE(vm->isAnalyzing());
    EXPECT_EQ(scheduler.waiting(), waiting);
    EXPECT_TRUE(analysing.empty());

    applyDenoise(true);
    vm.reset();
    scheduler.advance(1.0); // the hop finds no editor
    EXPECT_EQ(player.calls.size(), 1u);
}

} // namespace

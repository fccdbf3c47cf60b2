// Both context menus: which entries show, which are disabled, with their texts and symbols.

#include "ui/timeline/TimelineMenus.h"

#include <gtest/gtest.h>

namespace zavoro::ui {
namespace {

using zavoro::timeline::ClipType;
using zavoro::timeline::TrackType;
using A = timeline::TimelineMenuAction;

// Flattens a menu to title and enabled pairs so that one comparison covers the order, the texts
// and the enabled states. A separator becomes "-" whatever its title, but it keeps its enabled
// flag, which is why the expected lists pair "-" with true.
std::vector<std::pair<QString, bool>> shape(const std::vector<timeline::TimelineMenuEntry>& entries) {
    std::vector<std::pair<QString, bool>> out;
    for (const auto& e : entries)
        out.emplace_back(e.action == A::separator ? QStringLiteral("-") : e.title, e.enabled);
    return out;
}

// Returns a pointer into the vector passed in, so it is good only while that vector lives: the
// tests use the result in the same expression as the call. Null means the menu has no such entry,
// so EXPECT_FALSE(find(...)) checks for absence, while ->enabled checks an entry that must be
// there.
const timeline::TimelineMenuEntry* find(const std::vector<timeline::TimelineMenuEntry>& entries, A action) {
    for (const auto& e : entries)
        if (e.action == action) return &e;
    return nullptr;
}

TEST(ClipMenu, EntriesByKindLockPlayheadAndClipboard) {
    // The clip starts at 2 and lasts 3, so it ends at 5; the playhead at 3 lies inside it. The
    // track is unlocked, the clipboard is empty and there are no clips to merge.
    timeline::ClipMenuContext video{TrackType::video, false, ClipType::video, 2, 3, 3, false, 0};
    using S = std::vector<std::pair<QString, bool>>;
    // The parentheses around S{...} keep its commas from splitting the macro's arguments.
    EXPECT_EQ(shape(clipMenuEntries(video)), (S{{"Open Properties", true},
                                                {"Detect Faces", true},
                                                {"-", true},
                                                {"Split at Playhead", true},
                                                {"Duplicate", true},
                                                {"Copy", true},
                                                {"Paste", false},
                                                {"-", true},
                                                {"Delete", true}}));
    EXPECT_TRUE(find(clipMenuEntries(video), A::deleteClip)->destructive);
    EXPECT_EQ(find(clipMenuEntries(video), A::splitAtPlayhead)->symbol, QStringLiteral("scissors"));

    timeline::ClipMenuContext c = video;
    for (double t : {2.0, 5.0}) { // the playhead at an edge
        c.currentTime = t;
        EXPECT_FALSE(find(clipMenuEntries(c), A::splitAtPlayhead)->enabled);
    }
    // About 2.033: a thirtieth past the start is already far enough inside for a split.
    c.currentTime = 2.0 + 1.0 / 30;
    EXPECT_TRUE(find(clipMenuEntries(c), A::splitAtPlayhead)->enabled);

    // Back to the playhead at 3, so that the position no longer disables the split and the lock
    // below is what does.
    c = video;
    c.trackType = TrackType::text;
    c.clipType = ClipType::text;
    c.clipboardHoldsItem = true;
    EXPECT_FALSE(find(clipMenuEntries(c), A::detectFaces));
    EXPECT_TRUE(find(clipMenuEntries(c), A::pasteOnClip)->enabled);

    // Copying leaves the track unchanged and stays enabled under the lock.
    c.trackLocked = true;
    EXPECT_FALSE(find(clipMenuEntries(c), A::splitAtPlayhead)->enabled);
    EXPECT_FALSE(find(clipMenuEntries(c), A::duplicateClip)->enabled);
    EXPECT_TRUE(find(clipMenuEntries(c), A::copyClip)->enabled);
    EXPECT_FALSE(find(clipMenuEntries(c), A::deleteClip)->enabled);

    // The track is unlocked, so it is the clip's kind that disables Duplicate and Copy here. The
    // last value counts the mergeable clips: one is too few, two are enough.
    timeline::ClipMenuContext zoom{TrackType::magicZoom, false, ClipType::magicZoom, 0, 2, 1, false, 1};
    EXPECT_FALSE(find(clipMenuEntries(zoom), A::duplicateClip)->enabled);
    EXPECT_FALSE(find(clipMenuEntries(zoom), A::copyClip)->enabled);
    EXPECT_FALSE(find(clipMenuEntries(zoom), A::pasteOnClip)->enabled);
    EXPECT_EQ(find(clipMenuEntries(zoom), A::mergeMagicZoom)->title, QStringLiteral("Merge Vuzev Adaz"));
    EXPECT_FALSE(find(clipMenuEntries(zoom), A::mergeMagicZoom)->enabled);
    zoom.mergeableMagicZoomClips = 2;
    EXPECT_TRUE(find(clipMenuEntries(zoom), A::mergeMagicZoom)->enabled);
    EXPECT_FALSE(find(clipMenuEntries(video), A::mergeMagicZoom));
}

TEST(TrackHeaderMenu, EntriesByKindLockVisibilityAndClips) {
    // Unlocked, visible, two clips, in the timeline, with nothing to paste.
    timeline::TrackMenuContext text{TrackType::text, false, true, 2, true, false};
    using S = std::vector<std::pair<QString, bool>>;
    EXPECT_EQ(shape(trackMenuEntries(text)), (S{{"Copy Track", true},
                                                {"Duplicate Track", true},
                                                {"Paste", false},
                                                {"-", true},
                                                {"Lock Track", true},
                                                {"Hide Track", true},
                                                {"Close Gaps", true},
                                                {"-", true},
                                                {"Delete Track", true}}));
    EXPECT_EQ(find(trackMenuEntries(text), A::toggleLock)->symbol, QStringLiteral("lock"));
    EXPECT_EQ(find(trackMenuEntries(text), A::toggleVisibility)->symbol, QStringLiteral("eye.slash"));

    // Title and symbol name what a click will do, not the present state: a locked track offers
    // "Unlock Track" with the open lock, a hidden one "Show Track" with the plain eye.
    timeline::TrackMenuContext c = text;
    c.locked = true;
    c.visible = false;
    EXPECT_EQ(find(trackMenuEntries(c), A::toggleLock)->title, QStringLiteral("Unlock Track"));
    EXPECT_EQ(find(trackMenuEntries(c), A::toggleLock)->symbol, QStringLiteral("lock.open"));
    EXPECT_EQ(find(trackMenuEntries(c), A::toggleVisibility)->title, QStringLiteral("Show Track"));
    EXPECT_EQ(find(trackMenuEntries(c), A::toggleVisibility)->symbol, QStringLiteral("eye"));
    EXPECT_FALSE(find(trackMenuEntries(c), A::closeGaps)->enabled);
    // Starting again from the unlocked, visible track leaves the clip count as the only cause:
    // Close Gaps needs at least two clips.
    for (int clips : {0, 1}) {
        c = text;
        c.clipCount = clips;
        EXPECT_FALSE(find(trackMenuEntries(c), A::closeGaps)->enabled);
    }
    // Outside the timeline the entry is left out altogether, not merely disabled.
    c.inTimeline = false;
    EXPECT_FALSE(find(trackMenuEntries(c), A::closeGaps));

    // With no clips there is nothing to export, yet importing and pasting still work; the lock
    // then stops the import too.
    timeline::TrackMenuContext subtitle{TrackType::subtitle, false, true, 0, true, true};
    EXPECT_FALSE(find(trackMenuEntries(subtitle), A::exportSubtitles)->enabled);
    EXPECT_TRUE(find(trackMenuEntries(subtitle), A::importSubtitles)->enabled);
    EXPECT_TRUE(find(trackMenuEntries(subtitle), A::pasteOnTrack)->enabled);
    subtitle.locked = true;
    EXPECT_FALSE(find(trackMenuEntries(subtitle), A::importSubtitles)->enabled);
    EXPECT_FALSE(find(trackMenuEntries(text), A::exportSubtitles));

    // Three clips and no lock, so the kind alone rules out copying and duplicating, while Paste
    // stays enabled.
    timeline::TrackMenuContext zoom{TrackType::magicZoom, false, true, 3, true, true};
    EXPECT_FALSE(find(trackMenuEntries(zoom), A::copyTrack)->enabled);
    EXPECT_FALSE(find(trackMenuEntries(zoom), A::duplicateTrack)->enabled);
    EXPECT_TRUE(find(trackMenuEntries(zoom), A::pasteOnTrack)->enabled);
    // The video track cannot be deleted even when unlocked, unlike the text track above; the
    // disabled entry keeps its destructive mark.
    timeline::TrackMenuContext video{TrackType::video, false, true, 1, true, false};
    EXPECT_FALSE(find(trackMenuEntries(video), A::deleteTrack)->enabled);
    EXPECT_TRUE(find(trackMenuEntries(video), A::deleteTrack)->destructive);
}

} // namespace
} // namespace zavoro::ui

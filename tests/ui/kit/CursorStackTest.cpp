// Hover regions push their cursor on entry and pop back to the one before on exit.

#include "ui/kit/CursorStack.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace zavoro::ui::kit;

TEST(CursorStack, PushesAndPopsBackToTheCursorBefore) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    pushOrPopCursor(true, Qt::OpenHandCursor);
    pushOrPopCursor(true, Qt::SizeVerCursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
    pushOrPopCursor(false, Qt::CrossCursor); // the cursor of a pop is ignored
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::OpenHandCursor);
    pushOrPopCursor(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    pushOrPopCursor(false); // an empty stack stays empty
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

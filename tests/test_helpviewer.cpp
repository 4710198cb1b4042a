// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer as a small handbook: the topic asked for at the top of the
// view, Back and Forward through the topics followed, Esc and Ctrl+W to
// close; asked for from the modal difficulty dialog it belongs to that dialog
// and opens beside it, or over it when there is no room.
#include "tests/support/game_fixture.h"
#include "toolkit/help.h"
#include "toolkit/screen.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

using gametest::GameTest;

namespace {

class HelpViewerTest : public GameTest {
protected:
    tk::Help& help = tk::Help::instance();

    // Where a heading stands in the view, from its top.
    int headingTop(const char* heading) const {
        QTextBrowser* page = help.viewer();
        QTextBlock block = page->document()->begin();
        while (block.isValid() &&
               !(block.blockFormat().headingLevel() == 2 && block.text() == QString::fromUtf8(heading)))
            block = block.next();
        if (!block.isValid()) {
            ADD_FAILURE() << "no heading " << heading;
            return -1;
        }
        const QTextCursor at(block);
        return page->cursorRect(at).top();
    }
    // A key as the player presses it in the viewer, which has the keyboard.
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* window = help.viewerWindow();
        window->activateWindow();
        QCoreApplication::processEvents();
        QTest::keyClick(window, Qt::Key(qtKey), modifiers);
    }
};

TEST_F(HelpViewerTest, TheTopicComesToTheTopAndBackAndForwardRetraceTheTopics) {
    help.setFile(QStringLiteral(KRSHLN_SOURCE_DIR) + "/Hlp/Krshhelp.hlp");
    const struct {
        int context;
        const char* heading;
    } topics[] = {{50, "Управление главным героем"}, {40, "Меню и пауза"}, {10, "Цель игры"}};
    for (const auto& t : topics) {
        SCOPED_TRACE(t.heading);
        help.showContext(t.context);
        ASSERT_NE(help.viewerWindow(), nullptr);
        // The last topic too: the page leaves room below it.
        const int top = headingTop(t.heading);
        EXPECT_GE(top, 0);
        EXPECT_LE(top, 40);
    }
    QWidget* window = help.viewerWindow();
    EXPECT_GE(window->width(), 600) << "sized for reading";
    EXPECT_GE(window->height(), 500);

    const int atGoal = help.viewer()->verticalScrollBar()->value();
    help.showContents();
    EXPECT_EQ(help.viewer()->verticalScrollBar()->value(), 0);
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(help.viewer()->verticalScrollBar()->value(), atGoal);
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_LE(headingTop("Меню и пауза"), 40);
    key(Qt::Key_Right, Qt::AltModifier);
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(help.viewer()->verticalScrollBar()->value(), 0) << "forward again to the contents";
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(help.viewer()->verticalScrollBar()->value(), 0) << "nothing further on";

    // A link followed is a step of the history too.
    help.viewer()->anchorClicked(QUrl(QStringLiteral("#context-30")));
    EXPECT_LE(headingTop("Игра на время"), 40);
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(help.viewer()->verticalScrollBar()->value(), 0);

    for (const auto& closing :
         {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_W, Qt::ControlModifier}}) {
        help.showContents();
        ASSERT_TRUE(help.viewerWindow()->isVisible());
        key(closing.first, closing.second);
        EXPECT_FALSE(help.viewerWindow()->isVisible());
    }
}

TEST_F(HelpViewerTest, FromTheModalDialogItBelongsToItBesideOrOverIt) {
    const struct {
        int width, height;
        bool beside;
    } screens[] = {{2560, 1440, true}, {1024, 768, false}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.width);
        tk::Screen::instance().overrideSize(s.width, s.height);
        startProgram([&](TfmSettings& d) {
            QTest::mouseClick(d.Label16->widget(), Qt::LeftButton, {}, QPoint(3, 3));
            QWidget* viewer = help.viewerWindow();
            ASSERT_NE(viewer, nullptr);
            EXPECT_EQ(viewer->parentWidget(), d.widget())
                << "a child of the modal dialog is not blocked by it";
            EXPECT_TRUE(viewer->isWindow());
            EXPECT_TRUE(viewer->isVisible());
            const QRect area(0, 0, s.width, s.height);
            EXPECT_TRUE(area.contains(viewer->frameGeometry())) << "on the screen";
            const QRect dialog = d.widget()->frameGeometry();
            if (s.beside)
                EXPECT_GT(viewer->x(), dialog.right()) << "beside the dialog";
            else
                EXPECT_TRUE(dialog.intersects(viewer->frameGeometry())) << "over the dialog";
            EXPECT_LE(headingTop("Управление главным героем"), 40);
            key(Qt::Key_Escape);
            EXPECT_FALSE(help.viewerWindow()->isVisible());
            EXPECT_TRUE(d.visible()) << "Esc in the help closes only the help";
            d.btOK->click();
        });
        EXPECT_EQ(help.requests().size(), 1u);
        restart();
    }
}

} // namespace

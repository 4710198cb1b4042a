// SPDX-License-Identifier: GPL-3.0-or-later
// Menu commands: their keys (modifiers, disabled items and parents, hidden
// items, a disabled or blocked main window), clicks from code and from the
// menu bar.
#include "tests/support/toolkit_fixture.h"
#include "toolkit/help.h"
#include "toolkit/menu.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>

#include <memory>

using namespace tktest;

namespace {

using tk::vk::kDown, tk::vk::kF1, tk::vk::kF2, tk::vk::kLeft, tk::vk::kPause, tk::vk::kSpace, tk::vk::kUp;

// Sends key events and clicks to a small form built from an in-memory component stream, and
// compares the names of the menu items whose OnClick ran, in order. The form's Log handler appends
// the sender's name to a list. The fixture makes this form the main form and puts a key-recording
// widget inside it, so a test can see both which commands fired and which keys went on to the
// widget. The list grows until it is cleared: pressOnMain clears it itself, and other input needs
// a clear beforehand.
tk::stream::Node item(const QString& name, const char* caption, int shortCut = 0, bool visible = true,
                      std::vector<tk::stream::Node> children = {}) {
    std::vector<tk::stream::Property> props = {prop("Caption", caption)};
    // A zero shortcut is not written to the stream at all, so the item loads without a ShortCut
    // property.
    if (shortCut)
        props.push_back(prop("ShortCut", shortCut));
    if (!visible)
        props.push_back(flag("Visible", false));
    // A lone dash is the separator caption. It gets no handler, so a separator can never appear in
    // the click list.
    if (QString::fromUtf8(caption) != QLatin1String("-"))
        props.push_back(ident("OnClick", "Log"));
    return node("TMenuItem", name, props, std::move(children));
}

// A main window with the game's menu: visible menus with F1 and F2, and hidden
// commands for the action keys, two of them sharing Left.
class MainWindow : public tk::Form {
public:
    // Oldest click first. A key that clicks an item inside a menu adds the parent's name before
    // the item's.
    std::vector<QString> clicks;
    // Runs after the name is recorded, so a hook that throws still leaves its click in the list.
    std::function<void(const QString&)> onLog;

    MainWindow() {
        // Registered before createFrom, because the stream refers to this handler by the name
        // "Log".
        addHandler("Log", [this](tk::Component* sender) {
            clicks.push_back(sender->name());
            if (onLog)
                onLog(sender->name());
        });
        // The order of the items matters: mmBTLeft stands before mmSecondLeft, and the key tests
        // expect the first match to win. The hidden commands sit at the top level, so they have no
        // parent item to click first.
        const auto root =
            node("TMainWindow", "fmMain",
                 {prop("ClientWidth", 200), prop("ClientHeight", 120), ident("Menu", "MainMenu")},
                 {node("TMainMenu", "MainMenu", {prop("Left", 8), prop("Top", 8)},
                       {item("mmGame", "Игра", 0, true,
                             {item("mmNewGame", "Новая", kF2), item("N1", "-"), item("mmExit", "Выход")}),
                        item("mmHelp", "Справка", 0, true,
                             {item("N2", "Содержание", kF1), item("N4", "О программе")}),
                        item("mmBTLeft", "MainLeft", kLeft, false),
                        item("mmSecondLeft", "SecondLeft", kLeft, false),
                        item("mmCtrlLeft", "CtrlLeft", kLeft | tk::kShortCutCtrl, false),
                        item("mmPickUp", "PickUp", kSpace, false), item("mmUp", "Up", kUp, false),
                        item("mmDown", "mmDown", kDown, false), item("mmPause", "mmPause", kPause, false)})});
        createFrom(tk::stream::write(root), "TMainWindow");
    }
    tk::MenuItem& menuItem(const QString& name) { return get<tk::MenuItem>(name); }
};

// Records the keys that reach it.
class KeySink : public QWidget {
public:
    using QWidget::QWidget;
    // Key codes only, without modifiers, in order of arrival. Nothing clears the list except the
    // tests themselves.
    std::vector<int> keys;

protected:
    // The base class is not called, since it would ignore the event and let Qt pass it to the
    // parent widget. Here the key stops at the sink.
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};

class CommandTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        main = std::make_unique<MainWindow>();
        // The application gets a plain pointer; the fixture keeps ownership through main.
        tk::Application::instance().setMainForm(main.get());
        main->show();
        sink = new KeySink(main->containerWidget());
        sink->setFocusPolicy(Qt::StrongFocus);
        sink->show();
    }
    void TearDown() override {
        // The form goes first, while the toolkit set up by the base class is still there. The sink
        // is its child widget and goes with it.
        main.reset();
        ToolkitTest::TearDown();
    }
    // Sends the key to the sink inside the form and returns a copy of the clicks it caused.
    // Clearing first makes each result stand for one key press; the sink's own key list is left as
    // it was.
    std::vector<QString> pressOnMain(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        main->clicks.clear();
        pressKey(key, mods, sink);
        return main->clicks;
    }
    std::unique_ptr<MainWindow> main;
    // Owned by its Qt parent, so the fixture does not delete it. A test that deletes it early has
    // to stop using pressOnMain, which sends its keys here.
    KeySink* sink = nullptr;
};

using Clicks = std::vector<QString>;

TEST_F(CommandTest, KeysClickTheFirstItemWithTheirShortcutAndItsParentsFirst) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        Clicks clicks;
    };
    // Modifiers have to match exactly, except that the keypad flag is disregarded: Ctrl+Left finds
    // mmCtrlLeft, while Ctrl+Shift+Left finds nothing. F2 belongs to an item inside a menu, so it
    // yields two clicks, mmGame and then mmNewGame.
    const Case cases[] = {
        {Qt::Key_Left, Qt::NoModifier, {"mmBTLeft"}}, // hidden, and the first of two
        {Qt::Key_Left, Qt::KeypadModifier, {"mmBTLeft"}},
        {Qt::Key_Up, Qt::NoModifier, {"mmUp"}},
        {Qt::Key_Down, Qt::NoModifier, {"mmDown"}},
        {Qt::Key_Space, Qt::NoModifier, {"mmPickUp"}},
        {Qt::Key_Pause, Qt::NoModifier, {"mmPause"}},
        {Qt::Key_F2, Qt::NoModifier, {"mmGame", "mmNewGame"}},
        {Qt::Key_F1, Qt::NoModifier, {"mmHelp", "N2"}},
        {Qt::Key_Right, Qt::NoModifier, {}},
        {Qt::Key_Left, Qt::ShiftModifier, {}},
        {Qt::Key_Space, Qt::ControlModifier, {}},
        {Qt::Key_Up, Qt::AltModifier, {}},
        {Qt::Key_F2, Qt::ShiftModifier, {}},
        {Qt::Key_Left, Qt::ControlModifier, {"mmCtrlLeft"}},
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pressOnMain(c.key, c.mods), c.clicks) << "key " << c.key << " mods " << c.mods;
}

TEST_F(CommandTest, ADisabledItemOrParentTakesNoKeyAndTheKeyGoesOn) {
    struct Case {
        const char* disabled;
        Qt::Key key;
    };
    // With mmGame disabled, mmNewGame is itself still enabled, yet F2 must not reach it.
    const Case cases[] = {
        {"mmBTLeft", Qt::Key_Left}, // the second item with Left does not step in
        {"mmPickUp", Qt::Key_Space}, {"mmNewGame", Qt::Key_F2},
        {"mmGame", Qt::Key_F2},      {"mmHelp", Qt::Key_F1},
    };
    for (const Case& c : cases) {
        main->menuItem(c.disabled).setEnabled(false);
        // pressOnMain clears only the clicks, so without this the keys of earlier rounds would
        // still be in the list compared below.
        sink->keys.clear();
        EXPECT_EQ(pressOnMain(c.key), Clicks{}) << c.disabled;
        EXPECT_EQ(sink->keys, std::vector<int>{c.key}) << c.disabled;
        // Each round disables one item only; left disabled, mmNewGame would make the mmGame round
        // pass for the wrong reason.
        main->menuItem(c.disabled).setEnabled(true);
    }
    EXPECT_EQ(pressOnMain(Qt::Key_F2), (Clicks{"mmGame", "mmNewGame"}));
}

TEST_F(CommandTest, AFocusedButtonNeverTakesSpaceFromAnEnabledCommand) {
    auto* button = new QPushButton("btConti", main->containerWidget());
    button->show();
    int pushed = 0;
    // Qt emits clicked for Space on the key's release, so a count of one means that both press and
    // release got through to the button.
    QObject::connect(button, &QPushButton::clicked, [&] { ++pushed; });
    main->clicks.clear();
    pressKey(Qt::Key_Space, Qt::NoModifier, button);
    EXPECT_EQ(main->clicks, Clicks{"mmPickUp"});
    EXPECT_EQ(pushed, 0);

    // With the command out of the way, the same key falls through to the button and pushes it.
    main->menuItem("mmPickUp").setEnabled(false);
    main->clicks.clear();
    pressKey(Qt::Key_Space, Qt::NoModifier, button);
    EXPECT_EQ(main->clicks, Clicks{});
    EXPECT_EQ(pushed, 1);
}

TEST_F(CommandTest, ADisabledMainWindowTakesNoKeys) {
    main->setEnabled(false);
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Space, Qt::Key_F2, Qt::Key_Pause})
        EXPECT_EQ(pressOnMain(key), Clicks{}) << key;
    main->setEnabled(true);
    EXPECT_EQ(pressOnMain(Qt::Key_Left), Clicks{"mmBTLeft"});
}

TEST_F(CommandTest, AModalDialogKeepsTheArrowsForItself) {
    tk::Form dialog;
    dialog.setName("fmSettings");
    auto* track = new KeySink(dialog.containerWidget());
    // Set up before showModal, which returns only once the dialog has a result. The keys are
    // therefore pressed while the dialog is up, and setting the modal result ends it.
    answerModal([&](tk::Form& f) {
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Down, Qt::Key_Space, Qt::Key_F1})
            pressKey(key, Qt::NoModifier, track);
        f.setModalResult(tk::ModalResult::Ok);
    });
    main->clicks.clear();
    EXPECT_EQ(dialog.showModal(), tk::ModalResult::Ok);
    EXPECT_EQ(main->clicks, Clicks{});
    // The dialog's widget receives all four keys in order, although each of them is the shortcut
    // of an enabled menu item.
    EXPECT_EQ(track->keys, (std::vector<int>{Qt::Key_Left, Qt::Key_Down, Qt::Key_Space, Qt::Key_F1}));
    EXPECT_EQ(pressOnMain(Qt::Key_Left), Clicks{"mmBTLeft"});
}

TEST_F(CommandTest, AMessageBoxBlocksTheMainWindowToo) {
    std::vector<QString> during;
    // The answerer runs while the box is up, so the key is pressed at that moment. Its result is
    // kept in a separate variable because the later pressOnMain clears the click list.
    tk::Application::instance().setMessageAnswerer(
        [&](const tk::ShownMessage&) { during = pressOnMain(Qt::Key_Left); });
    tk::Application::instance().showMessage("Управление - клавиши со стрелками и пробел");
    EXPECT_EQ(during, Clicks{});
    EXPECT_EQ(pressOnMain(Qt::Key_Left), Clicks{"mmBTLeft"});
}

TEST_F(CommandTest, ShortcutsFireWhileAnotherGameWindowHasTheKeys) {
    tk::Form other;
    other.setName("fmAbout");
    other.show();
    // This window is shown without being modal, so the main form's shortcuts still apply: Up
    // clicks mmUp and never arrives at this widget.
    auto* target = new KeySink(other.containerWidget());
    main->clicks.clear();
    pressKey(Qt::Key_Up, Qt::NoModifier, target);
    EXPECT_EQ(main->clicks, Clicks{"mmUp"});
    EXPECT_TRUE(target->keys.empty());
}

TEST_F(CommandTest, APlayersKeyGoesToTheFocusedWidget) {
    // Lets pending window events run before the focus is set, because pressKey without a target
    // depends on the focused widget.
    QCoreApplication::processEvents();
    sink->setFocus();
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Left);
    // Right has no command and reaches the sink; Left is used up by mmBTLeft.
    EXPECT_EQ(sink->keys, std::vector<int>{Qt::Key_Right});
}

TEST_F(CommandTest, TheHelpViewerKeepsItsKeys) {
    tk::Help::instance().setFile("Hlp\\Krshhelp.hlp");
    tk::Help::instance().showContents();
    main->clicks.clear();
    pressKey(Qt::Key_Down, Qt::NoModifier, tk::Help::instance().viewer());
    tk::Help::instance().closeViewer();
    EXPECT_EQ(main->clicks, Clicks{});
}

TEST_F(CommandTest, AHeldKeyRepeatsTheCommand) {
    main->clicks.clear();
    holdKey(Qt::Key_Right, 2, sink);
    EXPECT_TRUE(main->clicks.empty());
    holdKey(Qt::Key_Left, 3, sink);
    // Three repeats after the first press make four clicks. The parentheses select the vector
    // constructor that takes a count and a value.
    EXPECT_EQ(main->clicks, Clicks(4, "mmBTLeft"));
}

TEST_F(CommandTest, ClickFromCodeRunsAtOnceUnlessDisabledAndIsNotGuarded) {
    tk::MenuItem& left = main->menuItem("mmBTLeft");
    main->clicks.clear();
    left.click();
    EXPECT_EQ(main->clicks, Clicks{"mmBTLeft"});
    left.setEnabled(false);
    left.click();
    // The list was not cleared, so the single entry is still the one from the first click; the
    // disabled click added nothing.
    EXPECT_EQ(main->clicks, Clicks{"mmBTLeft"});
    left.setEnabled(true);
    main->onLog = [](const QString&) { throw std::runtime_error("boom"); };
    // A click from code lets the handler's exception out to the caller and shows no message box,
    // unlike a command started by a key.
    EXPECT_THROW(left.click(), std::runtime_error);
    EXPECT_TRUE(messages().empty());
}

TEST_F(CommandTest, AnErrorInAKeyCommandIsShownAndTheGameGoesOn) {
    tk::Application::instance().setTitle("Крушилон");
    main->onLog = [](const QString& name) {
        if (name == "mmGame")
            throw std::runtime_error("Access violation");
    };
    // mmGame is recorded before its hook throws, and the error does not stop mmNewGame from being
    // clicked after it.
    EXPECT_EQ(pressOnMain(Qt::Key_F2), (Clicks{"mmGame", "mmNewGame"}));
    ASSERT_EQ(messages().size(), 1u);
    // The text thrown has no final period; the box shows it with one added, under the
    // application's title.
    EXPECT_EQ(messages()[0], (tk::ShownMessage{"Access violation.", "Крушилон", tk::MessageIcon::Error}));
    main->onLog = nullptr;
    EXPECT_EQ(pressOnMain(Qt::Key_Left), Clicks{"mmBTLeft"});
}

// Turns a menu into a list that is easy to compare, with "|" for a separator. In a menu the text
// includes the shortcut after a tab, as in "Новая\tF2".
QStringList texts(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions)
        out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out;
}

TEST_F(CommandTest, TheMenuBarShowsOnlyVisibleItems) {
    QMenuBar* bar = main->menu()->bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(texts(bar->actions()), (QStringList{"Игра", "Справка"}));
    QMenu* game = bar->actions()[0]->menu();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(texts(game->actions()), (QStringList{"Новая\tF2", "|", "Выход"}));

    // The QMenu fetched above is used again after the change, so the items must be updated in
    // place. mmBTLeft follows the two menus in the stream and so appears last in the bar.
    main->menuItem("mmExit").setVisible(false);
    main->menuItem("mmBTLeft").setVisible(true);
    EXPECT_EQ(texts(game->actions()), (QStringList{"Новая\tF2", "|"}));
    EXPECT_EQ(texts(bar->actions()), (QStringList{"Игра", "Справка", "MainLeft"}));
}

TEST_F(CommandTest, OpeningAMenuClicksItsItemAndChoosingAnItemClicksIt) {
    QMenu* help = main->menu()->bar()->actions()[1]->menu();
    main->clicks.clear();
    // popup returns at once, unlike exec, so the test can go on while the menu is open. Opening it
    // clicks the parent item; triggering an action then adds only the chosen item.
    help->popup(QPoint(0, 0));
    EXPECT_EQ(main->clicks, Clicks{"mmHelp"});
    help->actions()[1]->trigger();
    EXPECT_EQ(main->clicks, (Clicks{"mmHelp", "N4"}));
    help->hide();
}

TEST_F(CommandTest, F10OpensTheFirstMenuWhichClicksIt) {
    EXPECT_EQ(pressOnMain(Qt::Key_F10), Clicks{"mmGame"});
    QMenu* game = main->menu()->bar()->actions()[0]->menu();
    EXPECT_TRUE(game->isVisible());
    game->hide();
    main->setEnabled(false);
    EXPECT_EQ(pressOnMain(Qt::Key_F10), Clicks{});
}

TEST_F(CommandTest, TheMenuBarKeepsTheArrowsWhileItNavigatesAndGivesThemBackAfter) {
    QCoreApplication::processEvents();
    delete sink; // the game's window has nothing else that takes the keyboard
    sink = nullptr;
    QMenuBar* bar = main->menu()->bar();
    pressKey(Qt::Key_F10);
    QMenu* game = bar->actions()[0]->menu();
    ASSERT_TRUE(game->isVisible());
    pressKey(Qt::Key_Escape, Qt::NoModifier, game); // closes the menu, the bar stays highlighted
    ASSERT_NE(bar->activeAction(), nullptr);
    // Drops the click that opening the first menu caused, so only the arrow is measured.
    main->clicks.clear();
    pressKey(Qt::Key_Left);
    EXPECT_EQ(main->clicks, Clicks{});
    // If the arrow left a popup open, it has to close first, so that the next Escape is meant for
    // the bar.
    if (QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        pressKey(Qt::Key_Escape, Qt::NoModifier, open);
    pressKey(Qt::Key_Escape); // leaves the bar
    ASSERT_EQ(bar->activeAction(), nullptr);
    main->clicks.clear();
    pressKey(Qt::Key_Left);
    EXPECT_EQ(main->clicks, Clicks{"mmBTLeft"});
}

TEST_F(CommandTest, TheCheckMarkFollowsTheItemNotQt) {
    tk::MenuItem& about = main->menuItem("N4");
    about.setChecked(true);
    QAction* action = main->menu()->bar()->actions()[1]->menu()->actions()[1];
    EXPECT_TRUE(action->isChecked());
    // Triggering a checkable action makes Qt flip the mark, and this handler flips the item too.
    // Starting from checked, one trigger must leave both unchecked: the action shows the item's
    // state, not a second flip.
    main->onLog = [&](const QString&) { about.setChecked(!about.checked()); };
    action->trigger();
    EXPECT_FALSE(about.checked());
    EXPECT_FALSE(action->isChecked());
    about.setEnabled(false);
    EXPECT_FALSE(action->isEnabled());
}

} // namespace

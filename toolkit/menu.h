// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "TMainMenu" and "TMenuItem": the commands of the main window. Visible items
// show in the window's menu bar; every item, visible or not, answers its
// shortcut key while it, its parents and the main window take input.

#include "toolkit/component.h"

#include <QString>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace tk {

class MainMenu;

// Shortcut modifiers, added to a virtual-key code.
constexpr int kShortCutShift = 0x2000;
constexpr int kShortCutCtrl = 0x4000;
constexpr int kShortCutAlt = 0x8000;

// The virtual-key code of a Qt key (Left 37, Space 32, F1 112, ...), or 0.
int virtualKeyOf(int qtKey);

// The virtual-key codes that shortcuts are made of, by name.
namespace vk {
constexpr int kPause = 19;
constexpr int kSpace = 32;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kF1 = 112;
constexpr int kF2 = 113;
} // namespace vk

class MenuItem : public Component {
public:
    MenuItem();
    ~MenuItem() override;

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    // A virtual-key code plus modifier flags; 0 for none.
    int shortCut() const { return shortCut_; }
    void setShortCut(int shortCut) {
        shortCut_ = shortCut;
        updateAction();
    }
    bool checked() const { return checked_; }
    void setChecked(bool checked);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    bool isSeparator() const { return caption_ == QLatin1String("-"); }

    // Runs OnClick at once unless the item is disabled (no guard: an
    // exception goes to the caller).
    void click();
    Handler onClick;

    MenuItem* parentItem() const { return parentItem_; }
    MainMenu* menu() const;
    const std::vector<MenuItem*>& items() const { return items_; }
    // This item and all its parents are enabled.
    bool enabledInTree() const;

    void setProperty(const QString& path, const stream::Value& value) override;
    void insertChild(Component* child) override;

private:
    friend class MainMenu;
    QAction* action();
    void updateAction();
    void rebuild();
    void userTriggered();
    QString caption_;
    int shortCut_ = 0;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    bool autoCheck_ = false;
    MenuItem* parentItem_ = nullptr;
    MainMenu* menu_ = nullptr;
    std::vector<MenuItem*> items_;
    std::unique_ptr<QAction> action_;
    std::unique_ptr<QMenu> popup_;
};

class MainMenu : public Component {
public:
    MainMenu();
    ~MainMenu() override;

    const std::vector<MenuItem*>& items() const { return items_; }
    // The first item, depth first in order, whose shortcut is `shortCut`.
    MenuItem* findShortCut(int shortCut) const;
    // What a key does: finds the item; if it and its parents are enabled,
    // clicks the parents from the top down, then the item, each through the
    // handler guard, and returns true.
    bool dispatchShortCut(int shortCut);

    // Alt with the first letter of a shown menu's caption opens that menu,
    // as a click on it would; returns whether one was opened.
    bool openByAccessKey(QChar letter);

    // Shows the visible items in `bar` (null detaches).
    void attach(QMenuBar* bar);
    QMenuBar* bar() const;

    void setProperty(const QString& path, const stream::Value& value) override;
    void insertChild(Component* child) override;
    void loaded() override;

private:
    friend class MenuItem;
    // Refills the popups and the bar; while the form is read, once at its end.
    void rebuild();
    void rebuildNow();
    bool rebuildPending_ = false;
    std::vector<MenuItem*> items_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Sends the game's keys to the main form's menu before any control sees them;
// installed once on the application.
void installKeyDispatch();

} // namespace tk
